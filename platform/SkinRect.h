#pragma once
#include <cstdint>

// Integer rectangle in surface pixels: left, top, right, bottom. A point hits
// it when it lies on or right of the left edge, on or below the top edge, and
// strictly left of the right edge and above the bottom edge.
struct SkinRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    bool Contains(int32_t x, int32_t y) const { return x >= left && x < right && y >= top && y < bottom; }
    // Sizes as the drawing rules use them: absolute edge differences.
    int32_t AbsWidth() const { return right >= left ? right - left : left - right; }
    int32_t AbsHeight() const { return bottom >= top ? bottom - top : top - bottom; }
};
