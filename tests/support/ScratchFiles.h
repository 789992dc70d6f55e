#pragma once
// PNG files for tests made from a pixel rule through the tests' drawing
// backend, in a scratch folder.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "tests/support/ScratchFolder.h"
#include "tests/support/TestPlatform.h"

namespace ztest {

// Writes a width x height PNG whose pixel (x, y) is colour(x, y), a straight
// (not premultiplied) 0xAARRGGBB value.
inline bool WritePng(const std::wstring& path, int width, int height,
                     const std::function<uint32_t(int, int)>& colour)
{
    auto surface = Drawing().CreateSurface(width, height);
    if (!surface)
        return false;
    uint8_t* data = surface->Data();
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * size_t(surface->Stride()));
        for (int x = 0; x < width; ++x) {
            const uint32_t c = colour(x, y);
            const uint32_t a = c >> 24;
            auto premultiply = [a](uint32_t v) { return (v * a + 127) / 255; };
            row[x] = (a << 24) | (premultiply((c >> 16) & 0xFF) << 16) | (premultiply((c >> 8) & 0xFF) << 8) |
                     premultiply(c & 0xFF);
        }
    }
    surface->MarkDirty();
    return surface->WritePng(path);
}

}  // namespace ztest
