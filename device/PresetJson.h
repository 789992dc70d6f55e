#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "device/BoxPacket.h"
#include "device/SettingsEdit.h"

// Settings as JSON, read and compared: a preset as dump writes it and load
// takes it, the members of a JSON settings change, and a box's settings
// compared with what a preset would make them (check).

// Parses one JSON value. False, with the reason, when the text is not one JSON
// value or an object names a member twice (which of the two would count is
// not for us to guess). The reason quotes the parser, which may quote bytes
// that are not UTF-8.
bool ParseJsonText(const std::string& text, nlohmann::ordered_json& doc, std::string& error);

// One member of a settings object into changes, by the preset keys of the
// settings table and dp1, dp2, h_bezel, v_bezel; values as the options of set
// take them (strings, whole numbers; for a resolution also {"index": n},
// {"text": t} or both, when the position must hold that text). In a
// preset a null bezel (no stop) keeps the box's value. False with the reason,
// which starts with the key.
bool ReadSettingMember(const std::string& key, const nlohmann::ordered_json& value, bool preset,
                       SettingsChanges& changes, std::string& error);

// A preset's text into changes, as load takes it: firmware, id, raw and com
// are ignored, bezels apply only where offered. False with the reason.
bool ReadPresetText(const std::string& text, SettingsChanges& changes, std::string& error);
// The same for a preset already parsed.
bool ReadPresetObject(const nlohmann::ordered_json& doc, SettingsChanges& changes, std::string& error);

// The settings members of show --json for a record, without com, firmware,
// id and the raw bytes: what check compares.
nlohmann::ordered_json ComparedSettings(const BoxPacket& record);
// check --json's object for one box: com, id, matches and each differing
// member with the box's and the preset's value.
nlohmann::ordered_json CheckObject(int com, int id, const BoxPacket& box, const BoxPacket& expected);
