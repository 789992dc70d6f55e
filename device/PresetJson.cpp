/*
 * Reads presets from JSON text into SettingsChanges and compares a box's settings with a preset's.
 * ParseJsonText parses with a callback that rejects repeated keys. ReadPresetObject walks the
 * members, skips the informational ones and passes the rest to ReadSettingMember. That function
 * turns each value into text through PresetText, then into a change through the settings table,
 * the resolution keys or the bezel parser. CheckObject renders both records with SettingsObject
 * and lists the members that differ.
 */
#include "device/PresetJson.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "device/SettingsTable.h"
#include "device/SettingsView.h"

namespace {

using Json = nlohmann::ordered_json;

// The setting group whose preset key is key; none for another key.
const SettingGroupRow* RowWithPresetKey(std::string_view key)
{
    // A linear search of the table; the first row with a matching key wins.
    for (const SettingGroupRow& row : SettingsTable::kRows) {
        if (row.presetKey == key)
            return &row;
    }
    return nullptr;
}

// What a JSON value is, for errors: "a string", "null" ...
std::string KindName(const Json& v)
{
    if (v.is_null())
        return "null";
    if (v.is_boolean())
        return "a boolean";
    if (v.is_number())
        return "a number";
    if (v.is_string())
        return "a string";
    // Every remaining JSON kind is an array or an object.
    return v.is_array() ? "an array" : "an object";
}

// A preset's value as text for the option parsers: strings as they are,
// whole numbers in decimal; a resolution also as the object dump writes,
// {"index": n, "text": t}, or either member alone. With both, the text goes
// into named, for the position to be checked against.
bool PresetText(const Json& v, bool resolution, std::string& text, std::optional<std::string>& named)
{
    const Json* value = &v;
    // In an object, index takes precedence over text. For example {"index": 3, "text": "x"} gives
    // text "3" with named "x". Text alone is used only when it is a string, and an object with
    // neither member fails.
    if (resolution && v.is_object()) {
        const auto index = v.find("index");
        const auto shown = v.find("text");
        const bool hasText = shown != v.end() && shown->is_string();
        if (index == v.end()) {
            if (!hasText)
                return false;
            value = &*shown;
        } else {
            value = &*index;
            if (hasText)
                named = shown->get<std::string>();
        }
    }
    if (value->is_string()) {
        text = value->get<std::string>();
        return true;
    }
    // Only whole numbers from 0 to 9999 pass: 3.0 gives "3", while 12.5, -1 and 10000 fail.
    if (value->is_number()) {
        const double number = value->get<double>();
        if (number >= 0 && number <= 9999 && std::floor(number) == number) {
            text = std::to_string(int(number));
            return true;
        }
    }
    return false;
}

}  // namespace

bool ParseJsonText(const std::string& text, Json& doc, std::string& error)
{
    // Each nested object gets its own set of keys, so the same key may appear in different
    // objects.
    std::vector<std::set<std::string>> open;  // the keys of each object being read
    std::string twice;
    const Json::parser_callback_t callback = [&](int, Json::parse_event_t event, Json& parsed) {
        if (event == Json::parse_event_t::object_start)
            open.emplace_back();
        else if (event == Json::parse_event_t::object_end && !open.empty())
            open.pop_back();
        else if (event == Json::parse_event_t::key && !open.empty() && twice.empty() &&
                 !open.back().insert(parsed.get<std::string>()).second)
            twice = parsed.get<std::string>();
        return true;
    };
    try {
        // A syntax error is thrown and reported first, so a repeated key is only mentioned for
        // text that otherwise parses.
        doc = Json::parse(text, callback);
    } catch (const Json::exception& e) {
        // The library's message without its "[json.exception...] " prefix.
        const std::string what = e.what();
        const size_t end = what.find("] ");
        error = end == std::string::npos ? what : what.substr(end + 2);
        return false;
    }
    if (!twice.empty()) {
        error = "the member \"" + twice + "\" appears twice";
        return false;
    }
    return true;
}

bool ReadSettingMember(const std::string& key, const Json& value, bool preset, SettingsChanges& c,
                       std::string& error)
{
    auto fail = [&](const std::string& why) {
        error = key + ": " + why;
        return false;
    };
    const SettingGroupRow* row = RowWithPresetKey(key);
    const bool resolution = key == "dp1" || key == "dp2";
    const bool bezel = key == "h_bezel" || key == "v_bezel";
    // A null bezel is accepted in a preset and changes nothing; outside a preset, null fails in
    // PresetText below.
    if (preset && bezel && value.is_null())
        return true;  // a bezel on no stop: the box's value stays
    std::string s;
    std::optional<std::string> named;
    // The value's kind is checked before the key, so an unknown key with an array value reports
    // the kind rather than the key.
    if (!PresetText(value, resolution, s, named))
        return fail(KindName(value) + " is not a valid value");
    if (!row && !resolution && !bezel) {
        error = "unknown key \"" + key + "\"";
        return false;
    }
    // A table row takes precedence over the resolution and bezel keys. Resolution text is stored
    // unparsed here, together with any named text, for later checking.
    if (row) {
        int v = 0;
        if (!ParseChoiceName(row->group, s, v))
            return fail("'" + s + "' is not a valid value");
        SetChange(c, row->group, v);
    } else if (resolution) {
        (key == "dp1" ? c.dp1 : c.dp2) = s;
        (key == "dp1" ? c.dp1Text : c.dp2Text) = named;
    } else {
        int v = 0;
        if (!ParseBezelValue(s, v))
            return fail("'" + s + "' is not a valid value");
        (key == "h_bezel" ? c.hBezel : c.vBezel) = v;
    }
    return true;
}

bool ReadPresetText(const std::string& text, SettingsChanges& c, std::string& error)
{
    Json doc;
    if (!ParseJsonText(text, doc, error)) {
        error = "not valid JSON: " + error;
        return false;
    }
    return ReadPresetObject(doc, c, error);
}

bool ReadPresetObject(const Json& doc, SettingsChanges& c, std::string& error)
{
    if (!doc.is_object()) {
        error = "a preset is a JSON object, not " + KindName(doc);
        return false;
    }
    // Set for every preset object, before any member is read, even when a later member fails.
    c.bezelsWhereOffered = true;
    // These are the same four members ComparedSettings drops from SettingsObject's output, so such
    // output can be read back as a preset.
    static const std::set<std::string> ignored = {"firmware", "id", "raw", "com"};
    for (auto member = doc.begin(); member != doc.end(); ++member) {
        if (!ignored.count(member.key()) && !ReadSettingMember(member.key(), member.value(), true, c, error))
            return false;
    }
    return true;
}

Json ComparedSettings(const BoxPacket& record)
{
    // The com passed here does not matter, because the com member is erased with the other three.
    Json members = SettingsObject(0, record);
    for (const char* key : {"com", "firmware", "id", "raw"})
        members.erase(key);
    return members;
}

Json CheckObject(int com, int id, const BoxPacket& box, const BoxPacket& expected)
{
    const Json shownBox = ComparedSettings(box);
    const Json shownExpected = ComparedSettings(expected);
    Json differences = Json::object();
    // Only the box's members are walked, so a member found only in the preset is not listed; one
    // missing from the preset shows "preset" as null.
    for (auto it = shownBox.begin(); it != shownBox.end(); ++it) {
        const auto other = shownExpected.find(it.key());
        if (other == shownExpected.end() || *other != it.value())
            differences[it.key()] = {{"box", it.value()},
                                     {"preset", other == shownExpected.end() ? Json(nullptr) : *other}};
    }
    // matches is true exactly when the differences object is empty.
    return {{"com", com}, {"id", id}, {"matches", differences.empty()}, {"differences", differences}};
}
