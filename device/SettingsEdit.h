#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "device/BoxPacket.h"
#include "device/SettingsModel.h"

// The settings a command asks for, applied to the record a box reported, and
// checked so that the tool never sends a record the window could not have
// produced.

// The fields a command can set, for naming them in errors: the option of
// `set` and the key of a preset file.
enum class SettingField { Mode, ClockSync, FrameRate, Dp1, Dp2, HLimit, VLimit, HBezel, VBezel, Id };
const char* OptionName(SettingField field);  // "--mode"
const char* PresetKey(SettingField field);   // "mode"

struct SettingsChanges {
    std::optional<int> mode;               // mode index 0..3
    std::optional<uint32_t> clockSync;     // 0 DP1, 1 DP2, 2 OFF
    std::optional<uint32_t> frameRateBit;  // 0 60 Hz, 1 120 Hz
    std::optional<std::string> dp1;        // a position or a text of the resulting list
    std::optional<std::string> dp2;
    // The text a preset gives beside a position ({"index": n, "text": t}):
    // the position must name it.
    std::optional<std::string> dp1Text;
    std::optional<std::string> dp2Text;
    std::optional<int> hLimit;
    std::optional<int> vLimit;
    std::optional<int> hBezel;
    std::optional<int> vBezel;
    std::optional<int> id;  // 1..6
    // A preset holds both bezel values whatever its settings offer; they are
    // taken only where a bezel slider is offered (the others keep the box's).
    bool bezelsWhereOffered = false;

    bool Any() const;
};

// A setting group's value as a user types it, by the names the settings
// table gives its choices ("Stretch 1 x 2" or 1x2, DP1, 60 or 60Hz, 250,
// an ID): value := the choice's record value. False when the text names no
// choice.
bool ParseChoiceName(SettingGroup group, std::string_view text, int& value);
// What a group's option accepts, for refusals: "one of DP1, DP2, OFF".
std::string ChoicesText(SettingGroup group);
// The name of the group's choice whose record value is value; empty when no
// choice has it.
std::string_view ChoiceName(SettingGroup group, int value);
// Sets the change of a group to a record value.
void SetChange(SettingsChanges& changes, SettingGroup group, int value);
bool ParseBezelValue(std::string_view text, int& value);  // 0 ... 250
// Position of a resolution in list listIndex, given as its position or its
// text ("3840 x 2160" or "3840x2160"); -1 when the list has no such entry.
int ResolvePosition(std::string_view text, int listIndex);

struct EditError {
    SettingField field = SettingField::Mode;
    std::string reason;
};

// The changes made on a panel as a user of the window makes them, through the
// settings model's edit rules, in a fixed order: mode, clock sync, frame rate,
// limits, resolutions, bezels, ID. A value the panel already shows is no
// edit. False, with the field and the reason, for a value the window could
// not produce: a resolution position the resulting list does not have (the
// box's own included, when no new one is given), a DP2 that differs from DP1
// where DP2 follows DP1, a bezel where no bezel slider is offered or one
// beyond its limit. The panel may hold earlier changes after a refusal.
bool EditPanel(SettingsModel& panel, const SettingsChanges& changes, EditError& error);

// out := the record a panel loaded from base sends after the changes; fields
// no change names keep the box's values as the window keeps them (reserved
// bits and byte 10 included).
bool EditRecord(const BoxPacket& base, const SettingsChanges& changes, BoxPacket& out, EditError& error);

// "Stretch 1 x 2", ... "Clone" for a record; "layout 3" for the stretch layout
// the window never produces.
std::string ModeText(const BoxPacket& record);
