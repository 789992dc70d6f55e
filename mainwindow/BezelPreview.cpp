#include "mainwindow/BezelPreview.h"

#include "device/SettingsRecord.h"
#include "device/SettingsTable.h"
#include "mainwindow/MainWindowLayout.h"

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

void Add(Panels& panels, const SkinRect& rect, uint32_t left, uint32_t right)
{
    panels.panel[static_cast<size_t>(panels.count++)] = Panel{rect, left, right};
}

}  // namespace

MonitorSize ShrunkMonitor(std::optional<int> mode)
{
    if (!mode || !SettingsTable::ShapeOf(*mode))
        return {};
    const MainLayout::ModeBezel& bezel = MainLayout::kModeBezels[*mode];
    return {bezel.monitorWidth, bezel.monitorHeight};
}

// Edges shared by two panels stay put; every outer edge of a stretch moves
// inward by twice the offset. Outer panels fade from A at the outside to B
// towards the middle.
Panels PanelsFor(const BoxPacket& record, int32_t dx, int32_t dy, uint32_t a, uint32_t b)
{
    Panels panels;
    // A record that holds no mode as the panel writes it (Clone with a
    // stretch layout, the unused layout 3) shows no panels.
    if (!Record::HoldsWrittenMode(record))
        return panels;
    const int mode = *Record::Mode(record);
    const SettingsTable::ModeShape& shape = SettingsTable::kModeShapes[mode];
    const SettingsTable::PanelGrid grid = shape.panels;
    const int32_t x2 = shape.picture.columns > 1 ? 2 * dx : 0;
    const int32_t y2 = shape.picture.rows > 1 ? 2 * dy : 0;
    for (int row = 0; row < grid.rows; ++row) {
        for (int column = 0; column < grid.columns; ++column) {
            SkinRect rect = MainLayout::kModeBezels[mode].screens[size_t(row * grid.columns + column)];
            const bool first = column == 0, last = column == grid.columns - 1;
            if (first)
                rect.left += x2;
            if (last)
                rect.right -= x2;
            if (row == 0)
                rect.top += y2;
            if (row == grid.rows - 1)
                rect.bottom -= y2;
            Add(panels, rect, first ? a : b, last ? a : b);
        }
    }
    return panels;
}

}  // namespace BezelPreview
