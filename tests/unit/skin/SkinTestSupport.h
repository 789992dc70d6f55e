#pragma once
// Helpers for the skin tests: temporary folders, PNG files made from a pixel
// function, and pixel probes on a surface.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "platform/DrawingBackend.h"
#include "skin/SkinControls.h"
#include "skin/SkinSurface.h"
#include "tests/support/ScratchFiles.h"

namespace skintest {

using TempDir = ztest::ScratchFolder;
using ztest::WritePng;

inline uint32_t Pixel(SkinSurface& surface, int x, int y)
{
    return surface.Pixels()[static_cast<size_t>(y) * (surface.Stride() / 4) + x];
}

inline uint32_t Alpha(uint32_t pixel)
{
    return pixel >> 24;
}
inline uint32_t Red(uint32_t pixel)
{
    return (pixel >> 16) & 0xFF;
}
inline uint32_t Green(uint32_t pixel)
{
    return (pixel >> 8) & 0xFF;
}
inline uint32_t Blue(uint32_t pixel)
{
    return pixel & 0xFF;
}

// Box around every pixel with alpha above 0, and the largest alpha seen.
struct Ink {
    int left = 0, top = 0, right = -1, bottom = -1;  // inclusive; right < left: no ink
    uint32_t maxAlpha = 0;
    bool Any() const { return right >= left; }
};

inline Ink FindInk(SkinSurface& surface)
{
    Ink ink;
    ink.left = surface.Width();
    ink.top = surface.Height();
    for (int y = 0; y < surface.Height(); ++y) {
        for (int x = 0; x < surface.Width(); ++x) {
            const uint32_t a = Alpha(Pixel(surface, x, y));
            if (a == 0)
                continue;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
            ink.maxAlpha = std::max(ink.maxAlpha, a);
        }
    }
    return ink;
}

inline std::wstring Fixture(const char* name)
{
    return (std::filesystem::path(ZT_SKIN_FIXTURES) / name).wstring();
}

// A horizontal slider drawn from the fixture strip, visible, with four stops
// and a snap distance of 20: thumb and bar rectangles, the travel of the
// thumb's left edge and the message it posts.
inline SkinSlider StripSlider(SkinRect thumb, SkinRect bar, int32_t minimum, int32_t maximum,
                              uint32_t message)
{
    SkinSlider slider;
    slider.thumbPath = Fixture("strip4.png");
    slider.barPath = slider.thumbPath;
    slider.thumbRect = thumb;
    slider.barRect = bar;
    slider.minimum = minimum;
    slider.maximum = maximum;
    slider.stopCount = 4;
    slider.snapDistance = 20;
    slider.visible = true;
    slider.message = message;
    return slider;
}

}  // namespace skintest
