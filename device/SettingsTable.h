#pragma once
#include <array>
#include <span>
#include <string_view>

// The setting groups of a box, one row each: the group's caption in the
// window, its zentilectl option and preset key, and its choices with the
// window's caption, the record value and the names zentilectl prints and
// accepts. The window's captions and counts, zentilectl's options and
// printing and the settings model's counts all read this table. Constant
// data, complete before any code of the program runs.

// The radio groups of the panel; a choice is an index within its group.
enum class SettingGroup { Mode, ClockSync, FrameRate, HLimit, VLimit, Id };
constexpr SettingGroup kSettingGroups[] = {SettingGroup::Mode,      SettingGroup::ClockSync,
                                           SettingGroup::FrameRate, SettingGroup::HLimit,
                                           SettingGroup::VLimit,    SettingGroup::Id};

// How zentilectl matches what a user types against a choice's names.
enum class NameMatch {
    Squeezed,  // case and spaces ignored: "stretch1x2", "1X2"
    Word,      // case ignored
    Number,    // the record value as a decimal number (leading zeros allowed)
};

struct SettingChoice {
    std::wstring_view caption;  // beside the window's radio button
    int value;                  // in the record: mode, clock sync, frame-rate bit, limit, ID
    std::string_view name;      // as zentilectl prints it, and accepts it
    std::string_view alias{};   // a further name zentilectl accepts
    std::string_view alias2{};
};

struct SettingGroupRow {
    SettingGroup group;
    std::wstring_view caption;   // the window's caption above the group
    std::string_view option;     // zentilectl set's option
    std::string_view presetKey;  // the key in a preset and in show --json
    NameMatch match;
    std::span<const SettingChoice> choices;
};

namespace SettingsTable {

inline constexpr SettingChoice kModes[] = {
    {L"Stretch 1 x 2", 0, "Stretch 1 x 2", "1x2"},
    {L"Stretch 1 x 4", 1, "Stretch 1 x 4", "1x4"},
    {L"Stretch 2 x 2", 2, "Stretch 2 x 2", "2x2"},
    {L"Clone", 3, "Clone", "clone"},
};
// What each display mode makes of a wall, in kModes order: the panels the
// window's bezel picture shows (columns across, rows down), and the panels
// one picture is stretched over, which multiply the Clone panel's resolution
// into the mode's. Clone shows the whole picture on every panel.
struct PanelGrid {
    int columns;
    int rows;
    constexpr int Panels() const { return columns * rows; }
};
struct ModeShape {
    PanelGrid panels;
    PanelGrid picture;
    // A stretched picture has seams between its panels, which the bezels hide.
    constexpr bool Stretches() const { return picture.Panels() > 1; }
};
inline constexpr ModeShape kModeShapes[] = {
    {{2, 1}, {2, 1}},
    {{4, 1}, {4, 1}},
    {{2, 2}, {2, 2}},
    {{2, 2}, {1, 1}},
};
static_assert(std::size(kModeShapes) == std::size(kModes), "one shape per display mode");

inline constexpr SettingChoice kClockSyncs[] = {
    {L"DP1", 0, "DP1"},
    {L"DP2", 1, "DP2"},
    {L"OFF", 2, "OFF"},
};
inline constexpr SettingChoice kFrameRates[] = {
    {L"60 Hz", 0, "60", "60hz"},
    {L"120 Hz", 1, "120", "120hz"},
};
inline constexpr SettingChoice kHLimits[] = {
    {L"0", 0, "0"},       {L"50", 50, "50"},    {L"100", 100, "100"},
    {L"150", 150, "150"}, {L"200", 200, "200"}, {L"250", 250, "250"},
};
inline constexpr SettingChoice kVLimits[] = {
    {L"15", 15, "15"},
    {L"30", 30, "30"},
    {L"45", 45, "45"},
    {L"60", 60, "60"},
};
inline constexpr SettingChoice kIds[] = {
    {L"ID 1", 1, "1"}, {L"ID 2", 2, "2"}, {L"ID 3", 3, "3"},
    {L"ID 4", 4, "4"}, {L"ID 5", 5, "5"}, {L"ID 6", 6, "6"},
};

// In SettingGroup order.
inline constexpr SettingGroupRow kRows[] = {
    {SettingGroup::Mode, L"Mode", "--mode", "mode", NameMatch::Squeezed, kModes},
    {SettingGroup::ClockSync, L"Clock Sync", "--clock-sync", "clock_sync", NameMatch::Word, kClockSyncs},
    {SettingGroup::FrameRate, L"FrameRate", "--frame-rate", "frame_rate", NameMatch::Word, kFrameRates},
    {SettingGroup::HLimit, L"H Limit", "--h-limit", "h_limit", NameMatch::Number, kHLimits},
    {SettingGroup::VLimit, L"V Limit", "--v-limit", "v_limit", NameMatch::Number, kVLimits},
    {SettingGroup::Id, L"Set DeviceID", "--id", "id", NameMatch::Number, kIds},
};

constexpr const SettingGroupRow& Row(SettingGroup group)
{
    return kRows[static_cast<size_t>(group)];
}

constexpr int ChoiceCount(SettingGroup group)
{
    return static_cast<int>(Row(group).choices.size());
}

// The shape of display mode k (a mode index); none outside the modes.
constexpr const ModeShape* ShapeOf(int mode)
{
    return mode >= 0 && size_t(mode) < std::size(kModeShapes) ? &kModeShapes[mode] : nullptr;
}

// Every caption of the groups in table order: each group's caption, then its
// choices'. The window's fixed labels show them in this order.
constexpr size_t CaptionCount()
{
    size_t n = 0;
    for (const SettingGroupRow& row : kRows)
        n += 1 + row.choices.size();
    return n;
}

constexpr bool RowsInGroupOrder()
{
    for (size_t i = 0; i < std::size(kRows); ++i) {
        if (static_cast<size_t>(kRows[i].group) != i)
            return false;
    }
    return std::size(kRows) == std::size(kSettingGroups);
}
static_assert(RowsInGroupOrder(), "one row per setting group, in SettingGroup order");

}  // namespace SettingsTable
