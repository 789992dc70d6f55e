#pragma once
#include <array>
#include <cstdint>
#include <optional>

#include "device/BoxPacket.h"
#include "platform/SkinRect.h"

// The bezel preview: coloured panels over the bezel picture of the display
// mode, their outer edges pulled in by the bezel values scaled down to the
// picture's size.
namespace BezelPreview {

// Preview sizes: how many preview pixels stand for a 1920-pixel-wide and a
// 1080-pixel-high monitor.
constexpr float kMonitorWidth = 1920.0f;
constexpr float kMonitorHeight = 1080.0f;
constexpr float kWidth1x2 = 166.0f;
constexpr float kWidth1x4 = 115.0f;
constexpr float kWidth2x2 = 144.0f;
constexpr float kHeight2x2 = 144.0f;

// The preview size of one monitor of a display mode, in the directions its
// bezels shrink the panels: the width for the H bezel, the height for the V
// bezel, 0 where that bezel shrinks nothing. Only the stretches shrink; the
// 2 x 2 stretch in both directions.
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

struct Panels {
    std::array<Panel, 4> panel{};
    int count = 0;
};

// The panels of the record's display mode in drawing order, shrunk by the
// horizontal offset dx and the vertical offset dy (2 x 2 only). Clone shows
// the 2 x 2 panels unchanged; a clone bit with a stretch layout, or the
// unused layout 3, shows none.
Panels PanelsFor(const BoxPacket& record, int32_t dx, int32_t dy, uint32_t colourA, uint32_t colourB);

}  // namespace BezelPreview
