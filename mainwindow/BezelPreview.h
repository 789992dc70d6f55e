#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "device/BoxPacket.h"
#include "device/SettingsTable.h"
#include "platform/SkinRect.h"

// The bezel preview: coloured panels over the bezel picture of the display
// mode, their outer edges pulled in by the bezel values scaled down to the
// picture's size.
namespace BezelPreview {

// The monitor that a mode's preview size stands for (MainLayout::kModeBezels).
constexpr float kMonitorWidth = 1920.0f;
constexpr float kMonitorHeight = 1080.0f;

// The preview size of one monitor of a display mode, in the directions its
// bezels shrink the panels: the width for the H bezel, the height for the V
// bezel, 0 where that bezel shrinks nothing.
struct MonitorSize {
    float width = 0.0f;
    float height = 0.0f;
};
MonitorSize ShrunkMonitor(std::optional<int> mode);

// Preview colours (0x00BBGGRR): blue while the settings can be applied, greys
// while the apply button is disabled.
constexpr uint32_t kLiveA = 0xFFAA00;
constexpr uint32_t kLiveB = 0xC34E00;
constexpr uint32_t kGreyA = 0x323232;
constexpr uint32_t kGreyB = 0x1E1E1E;

// Preview pixels for bezel value `value` of a slider with limit `limit`
// (stop count - 1), for a monitor of `monitorSize` pixels drawn `previewSize`
// pixels wide or high. Computed as the single-precision quotient chain
// monitorSize / limit, previewSize / that, limit / that, value / that, each
// step rounded to single precision, then truncated toward zero. The chain is
// kept as it is, even where it differs from value * previewSize / monitorSize
// rounded down (2 instead of 3 for value 40, limit 50, size 144). A limit of
// 0 gives 0.
int32_t Offset(int32_t limit, int32_t value, float monitorSize, float previewSize);

struct Panel {
    SkinRect rect;
    uint32_t leftColour;   // gradient from the left edge ...
    uint32_t rightColour;  // ... to the right edge
};

// The most panels a display mode shows.
constexpr size_t MostPanels()
{
    size_t most = 0;
    for (const SettingsTable::ModeShape& shape : SettingsTable::kModeShapes)
        most = std::max(most, size_t(shape.panels.Panels()));
    return most;
}

struct Panels {
    std::array<Panel, MostPanels()> panel{};
    int count = 0;
};

// The panels of the record's display mode in drawing order, row by row; a
// stretch's outer edges are pulled in by the horizontal offset dx and, with
// more than one row, the vertical offset dy. Clone shows its panels
// unchanged; a clone bit with a stretch layout, or the unused layout 3, shows
// none.
Panels PanelsFor(const BoxPacket& record, int32_t dx, int32_t dy, uint32_t colourA, uint32_t colourB);

}  // namespace BezelPreview
