#include "backends/win32/Win32LayeredFace.h"

#include <algorithm>
#include <cstring>

#include "backends/shared/ChangedPixels.h"

namespace win32host {

void LayeredFace::Present(HWND window, const HostPixels& pixels, int32_t x, int32_t y, int32_t width,
                          int32_t height)
{
    // A window has at least one pixel; an empty frame shows nothing.
    width = std::max(width, 1);
    height = std::max(height, 1);
    // The face holds these pixels already when the window hands over the
    // frame it presented last.
    bool keep = pixels.unchanged && pixels.data && pixels.width >= width && pixels.height >= height;
    bool fresh = false;  // a new face holds no frame yet
    const bool whole = !pixels.changed || !pixels.data || pixels.width < width || pixels.height < height;
    if (!bitmap_ || width_ != width || height_ != height) {
        keep = false;
        fresh = true;
        Free();
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;  // top-down rows, like the surfaces
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
        if (!bitmap_ || !dc_) {
            Free();
            return;
        }
        previous_ = SelectObject(dc_, bitmap_);
        width_ = width;
        height_ = height;
    }
    GdiFlush();
    auto* dst = static_cast<uint8_t*>(bits_);
    const size_t dstStride = size_t(width) * 4;
    // A face holding the frame before takes just the pixels that changed,
    // and the window system is told that only their bounds changed.
    RECT dirty{width, height, 0, 0};
    const bool partial = !keep && !fresh && !whole;
    if (partial) {
        CopyChangedPixels(pixels, dst, dstStride, width, height);
        for (const SkinRect& c : *pixels.changed) {
            dirty.left = std::min<LONG>(dirty.left, std::max(c.left, 0));
            dirty.top = std::min<LONG>(dirty.top, std::max(c.top, 0));
            dirty.right = std::max<LONG>(dirty.right, std::min(c.right, width));
            dirty.bottom = std::max<LONG>(dirty.bottom, std::min(c.bottom, height));
        }
    } else if (!keep) {
        // The frame's pixels are copied; only what lies beyond them is
        // cleared.
        const int32_t w = pixels.data ? std::clamp(pixels.width, 0, width) : 0;
        const int32_t h = pixels.data ? std::clamp(pixels.height, 0, height) : 0;
        for (int32_t row = 0; row < h; ++row) {
            uint8_t* line = dst + size_t(row) * dstStride;
            std::memcpy(line, pixels.data + size_t(row) * size_t(pixels.stride), size_t(w) * 4);
            std::memset(line + size_t(w) * 4, 0, size_t(width - w) * 4);
        }
        std::memset(dst + size_t(h) * dstStride, 0, size_t(height - h) * dstStride);
    }
    // The window system holds the face it was last given: a frame that
    // changed nothing where the window already is needs no update.
    const bool nothingChanged = keep || (partial && (dirty.left >= dirty.right || dirty.top >= dirty.bottom));
    RECT placed{};
    if (nothingChanged && ::GetWindowRect(window, &placed) && placed.left == x && placed.top == y &&
        placed.right - placed.left == width && placed.bottom - placed.top == height)
        return;
    POINT at{x, y};
    SIZE size{width, height};
    POINT origin{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    UPDATELAYEREDWINDOWINFO update{};
    update.cbSize = sizeof update;
    update.pptDst = &at;
    update.psize = &size;
    update.hdcSrc = dc_;
    update.pptSrc = &origin;
    update.pblend = &blend;
    update.dwFlags = ULW_ALPHA;
    update.prcDirty = partial && !nothingChanged ? &dirty : nullptr;
    // A window system that takes no dirty rectangle here gets the whole
    // face.
    if (!UpdateLayeredWindowIndirect(window, &update) && update.prcDirty) {
        update.prcDirty = nullptr;
        UpdateLayeredWindowIndirect(window, &update);
    }
}

void LayeredFace::Free()
{
    if (dc_ && previous_)
        SelectObject(dc_, previous_);
    if (bitmap_)
        DeleteObject(bitmap_);
    if (dc_)
        DeleteDC(dc_);
    bitmap_ = nullptr;
    dc_ = nullptr;
    previous_ = nullptr;
    bits_ = nullptr;
    width_ = height_ = 0;
}

}  // namespace win32host
