#pragma once
#include <iosfwd>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "device/BoxPacket.h"

// A box's settings as the tools show them to people and programs: the text of
// `zentilectl show`, and the one JSON object of `show --json` that dump
// writes as a preset and the service publishes as a box's state.

std::string ComName(int com);  // "COM3"

// A JSON value on one line: ", " between items, ": " after a key, members in
// the order they were added. Text that is not UTF-8 is written with U+FFFD in
// place of the bytes that are not.
std::string JsonLine(const nlohmann::ordered_json& value);

// One setting of a record as show prints it: its label column
// ("  H bezel:     ") and its value ("150").
struct ShownSetting {
    std::string label;
    std::string value;
};
// The settings lines of show for a record, decoded from its fields: every line
// but the first (COM port, box ID and firmware, which load does not set) and
// the raw bytes.
std::vector<ShownSetting> ShownSettings(const BoxPacket& record);

void PrintSettingsText(std::ostream& out, int com, const BoxPacket& record);
nlohmann::ordered_json SettingsObject(int com, const BoxPacket& record);
std::string SettingsJson(int com, const BoxPacket& record);  // SettingsObject on one line
