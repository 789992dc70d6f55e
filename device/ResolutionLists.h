#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "device/BoxPacket.h"
#include "device/SettingsTable.h"

// The resolutions a box offers for DP1 and DP2, one list per display mode and
// frame rate. List index = mode index + mode count x frame-rate bit; the code
// of an entry is its position. The 60 Hz lists have 14 entries, the 120 Hz lists the
// first 5 of the same mode. A mode's entries are the panel resolutions times
// the panels its picture spans (the settings table's mode shapes).
namespace ResolutionLists {
// The settings table's modes and frame rates.
constexpr int kModeCount = SettingsTable::ChoiceCount(SettingGroup::Mode);
constexpr int kListCount = kModeCount * SettingsTable::ChoiceCount(SettingGroup::FrameRate);
constexpr size_t kEntries60Hz = 14;
constexpr size_t kEntries120Hz = 5;

struct Entry {
    uint8_t code;
    std::wstring_view text;  // "3840 x 1080"
    int width;               // the whole picture, in pixels
    int height;
};

// Number of entries of list listIndex (0 for an index outside the lists).
size_t Size(int listIndex);
// Entry position of list listIndex; nullptr when either is out of range.
const Entry* At(int listIndex, size_t position);
// An entry's text as the command-line tools and the service print it; the
// texts are ASCII ("3840 x 2160").
std::string TextOf(const Entry& entry);

// The list a record's mode and frame rate select.
int ListIndexFor(const BoxPacket& record);
// Display mode names by mode index: "Stretch 1 x 2" ... "Clone".
std::wstring_view ModeName(int modeIndex);
}  // namespace ResolutionLists
