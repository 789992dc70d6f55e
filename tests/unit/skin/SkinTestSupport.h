#pragma once
// Helpers for the skin tests: temporary folders, PNG files made from a pixel
// function, and pixel probes on a surface.
#include <cstdint>
#include "tests/support/TestPlatform.h"
#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "skin/SkinSurface.h"
#include "platform/DrawingBackend.h"

namespace skintest {

class TempDir {
public:
    TempDir()
    {
        std::random_device seed;
        m_path = std::filesystem::temp_directory_path() /
                 ("zt_skin_" + std::to_string(seed()) + "_" + std::to_string(seed()));
        std::filesystem::create_directories(m_path);
    }
    ~TempDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::wstring File(const std::string& name) const { return (m_path / name).wstring(); }

private:
    std::filesystem::path m_path;
};

// Writes a width x height PNG whose pixel (x, y) is colour(x, y), a straight
// (not premultiplied) 0xAARRGGBB value.
inline bool WritePng(const std::wstring& path, int width, int height,
                     const std::function<uint32_t(int, int)>& colour)
{
    auto surface = ztest::Drawing().CreateSurface(width, height);
    if (!surface)
        return false;
    uint8_t* data = surface->Data();
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * surface->Stride());
        for (int x = 0; x < width; ++x) {
            const uint32_t c = colour(x, y);
            const uint32_t a = c >> 24;
            auto premultiply = [a](uint32_t v) { return (v * a + 127) / 255; };
            row[x] = (a << 24) | (premultiply((c >> 16) & 0xFF) << 16) |
                     (premultiply((c >> 8) & 0xFF) << 8) | premultiply(c & 0xFF);
        }
    }
    surface->MarkDirty();
    return surface->WritePng(path);
}

inline uint32_t Pixel(SkinSurface& surface, int x, int y)
{
    return surface.Pixels()[static_cast<size_t>(y) * (surface.Stride() / 4) + x];
}

inline uint32_t Alpha(uint32_t pixel) { return pixel >> 24; }
inline uint32_t Red(uint32_t pixel) { return (pixel >> 16) & 0xFF; }
inline uint32_t Green(uint32_t pixel) { return (pixel >> 8) & 0xFF; }
inline uint32_t Blue(uint32_t pixel) { return pixel & 0xFF; }

// Box around every pixel with alpha above 0, and the largest alpha seen.
struct Ink {
    int left = 0, top = 0, right = -1, bottom = -1;   // inclusive; right < left: no ink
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

}  // namespace skintest
