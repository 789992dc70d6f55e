#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/WindowHost.h"

// Copies the rectangles that pixels.changed names from pixels into a host's
// face of width x height pixels (rows faceStride bytes apart) that holds the
// frame before, each rectangle clipped to the face. The hosts check first
// that the face and the pixels are of the frame's size.
inline void CopyChangedPixels(const HostPixels& pixels, uint8_t* face, size_t faceStride, int32_t width,
                              int32_t height)
{
    if (!pixels.changed || !pixels.data)
        return;
    for (const SkinRect& c : *pixels.changed) {
        const int32_t left = std::max(c.left, 0);
        const int32_t right = std::min(c.right, width);
        for (int32_t row = std::max(c.top, 0); row < std::min(c.bottom, height) && left < right; ++row)
            std::memcpy(face + size_t(row) * faceStride + size_t(left) * 4,
                        pixels.data + size_t(row) * size_t(pixels.stride) + size_t(left) * 4,
                        size_t(right - left) * 4);
    }
}
