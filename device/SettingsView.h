#pragma once
#include <iosfwd>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "device/BoxPacket.h"

// A box's settings as the tools show them to people and programs: the text of
// `zentilectl show`, and the one JSON object of `show --json` that dump
// writes as a preset and the service publishes as a box's state.

std::string ComName(int com);  // "COM3"

// A JSON value on one line: ", " between items, ": " after a key, members in
// the order they were added. Text that is not UTF-8 is written with U+FFFD in
// place of the bytes that are not.
std::string JsonLine(const nlohmann::ordered_json& value);

void PrintSettingsText(std::ostream& out, int com, const BoxPacket& record);
nlohmann::ordered_json SettingsObject(int com, const BoxPacket& record);
std::string SettingsJson(int com, const BoxPacket& record);  // SettingsObject on one line
