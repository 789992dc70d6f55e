#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// The shape of a window with per-pixel alpha, in the window's units: a unit
// (scale x scale pixels) belongs to it when any of its pixels has an alpha
// above 0. Calls run(firstUnit, endUnit) for each run of such units of one
// row of units, whose first pixel row is at first (rows stride bytes apart,
// premultiplied 32-bit pixels, unitsWide * scale of them per row). merged is
// scratch space the caller may keep from row to row.
template <typename Run>
void ForEachShapeRun(const uint8_t* first, size_t stride, int32_t unitsWide, int32_t scale,
                     std::vector<uint32_t>& merged, Run&& run)
{
    // The unit's pixel rows are OR-ed together first: plain loops over whole
    // rows that the compiler turns into vector code, where a test per pixel
    // would cost several times the copy of the frame at 200 %.
    const size_t pixels = size_t(unitsWide) * size_t(scale);
    merged.resize(pixels);
    if (pixels == 0)
        return;
    std::memcpy(merged.data(), first, pixels * 4);
    for (int32_t k = 1; k < scale; ++k) {
        const auto* row = reinterpret_cast<const uint32_t*>(first + size_t(k) * stride);
        uint32_t* out = merged.data();
        for (size_t c = 0; c < pixels; ++c)
            out[c] |= row[c];
    }
    const auto covered = [&](int32_t unit) {
        uint32_t any = 0;
        for (int32_t k = 0; k < scale; ++k)
            any |= merged[size_t(unit) * size_t(scale) + size_t(k)];
        return (any >> 24) != 0;
    };
    int32_t col = 0;
    while (col < unitsWide) {
        while (col < unitsWide && !covered(col))
            ++col;
        const int32_t start = col;
        while (col < unitsWide && covered(col))
            ++col;
        if (col > start)
            run(start, col);
    }
}
