#include "align/AlignPattern.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "align/AlignWall.h"
#include "platform/DrawingBackend.h"

namespace {

// Opaque colours as surface pixels (premultiplied ARGB with alpha 255).
constexpr uint32_t kBackground = 0xFF141414u;
constexpr uint32_t kGrid = 0xFF4A4A4Au;
constexpr uint32_t kFrame = 0xFFFFFFFFu;
constexpr uint32_t kCentre = 0xFF7A7A7Au;
constexpr uint32_t kCircle = 0xFFFFFFFFu;
constexpr uint32_t kInnerCircle = 0xFFFFD200u;
constexpr uint32_t kMark = 0xFF00E0FFu;
constexpr uint32_t kTextBox = 0xFF000000u;
// Diagonals, one colour after the other, so each line can be followed across
// a seam by its colour.
constexpr uint32_t kDiagonals[] = {0xFFFF3030u, 0xFF30FF30u, 0xFF4080FFu, 0xFFFFFF30u,
                                   0xFFFF30FFu, 0xFF30FFFFu, 0xFFFF9020u};

// The surface's pixels, written directly. The text boxes in the middle of
// the panels are kept clear of lines: every write skips them, so they are
// written once, black, and then hold only text.
class Pixels {
public:
    explicit Pixels(DrawingSurface& s)
        : data_(s.Data()),
          stride_(s.Stride()),
          width_(s.Width()),
          height_(s.Height()),
          boxColumn_(size_t(std::max(width_, 0)), 0),
          boxRow_(size_t(std::max(height_, 0)), 0)
    {}
    int Width() const { return width_; }
    int Height() const { return height_; }

    // The text boxes: columns x rows panels of pw x ph, each with a box
    // inset by a fifth of the panel on every side.
    void SetTextBoxes(int columns, int rows, int pw, int ph)
    {
        for (int c = 0; c < columns; ++c)
            for (int x = c * pw + pw / 5; x < c * pw + pw - pw / 5 && x < width_; ++x)
                boxColumn_[size_t(x)] = 1;
        for (int r = 0; r < rows; ++r)
            for (int y = r * ph + ph / 5; y < r * ph + ph - ph / 5 && y < height_; ++y)
                boxRow_[size_t(y)] = 1;
    }
    // The whole surface: background, the boxes black. One row of each kind
    // is written by value, the others copied from it at memory speed.
    void Clear(uint32_t background, uint32_t box)
    {
        std::vector<uint32_t> plain(size_t(width_), background), boxed(size_t(width_), background);
        for (int x = 0; x < width_; ++x)
            if (boxColumn_[size_t(x)])
                boxed[size_t(x)] = box;
        for (int y = 0; y < height_; ++y)
            std::memcpy(Row(y), (boxRow_[size_t(y)] ? boxed : plain).data(),
                        size_t(width_) * sizeof(uint32_t));
    }
    bool InBox(int x, int y) const { return boxColumn_[size_t(x)] && boxRow_[size_t(y)]; }
    void Set(int x, int y, uint32_t c)
    {
        if (x >= 0 && y >= 0 && x < width_ && y < height_ && !InBox(x, y))
            Row(y)[x] = c;
    }
    void Fill(int x0, int y0, int x1, int y1, uint32_t c)
    {
        x0 = std::max(x0, 0);
        y0 = std::max(y0, 0);
        x1 = std::min(x1, width_);
        y1 = std::min(y1, height_);
        if (x1 <= x0 || y1 <= y0)
            return;
        // The first row of each kind (through a box or not) by value, the
        // others copied from it: the boxes are all black at this point, so a
        // copy keeps them as they are.
        int firstPlain = -1, firstBoxed = -1;
        for (int y = y0; y < y1; ++y) {
            int& first = boxRow_[size_t(y)] ? firstBoxed : firstPlain;
            if (first < 0) {
                first = y;
                for (int x = x0; x < x1; ++x)
                    if (!InBox(x, y))
                        Row(y)[x] = c;
            } else {
                std::memcpy(Row(y) + x0, Row(first) + x0, size_t(x1 - x0) * sizeof(uint32_t));
            }
        }
    }
    void HLine(int x0, int x1, int y, uint32_t c) { Fill(x0, y, x1, y + 1, c); }
    void VLine(int x, int y0, int y1, uint32_t c) { Fill(x, y0, x + 1, y1, c); }
    // A ring of the given thickness, inward from radius r, by the midpoint rule.
    void Ring(int cx, int cy, int r, int thickness, uint32_t c)
    {
        for (int t = 0; t < thickness; ++t) {
            const int rr = r - t;
            int x = rr, y = 0, err = 1 - rr;
            while (x >= y) {
                const int pts[8][2] = {{x, y},   {y, x},   {-y, x}, {-x, y},
                                       {-x, -y}, {-y, -x}, {y, -x}, {x, -y}};
                for (auto& p : pts)
                    Set(cx + p[0], cy + p[1], c);
                ++y;
                if (err < 0) {
                    err += 2 * y + 1;
                } else {
                    --x;
                    err += 2 * (y - x) + 1;
                }
            }
        }
    }

private:
    uint32_t* Row(int y) { return reinterpret_cast<uint32_t*>(data_ + size_t(y) * size_t(stride_)); }

    uint8_t* data_;
    int stride_;
    int width_;
    int height_;
    std::vector<uint8_t> boxColumn_;
    std::vector<uint8_t> boxRow_;
};

// A line of slope +1 (down to the right) or -1 through (0, offset), three
// pixels tall so it reads from afar, drawn pixel by pixel.
void Diagonal(Pixels& px, int offset, bool rising, uint32_t c)
{
    for (int x = 0; x < px.Width(); ++x) {
        const int y = rising ? offset - x : offset + x;
        for (int t = -1; t <= 1; ++t)
            px.Set(x, y + t, c);
    }
}

// A filled triangle with its tip at (tx, ty), pointing along (dx, dy) (one of
// the four directions), size pixels long and as wide at its base.
void Mark(Pixels& px, int tx, int ty, int dx, int dy, int size)
{
    for (int d = 0; d < size; ++d) {
        const int half = d / 2;
        const int bx = tx - dx * d, by = ty - dy * d;
        if (dx != 0)
            px.VLine(bx, by - half, by + half + 1, kMark);
        else
            px.HLine(bx - half, bx + half + 1, by, kMark);
    }
}

std::wstring Widen(const std::string& s)
{
    return std::wstring(s.begin(), s.end());
}

std::wstring Number(double v)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", v);
    return Widen(buffer);
}

// " = 3.3 mm" for a bezel value when the panel's width in mm is known.
std::wstring MillimetresOf(const AlignPatternInfo& info, int bezel)
{
    if (!info.panelWidthMm || info.panelPixels <= 0)
        return {};
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, " = %.1f mm", bezel * *info.panelWidthMm / info.panelPixels);
    return Widen(buffer);
}

}  // namespace

std::wstring AlignPatternText(const AlignPatternInfo& info)
{
    std::wstring t;
    if (!info.offered.h && info.hLimit == 0)
        t += L"H bezel: the H limit is 0; PgUp raises it\n";
    else
        t += L"H bezel " + std::to_wstring(info.hBezel) + L"   (0 to " + std::to_wstring(info.hLimit) + L")" +
             MillimetresOf(info, info.hBezel) + L"\n";
    if (info.offered.v)
        t +=
            L"V bezel " + std::to_wstring(info.vBezel) + L"   (0 to " + std::to_wstring(info.vLimit) + L")\n";
    else
        t += L"V bezel: none in " + info.modeName + L"\n";
    if (info.gapMm && info.panelWidthMm) {
        t += L"started from " + Number(*info.gapMm) + L" mm on " + Number(*info.panelWidthMm) +
             L" mm panels of " + std::to_wstring(info.panelPixels) + L" pixels";
        // The gap in pixels, when the limit holds less of it.
        const int largest = SettingsModel::ChoiceValue(SettingGroup::HLimit, SettingsModel::kHLimits - 1);
        const int wanted =
            BezelForGap(*info.gapMm, *info.panelWidthMm, info.panelPixels, std::numeric_limits<int>::max());
        if (wanted > info.hLimit) {
            t += L"\n" + std::to_wstring(wanted) + L" pixels, above the H limit of " +
                 std::to_wstring(info.hLimit) +
                 (info.hLimit < largest ? L": PgUp raises it" : L", the largest there is");
        }
        t += L"\n";
    }
    t += info.status + L"\n";
    // Only the keys that act on this box's settings.
    t += L"\u2192 \u2190 H bezel \u00b11 (Shift \u00b110)";
    if (info.offered.v)
        t += L"    \u2191 \u2193 V bezel";
    t += L"\nPgUp PgDn H limit";
    if (info.offered.v)
        t += L"    Home End V limit";
    t += L"\nEnter keeps these values    Esc puts the box back as it was";
    if (!info.monitorNote.empty())
        t += L"\n" + info.monitorNote;
    return t;
}

void DrawAlignPattern(DrawingSurface& surface, const AlignPatternInfo& info)
{
    Pixels px(surface);
    const int W = px.Width(), H = px.Height();
    const int columns = std::max(info.columns, 1), rows = std::max(info.rows, 1);
    const int pw = W / columns, ph = H / rows;
    px.SetTextBoxes(columns, rows, pw, ph);
    px.Clear(kBackground, kTextBox);

    // Grid, panel by panel from each panel's own corner, so that every panel
    // shows the same whole-pixel pattern; the centre cross and the frame on
    // each panel's outermost pixels.
    const int cell = std::max(16, ph / 18);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const int x0 = c * pw, y0 = r * ph;
            for (int x = x0 + cell; x < x0 + pw; x += cell)
                px.VLine(x, y0, y0 + ph, kGrid);
            for (int y = y0 + cell; y < y0 + ph; y += cell)
                px.HLine(x0, x0 + pw, y, kGrid);
            px.VLine(x0 + pw / 2, y0, y0 + ph, kCentre);
            px.HLine(x0, x0 + pw, y0 + ph / 2, kCentre);
            px.HLine(x0, x0 + pw, y0, kFrame);
            px.HLine(x0, x0 + pw, y0 + ph - 1, kFrame);
            px.VLine(x0, y0, y0 + ph, kFrame);
            px.VLine(x0 + pw - 1, y0, y0 + ph, kFrame);
        }
    }

    // Diagonals both ways over the whole wall. A pair crosses exactly on the
    // middle of every seam and on every crossing of seams, where the eye
    // judges a step; the others follow at even spacing from the first such
    // point (the panel's centre on a wall without seams).
    std::vector<std::pair<int, int>> points;
    for (int c = 1; c < columns; ++c)
        for (int r = 0; r < rows; ++r)
            points.emplace_back(c * pw, r * ph + ph / 2);
    for (int r = 1; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            points.emplace_back(c * pw + pw / 2, r * ph);
    for (int r = 1; r < rows; ++r)
        for (int c = 1; c < columns; ++c)
            points.emplace_back(c * pw, r * ph);
    if (points.empty())
        points.emplace_back(pw / 2, ph / 2);
    // A rising line y = offset - x meets (x, y) at offset x + y; a falling
    // line y = offset + x at offset y - x.
    const int spacing = std::max(32, ph / 2);
    auto lattice = [spacing](int through, int from, int to) {
        std::vector<int> offsets;
        for (int o = from + ((through - from) % spacing + spacing) % spacing; o < to; o += spacing)
            offsets.push_back(o);
        return offsets;
    };
    std::vector<int> rising = lattice(points[0].first + points[0].second, 0, W + H);
    std::vector<int> falling = lattice(points[0].second - points[0].first, -W, H);
    for (const auto& [x, y] : points) {
        if (std::find(rising.begin(), rising.end(), x + y) == rising.end())
            rising.push_back(x + y);
        if (std::find(falling.begin(), falling.end(), y - x) == falling.end())
            falling.push_back(y - x);
    }
    for (size_t i = 0; i < rising.size(); ++i)
        Diagonal(px, rising[i], true, kDiagonals[i % std::size(kDiagonals)]);
    for (size_t i = 0; i < falling.size(); ++i)
        Diagonal(px, falling[i], false, kDiagonals[(i + 3) % std::size(kDiagonals)]);

    // Circles on the seams (centred on the seam at the middle of each panel
    // edge) and on every crossing; marks pointing at each seam from both sides.
    const int radius = std::max(8, std::min(pw, ph) / 6);
    const int mark = std::max(6, ph / 22);
    for (int c = 1; c < columns; ++c) {
        const int sx = c * pw;  // the seam runs between columns sx - 1 and sx
        for (int r = 0; r < rows; ++r) {
            const int cy = r * ph + ph / 2;
            px.Ring(sx, cy, radius, 3, kCircle);
            px.Ring(sx, cy, radius / 2, 2, kInnerCircle);
            for (int y : {r * ph + ph / 8, r * ph + ph - ph / 8}) {
                Mark(px, sx - 4, y, 1, 0, mark);
                Mark(px, sx + 3, y, -1, 0, mark);
            }
        }
    }
    for (int r = 1; r < rows; ++r) {
        const int sy = r * ph;
        for (int c = 0; c < columns; ++c) {
            const int cx = c * pw + pw / 2;
            px.Ring(cx, sy, radius, 3, kCircle);
            px.Ring(cx, sy, radius / 2, 2, kInnerCircle);
            for (int x : {c * pw + pw / 8, c * pw + pw - pw / 8}) {
                Mark(px, x, sy - 4, 0, 1, mark);
                Mark(px, x, sy + 3, 0, -1, mark);
            }
        }
        for (int c = 1; c < columns; ++c)
            px.Ring(c * pw, sy, radius / 3, 3, kMark);
    }

    // The text of every panel on the black box in its middle, clear of the
    // circles on the seams.
    surface.MarkDirty();
    // Large enough to read across a room, small enough that the text fits
    // its box on a narrow panel too; on a small monitor never smaller than
    // the desktop's own text at its scale. The lines above stay in device
    // pixels at any scale.
    const double em = std::max(12.0 * std::max(info.textScale, 1.0), std::min(ph / 26.0, pw / 34.0));
    const int n = columns * rows;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const int k = r * columns + c + 1;
            const int bx0 = c * pw + pw / 5, bx1 = c * pw + pw - pw / 5;
            const int by0 = r * ph + ph / 5, by1 = r * ph + ph - ph / 5;
            SkinTextStyle head;
            head.family = info.fontFamily;
            head.emPixels = em * 1.3;
            head.bold = true;
            head.argb = 0xFFFFFFFFu;
            head.align = SkinTextAlign::Center;
            const std::wstring title = L"COM" + std::to_wstring(info.com) + L"   ID " +
                                       std::to_wstring(info.boxId) + L"   panel " + std::to_wstring(k) +
                                       L" of " + std::to_wstring(n);
            const double pad = em * 0.5;
            surface.DrawTextBlock(title, SkinRectF{bx0 + pad, by0 + pad, bx1 - bx0 - 2 * pad, em * 1.9},
                                  head);
            SkinTextStyle body = head;
            body.emPixels = em;
            body.bold = false;
            body.argb = info.failed ? 0xFFFF6060u : 0xFFE8E8E8u;
            const double top = by0 + pad + em * 2.0;
            surface.DrawTextBlock(AlignPatternText(info),
                                  SkinRectF{bx0 + pad, top, bx1 - bx0 - 2 * pad, by1 - pad - top}, body);
        }
    }
}

namespace {

// White text centred across a plain screen, from top down.
void DrawScreenText(DrawingSurface& surface, const std::wstring& text, const std::wstring& fontFamily,
                    double textScale, double top)
{
    Pixels px(surface);
    px.Fill(0, 0, px.Width(), px.Height(), kTextBox);
    surface.MarkDirty();
    SkinTextStyle style;
    style.family = fontFamily;
    style.emPixels = std::max(14.0 * std::max(textScale, 1.0), px.Height() / 24.0);
    style.argb = 0xFFFFFFFFu;
    style.align = SkinTextAlign::Center;
    surface.DrawTextBlock(text, SkinRectF{0, top, double(px.Width()), double(px.Height()) - top}, style);
}

}  // namespace

void DrawBoxChoice(DrawingSurface& surface, const std::vector<std::wstring>& boxes,
                   const std::wstring& fontFamily, double textScale)
{
    std::wstring text = L"Several boxes are attached. Press the digit of the box to align:\n\n";
    for (size_t i = 0; i < boxes.size(); ++i)
        text += std::to_wstring(i + 1) + L"    " + boxes[i] + L"\n";
    text += L"\nEsc quits without touching any box.";
    DrawScreenText(surface, text, fontFamily, textScale, 0);
}

void DrawAlignNotice(DrawingSurface& surface, const std::wstring& text, const std::wstring& fontFamily,
                     double textScale)
{
    DrawScreenText(surface, text, fontFamily, textScale, surface.Height() * 0.4);
}
