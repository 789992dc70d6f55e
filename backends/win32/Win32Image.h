#pragma once
// Decoded images as premultiplied pixels, and PNG files in and out of them
// through GDI+.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/DrawingBackend.h"

namespace win32draw {

// Premultiplied ARGB32 pixels, rows packed (stride = 4 * width).
class Win32Image final : public SkinImage {
public:
    Win32Image() = default;
    Win32Image(int width, int height, std::vector<uint32_t> pixels)
        : width_(width),
          height_(height),
          pixels_(std::move(pixels)),
          opaque_(std::all_of(pixels_.begin(), pixels_.end(), [](uint32_t p) { return (p >> 24) == 0xFF; }))
    {}
    int PixelWidth() const override { return width_; }
    int PixelHeight() const override { return height_; }
    // A GDI+ bitmap over the pixels, for one draw; the pixels are not copied.
    uint32_t* Pixels() const { return const_cast<uint32_t*>(pixels_.data()); }
    // Every pixel fully opaque: drawn over anything, it replaces it.
    bool Opaque() const { return opaque_; }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint32_t> pixels_;
    bool opaque_ = false;
};

// Whether the bytes start as a PNG file does.
bool PngSignature(const uint8_t* data, size_t size);

// The image a PNG file's bytes hold; an empty image when they hold none.
// GDI+ must be started.
SkinImagePtr DecodePng(const uint8_t* data, size_t size);

// Writes premultiplied pixels (rows packed) to a PNG file with straight
// alpha; false when GDI+ cannot. GDI+ must be started.
bool WritePng(const std::wstring& path, const std::vector<uint32_t>& premultiplied, int width, int height);

}  // namespace win32draw
