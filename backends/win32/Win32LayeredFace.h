#pragma once
// The pixels a layered window shows: a top-down DIB section the window
// system is handed with UpdateLayeredWindowIndirect.
#include <windows.h>

#include <cstdint>

#include "platform/WindowHost.h"

namespace win32host {

class LayeredFace {
public:
    LayeredFace() = default;
    ~LayeredFace() { Free(); }
    LayeredFace(const LayeredFace&) = delete;
    LayeredFace& operator=(const LayeredFace&) = delete;

    // Shows the pixels in window at (x, y) in a face of width x height device
    // pixels (at least one each way), copying only what changed when the face
    // holds the frame before and updating nothing when nothing changed where
    // the window already is.
    void Present(HWND window, const HostPixels& pixels, int32_t x, int32_t y, int32_t width, int32_t height);
    void Free();

private:
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    void* bits_ = nullptr;
    int32_t width_ = 0;
    int32_t height_ = 0;
};

}  // namespace win32host
