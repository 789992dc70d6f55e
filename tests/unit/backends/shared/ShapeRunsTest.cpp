// The runs of units that make a window's shape, at 100 % and at 200 %.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "backends/shared/ShapeRuns.h"

namespace {

using Runs = std::vector<std::pair<int32_t, int32_t>>;

// Runs of one row of units; rows are strings of pixels, '#' opaque, '.'
// transparent, '+' faint (alpha 1), 'c' colour bits with alpha 0.
Runs RunsOf(const std::vector<std::string>& rows, int32_t scale)
{
    const int32_t width = int32_t(rows[0].size());
    const size_t stride = size_t(width + 3) * 4;  // rows longer than the pixels
    std::vector<uint8_t> pixels(stride * rows.size(), 0xEE);
    for (size_t y = 0; y < rows.size(); ++y)
        for (int32_t x = 0; x < width; ++x) {
            const char p = rows[y][size_t(x)];
            const uint32_t value = p == '#'   ? 0xFF336699u
                                   : p == '+' ? 0x01000000u
                                   : p == 'c' ? 0x00FFFFFFu
                                              : 0u;
            std::memcpy(&pixels[y * stride + size_t(x) * 4], &value, 4);
        }
    Runs runs;
    std::vector<uint32_t> merged;
    ForEachShapeRun(pixels.data(), stride, width / scale, scale, merged,
                    [&](int32_t start, int32_t end) { runs.emplace_back(start, end); });
    return runs;
}

TEST(ShapeRuns, AUnitBelongsWhenAnyOfItsPixelsHasAlpha)
{
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        int32_t scale;
        Runs runs;
    };
    const Case cases[] = {
        {"100 %: runs between transparent pixels", {"..##.#+..c"}, 1, {{2, 4}, {5, 7}}},
        {"100 %: all of the row", {"####"}, 1, {{0, 4}}},
        {"100 %: nothing", {"....cc"}, 1, {}},
        {"200 %: one faint pixel in a unit's second row and column", {"....", "...+"}, 2, {{1, 2}}},
        {"200 %: units run on across pixel pairs", {"..#...##", "....#..."}, 2, {{1, 4}}},
        {"200 %: colour without alpha is not shape", {"cc..", "cc##"}, 2, {{1, 2}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RunsOf(c.rows, c.scale), c.runs) << c.what;
}

}  // namespace
