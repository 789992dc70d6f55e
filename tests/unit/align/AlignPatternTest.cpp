// The alignment pattern's pixels: crisp lines from a fixed palette, diagonals
// that run on across every seam, circles on the seams and their crossings,
// and text on every panel.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "align/AlignPattern.h"
#include "tests/support/TestPlatform.h"

namespace {

struct Frame {
    std::unique_ptr<DrawingSurface> surface;
    uint32_t At(int x, int y) const
    {
        return reinterpret_cast<const uint32_t*>(surface->Data() + size_t(y) * size_t(surface->Stride()))[x];
    }
};

Frame Draw(int width, int height, int columns, int rows)
{
    Frame f{ztest::Drawing().CreateSurface(width, height)};
    AlignPatternInfo info;
    info.columns = columns;
    info.rows = rows;
    info.com = 3;
    info.boxId = 1;
    info.hLimit = 50;
    info.hBezel = 7;
    info.vLimit = 15;
    info.offered = {true, rows > 1};
    info.modeName = L"Stretch 1 x 2";
    info.status = L"on the box";
    DrawAlignPattern(*f.surface, info);
    return f;
}

bool InTextBox(int x, int y, int pw, int ph)
{
    const int lx = x % pw, ly = y % ph;
    return lx >= pw / 5 && lx < pw - pw / 5 && ly >= ph / 5 && ly < ph - ph / 5;
}

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBackground = 0xFF141414u;

TEST(AlignPattern, LinesAreWholePixelsOfAFewOpaqueColours)
{
    for (auto [columns, rows] : {std::pair{2, 1}, std::pair{2, 2}, std::pair{4, 1}}) {
        SCOPED_TRACE(columns * 10 + rows);
        const int W = 960, H = 540;
        Frame f = Draw(W, H, columns, rows);
        const int pw = W / columns, ph = H / rows;
        std::set<uint32_t> colours;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (!InTextBox(x, y, pw, ph))
                    colours.insert(f.At(x, y));
        // No blend of two colours anywhere: smoothing would make dozens.
        EXPECT_LE(colours.size(), 14u);
        for (uint32_t c : colours)
            EXPECT_EQ(c >> 24, 0xFFu) << std::hex << c;

        // Every panel's outermost pixels are its frame, so the pixels on both
        // sides of each seam can be seen (outside circles, marks and diagonals).
        for (int c = 1; c < columns; ++c) {
            int white = 0;
            for (int y = 0; y < H; ++y)
                white += f.At(c * pw - 1, y) == kWhite && f.At(c * pw, y) == kWhite;
            EXPECT_GT(white, H * 7 / 10);
        }
    }
}

TEST(AlignPattern, DiagonalsRunOnAcrossEverySeam)
{
    const int W = 960, H = 540;
    Frame f = Draw(W, H, 2, 2);
    const int pw = W / 2, ph = H / 2;
    auto diagonal = [&](uint32_t c) {
        return c != kWhite && c != kBackground && c != 0xFF4A4A4Au && c != 0xFF7A7A7Au && c != 0xFF00E0FFu &&
               c != 0xFFFFD200u;
    };
    // Vertical seam: a diagonal pixel three columns left of it has its
    // line's colour two columns right of it, five rows up or down (where
    // another line crosses, that one may lie on top).
    int crossings = 0, continued = 0;
    for (int y = 6; y < H - 6; ++y) {
        const uint32_t c = f.At(pw - 3, y);
        if (!diagonal(c))
            continue;
        ++crossings;
        continued += f.At(pw + 2, y - 5) == c || f.At(pw + 2, y + 5) == c;
    }
    EXPECT_GE(crossings, 6);
    EXPECT_GE(continued * 10, crossings * 8);
    // Horizontal seam: the same across rows.
    crossings = continued = 0;
    for (int x = 6; x < W - 6; ++x) {
        const uint32_t c = f.At(x, ph - 3);
        if (!diagonal(c))
            continue;
        ++crossings;
        continued += f.At(x - 5, ph + 2) == c || f.At(x + 5, ph + 2) == c;
    }
    EXPECT_GE(crossings, 6);
    EXPECT_GE(continued * 10, crossings * 8);
}

// Where the eye judges a step, on the middle of every seam and on every
// crossing of seams, a rising and a falling diagonal cross exactly: each is
// three pixels thick, centred on the point's row at the point's column, and
// runs on through it in one colour.
TEST(AlignPattern, DiagonalsCrossOnEverySeamsMiddleAndEveryCrossing)
{
    struct Wall {
        int width, height, columns, rows;
    };
    for (const Wall& w :
         {Wall{3840, 1080, 2, 1}, Wall{7680, 1080, 4, 1}, Wall{3840, 2160, 2, 2}, Wall{2732, 768, 2, 1}}) {
        SCOPED_TRACE(std::to_string(w.width) + " x " + std::to_string(w.height));
        Frame f = Draw(w.width, w.height, w.columns, w.rows);
        const int pw = w.width / w.columns, ph = w.height / w.rows;
        std::vector<std::pair<int, int>> points;
        for (int c = 1; c < w.columns; ++c)
            for (int r = 0; r < w.rows; ++r)
                points.emplace_back(c * pw, r * ph + ph / 2);
        for (int r = 1; r < w.rows; ++r)
            for (int c = 0; c < w.columns; ++c)
                points.emplace_back(c * pw + pw / 2, r * ph);
        for (int r = 1; r < w.rows; ++r)
            for (int c = 1; c < w.columns; ++c)
                points.emplace_back(c * pw, r * ph);
        for (const auto& [x, y] : points) {
            for (int dir : {-1, 1}) {  // rising (y falls as x grows), falling
                // Inside the innermost ring, on both sides of the point.
                const uint32_t c = f.At(x + 3, y + 3 * dir);
                for (int d : {-4, -3, 3, 4}) {
                    const int ly = y + d * dir;
                    EXPECT_EQ(f.At(x + d, ly - 1), c) << x << "," << y << " d " << d;
                    EXPECT_EQ(f.At(x + d, ly), c) << x << "," << y << " d " << d;
                    EXPECT_EQ(f.At(x + d, ly + 1), c) << x << "," << y << " d " << d;
                    EXPECT_NE(f.At(x + d, ly - 2), c) << x << "," << y << " d " << d;
                    EXPECT_NE(f.At(x + d, ly + 2), c) << x << "," << y << " d " << d;
                }
            }
        }
    }
}

AlignPatternInfo TextInfo(int rows, BezelsOffered offered)
{
    AlignPatternInfo info;
    info.rows = rows;
    info.hLimit = 50;
    info.vLimit = 15;
    info.offered = offered;
    info.modeName = rows > 1 ? L"Stretch 2 x 2" : L"Stretch 1 x 2";
    info.status = L"on the box";
    return info;
}

TEST(AlignPatternText, ListsOnlyTheKeysThatActOnTheseSettings)
{
    const std::wstring side = AlignPatternText(TextInfo(1, {true, false}));
    EXPECT_NE(side.find(L"H bezel \u00b11"), std::wstring::npos);
    EXPECT_NE(side.find(L"PgUp PgDn H limit"), std::wstring::npos);
    EXPECT_EQ(side.find(L"\u2191 \u2193 V bezel"), std::wstring::npos) << side;
    EXPECT_EQ(side.find(L"Home End"), std::wstring::npos) << side;

    const std::wstring square = AlignPatternText(TextInfo(2, {true, true}));
    EXPECT_NE(square.find(L"\u2191 \u2193 V bezel"), std::wstring::npos);
    EXPECT_NE(square.find(L"Home End V limit"), std::wstring::npos);
}

TEST(AlignPatternText, AGapTheLimitCapsSaysWhichKeyRaisesIt)
{
    struct Case {
        double gapMm;
        int hLimit;
        const wchar_t* says;  // nullptr: nothing about the limit
    };
    const Case cases[] = {
        {5, 50, nullptr},  // 18 pixels
        {20, 50, L"73 pixels, above the H limit of 50: PgUp raises it"},
        {80, 250, L"291 pixels, above the H limit of 250, the largest there is"},
    };
    for (const Case& c : cases) {
        AlignPatternInfo info = TextInfo(1, {true, false});
        info.hLimit = c.hLimit;
        info.gapMm = c.gapMm;
        info.panelWidthMm = 527;
        info.panelPixels = 1920;
        const std::wstring text = AlignPatternText(info);
        const size_t line = text.find(L"started from ");
        ASSERT_NE(line, std::wstring::npos);
        // Up to the status line.
        const std::wstring rest = text.substr(line, text.find(info.status, line) - line);
        if (c.says)
            EXPECT_NE(rest.find(c.says), std::wstring::npos) << std::string(rest.begin(), rest.end());
        else
            EXPECT_EQ(rest.find(L"H limit"), std::wstring::npos) << std::string(rest.begin(), rest.end());
    }
}

TEST(AlignPattern, CirclesSitOnSeamsAndCrossingsAndEveryPanelHasText)
{
    const int W = 960, H = 540;
    Frame f = Draw(W, H, 2, 2);
    const int pw = W / 2, ph = H / 2;
    const int radius = std::min(pw, ph) / 6;
    // On the vertical seam at each panel row's middle: the ring left and right.
    for (int r = 0; r < 2; ++r) {
        const int cy = r * ph + ph / 2;
        EXPECT_EQ(f.At(pw - radius, cy), kWhite);
        EXPECT_EQ(f.At(pw + radius, cy), kWhite);
    }
    // On the horizontal seam at each column's middle: above and below.
    for (int c = 0; c < 2; ++c) {
        const int cx = c * pw + pw / 2;
        EXPECT_EQ(f.At(cx, ph - radius), kWhite);
        EXPECT_EQ(f.At(cx, ph + radius), kWhite);
    }
    // On the crossing of both seams.
    EXPECT_EQ(f.At(pw + radius / 3, ph), 0xFF00E0FFu);
    // Every panel's text box holds light text pixels.
    for (int k = 0; k < 4; ++k) {
        const int x0 = (k % 2) * pw, y0 = (k / 2) * ph;
        int light = 0;
        for (int y = y0 + ph / 5; y < y0 + ph / 2; ++y)
            for (int x = x0 + pw / 5; x < x0 + pw - pw / 5; ++x)
                light += (f.At(x, y) & 0xFF) > 0x80;
        EXPECT_GT(light, 200) << k;
    }
}

}  // namespace
