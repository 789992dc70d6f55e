#pragma once
// Geometry of the control centre's main window, in window pixels (left, top,
// right, bottom): read by the window for its controls, by the skin generator
// that draws the pictures to these sizes 1:1 and places the background's
// panels around them, and by the skin set's test.
#include <span>

#include "device/SettingsTable.h"
#include "platform/SkinRect.h"

struct LayoutRect {
    int l, t, r, b;
    constexpr int W() const { return r - l; }
    constexpr int H() const { return b - t; }
    constexpr operator SkinRect() const { return SkinRect{l, t, r, b}; }
};

namespace MainLayout {

using Rect = LayoutRect;

inline constexpr int kWidth = 1127;
inline constexpr int kHeight = 679;

// Title strip: the window is dragged by x <= 1069, y <= 32.
inline constexpr int kTitleBarHeight = 33;

inline constexpr Rect kTitleLabel{10, 7, 550, 27};

inline constexpr Rect kSyncCheck{805, 112, 823, 131};
inline constexpr Rect kSwitchSerial{24, 53, 148, 89};
inline constexpr Rect kSwitchPattern{183, 53, 307, 89};
inline constexpr Rect kSwitchRgbw{342, 53, 466, 89};
inline constexpr Rect kBtnExit{1069, 3, 1117, 27};
inline constexpr Rect kBtnHwReset{501, 55, 625, 87};
inline constexpr Rect kBtnSwReset{660, 55, 784, 87};
inline constexpr Rect kBtnAdvance{819, 55, 943, 87};
inline constexpr Rect kBtnApply{978, 55, 1102, 87};

inline constexpr Rect DeviceRadio(int k)
{
    return {17, 149 + 88 * k, 95, 217 + 88 * k};
}
inline constexpr Rect DeviceLabel(int k)
{
    return {96, 153 + 88 * k, 146, 212 + 88 * k};
}

// Left edge (x) of each radio group's buttons and of their captions; the
// buttons are 18 x 19 with rows every 24 px from y 141, the captions rows
// from captionTop to y 160 beside them, under the group's heading.
struct RadioGroup {
    int buttonX;
    int captionL, captionR;
    int count;
    Rect heading;
    int captionTop;
};
inline constexpr RadioGroup kModeGroup{
    171, 195, 287, SettingsTable::ChoiceCount(SettingGroup::Mode), {173, 111, 222, 130}, 140};
inline constexpr RadioGroup kClockGroup{
    294, 320, 369, SettingsTable::ChoiceCount(SettingGroup::ClockSync), {296, 111, 380, 130}, 141};
inline constexpr RadioGroup kRateGroup{
    389, 417, 466, SettingsTable::ChoiceCount(SettingGroup::FrameRate), {391, 111, 478, 131}, 141};
inline constexpr RadioGroup kHLimitGroup{
    485, 511, 560, SettingsTable::ChoiceCount(SettingGroup::HLimit), {482, 111, 569, 131}, 141};
inline constexpr RadioGroup kVLimitGroup{
    579, 604, 653, SettingsTable::ChoiceCount(SettingGroup::VLimit), {576, 111, 663, 131}, 141};
inline constexpr RadioGroup kIdGroup{
    677, 703, 770, SettingsTable::ChoiceCount(SettingGroup::Id), {672, 111, 759, 131}, 141};
// In SettingGroup order.
inline constexpr RadioGroup kRadioGroups[] = {kModeGroup,   kClockGroup,  kRateGroup,
                                              kHLimitGroup, kVLimitGroup, kIdGroup};
inline constexpr Rect FirstCaption(const RadioGroup& g)
{
    return {g.captionL, g.captionTop, g.captionR, 160};
}
inline constexpr Rect RadioButton(const RadioGroup& g, int k)
{
    return {g.buttonX, 141 + 24 * k, g.buttonX + 18, 160 + 24 * k};
}

// Sliders: thumb rectangle at its creation place and the fixed bar.
inline constexpr Rect kDp1Thumb{173, 348, 209, 367};
inline constexpr Rect kDp1Bar{203, 331, 218, 645};
inline constexpr Rect kDp2Thumb{336, 348, 372, 367};
inline constexpr Rect kDp2Bar{366, 331, 381, 645};
inline constexpr Rect kHBezelThumb{494, 624, 531, 665};
inline constexpr Rect kHBezelBar{493, 615, 1029, 631};
inline constexpr Rect kVBezelThumb{1044, 348, 1080, 367};
inline constexpr Rect kVBezelBar{1074, 331, 1089, 645};

inline constexpr Rect kBusyShade{0, 0, 1127, 679};
inline constexpr Rect kHotKeyInfo{805, 137, 1101, 301};
inline constexpr Rect kModePicture{305, 141, 691, 255};
inline constexpr Rect kBezel1x2{585, 403, 949, 541};
inline constexpr Rect kBezel1x4{511, 438, 1016, 537};
inline constexpr Rect kBezel2x2{608, 360, 925, 578};

// Screen panels of the bezel preview; the bezel pictures put a monitor
// screen exactly under each of them.
inline constexpr Rect kPreview1x2[2] = {{592, 416, 758, 503}, {773, 416, 939, 503}};
inline constexpr Rect kPreview1x4[4] = {
    {516, 447, 631, 507}, {642, 447, 757, 507}, {768, 447, 883, 507}, {894, 447, 1009, 507}};
inline constexpr Rect kPreview2x2[4] = {
    {614, 371, 758, 447}, {772, 371, 916, 447}, {614, 470, 758, 546}, {772, 470, 916, 546}};

// Each display mode's bezel picture and its screens (row by row, as many as
// the mode's panels), in mode order, with the preview size of one monitor
// where the bezels shrink the panels: the width that stands for 1920 pixels
// (H bezel) and the height that stands for 1080 (V bezel), 0 where that
// bezel shrinks nothing.
struct ModeBezel {
    Rect picture;
    std::span<const Rect> screens;
    float monitorWidth;
    float monitorHeight;
};
inline constexpr ModeBezel kModeBezels[] = {
    {kBezel1x2, kPreview1x2, 166.0f, 0.0f},
    {kBezel1x4, kPreview1x4, 115.0f, 0.0f},
    {kBezel2x2, kPreview2x2, 144.0f, 144.0f},
    {kBezel2x2, kPreview2x2, 0.0f, 0.0f},
};
constexpr bool BezelsFitModes()
{
    if (std::size(kModeBezels) != std::size(SettingsTable::kModeShapes))
        return false;
    for (size_t k = 0; k < std::size(kModeBezels); ++k) {
        if (kModeBezels[k].screens.size() != size_t(SettingsTable::kModeShapes[k].panels.Panels()))
            return false;
    }
    return true;
}
static_assert(BezelsFitModes(), "one bezel picture per display mode, a screen per panel");

inline constexpr Rect kHBezelValue{494, 590, 620, 612};
inline constexpr Rect kVBezelValue{1024, 302, 1112, 324};

// Group headings (italic labels) the background's header bands sit behind.
inline constexpr int kHeadingTop = 111;
inline constexpr int kHeadingBottom = 131;
inline constexpr Rect kDp1Heading{188, 285, 237, 304};
inline constexpr Rect kDp2Heading{349, 285, 398, 304};

// Background panels, chosen around the controls above.
inline constexpr Rect kToolbarPanel{6, 41, 1121, 99};
inline constexpr Rect kDevicePanel{6, 105, 156, 673};
// Settings area: the radio groups on top, the resolution columns below
// (an L shape), and the sync / hot key / bezel area on the right (another L).
inline constexpr Rect kSettingsTop{162, 105, 792, 287};
inline constexpr Rect kResolutionArea{162, 287, 464, 673};
inline constexpr Rect kRightTop{798, 105, 1121, 293};
inline constexpr Rect kBezelArea{470, 293, 1121, 673};
inline constexpr int kHeaderBandBottom = 136;
inline constexpr Rect kDpHeaderBand{162, 281, 464, 309};
inline constexpr int kGroupDividers[5] = {290, 383, 476, 570, 666};
inline constexpr int kResolutionDivider = 334;
inline constexpr Rect kBezelStage{488, 342, 1034, 584};

}  // namespace MainLayout
