#include "mainwindow/BezelPreview.h"

#include "device/SettingsRecord.h"

namespace BezelPreview {

int32_t Offset(int32_t limit, int32_t value, float monitorSize, float previewSize)
{
    if (limit == 0)
        return 0;
    // Each quotient is stored to a float before the next one uses it, so no
    // step keeps extra precision.
    const float n = static_cast<float>(limit);
    const float monitorPerStop = monitorSize / n;
    const float previewPerStop = previewSize / monitorPerStop;
    const float stopsPerPixel = n / previewPerStop;
    const float pixels = static_cast<float>(value) / stopsPerPixel;
    return static_cast<int32_t>(pixels);
}

namespace {

// Panel rectangles at zero bezel.
constexpr SkinRect k1x2Left{592, 416, 758, 503};
constexpr SkinRect k1x2Right{773, 416, 939, 503};
constexpr SkinRect k1x4[4] = {
    {516, 447, 631, 507}, {642, 447, 757, 507}, {768, 447, 883, 507}, {894, 447, 1009, 507}};
constexpr SkinRect k2x2TopLeft{614, 371, 758, 447};
constexpr SkinRect k2x2TopRight{772, 371, 916, 447};
constexpr SkinRect k2x2BottomLeft{614, 470, 758, 546};
constexpr SkinRect k2x2BottomRight{772, 470, 916, 546};

void Add(Panels& panels, const SkinRect& rect, uint32_t left, uint32_t right)
{
    panels.panel[static_cast<size_t>(panels.count++)] = Panel{rect, left, right};
}

}  // namespace

// Edges shared by two panels stay put; every outer edge moves inward by twice
// the offset. Outer panels fade from A at the outside to B towards the middle.
MonitorSize ShrunkMonitor(std::optional<int> mode)
{
    switch (mode.value_or(-1)) {
        case 0:
            return {kWidth1x2, 0.0f};
        case 1:
            return {kWidth1x4, 0.0f};
        case 2:
            return {kWidth2x2, kHeight2x2};
        default:
            return {};
    }
}

Panels PanelsFor(const BoxPacket& record, int32_t dx, int32_t dy, uint32_t a, uint32_t b)
{
    Panels panels;
    // A record that holds no mode as the panel writes it (Clone with a
    // stretch layout, the unused layout 3) shows no panels.
    const int mode = Record::HoldsWrittenMode(record) ? *Record::Mode(record) : -1;
    const int32_t x2 = 2 * dx;
    const int32_t y2 = 2 * dy;

    if (mode == 0) {
        SkinRect l = k1x2Left;
        l.left += x2;
        SkinRect r = k1x2Right;
        r.right -= x2;
        Add(panels, l, a, b);
        Add(panels, r, b, a);
    } else if (mode == 1) {
        SkinRect p1 = k1x4[0];
        p1.left += x2;
        SkinRect p4 = k1x4[3];
        p4.right -= x2;
        Add(panels, p1, a, b);
        Add(panels, k1x4[1], b, b);
        Add(panels, k1x4[2], b, b);
        Add(panels, p4, b, a);
    } else if (mode == 2) {
        Add(panels,
            SkinRect{k2x2TopLeft.left + x2, k2x2TopLeft.top + y2, k2x2TopLeft.right, k2x2TopLeft.bottom}, a,
            b);
        Add(panels,
            SkinRect{k2x2TopRight.left, k2x2TopRight.top + y2, k2x2TopRight.right - x2, k2x2TopRight.bottom},
            b, a);
        Add(panels,
            SkinRect{k2x2BottomLeft.left + x2, k2x2BottomLeft.top, k2x2BottomLeft.right,
                     k2x2BottomLeft.bottom - y2},
            a, b);
        Add(panels,
            SkinRect{k2x2BottomRight.left, k2x2BottomRight.top, k2x2BottomRight.right - x2,
                     k2x2BottomRight.bottom - y2},
            b, a);
    } else if (mode == Record::kCloneMode) {
        Add(panels, k2x2TopLeft, a, b);
        Add(panels, k2x2TopRight, b, a);
        Add(panels, k2x2BottomLeft, a, b);
        Add(panels, k2x2BottomRight, b, a);
    }
    return panels;
}

}  // namespace BezelPreview
