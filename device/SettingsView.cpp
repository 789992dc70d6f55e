/*
 * Decodes a settings record into show's text lines and into its JSON object. Both read the same
 * fields through Record accessors. Clock sync and frame rate are named through the settings table,
 * and resolutions are looked up in the list that ListIndexFor picks for the record. The JSON is an
 * ordered_json, so keys come out in the order they are set, and AppendJsonLine writes it with its
 * own separators.
 */
#include "device/SettingsView.h"

#include <nlohmann/json.hpp>
#include <ostream>

#include "device/ResolutionLists.h"
#include "device/SettingsEdit.h"
#include "device/SettingsRecord.h"

namespace {

using Json = nlohmann::ordered_json;

// The settings table's name of a record's clock sync; nullptr for a value no
// choice has.
const char* ClockSyncName(uint32_t value)
{
    // An empty name is taken to mean no choice has this value. data() serves as a C string because
    // the table's names are string literals.
    const std::string_view name = ChoiceName(SettingGroup::ClockSync, int(value));
    return name.empty() ? nullptr : name.data();
}

// The frame rate in hertz, as the settings table names the record's bit.
int FrameRateHz(const BoxPacket& r)
{
    // The choice name is parsed as a number: bit 0 is named "60", bit 1 "120".
    return std::stoi(std::string(ChoiceName(SettingGroup::FrameRate, int(Record::FrameRateBit(r)))));
}

// The key of a setting group in show --json (its preset key).
std::string KeyOf(SettingGroup group)
{
    return std::string(SettingsTable::Row(group).presetKey);
}

struct Resolution {
    int index = 0;
    std::string text;  // empty when the index names no entry
};

// The raw byte is kept as the index even when the list has no entry for it; only the text stays
// empty.
Resolution ResolutionOf(const BoxPacket& record, size_t byte)
{
    Resolution r;
    r.index = record[byte];
    if (const ResolutionLists::Entry* e =
            ResolutionLists::At(ResolutionLists::ListIndexFor(record), record[byte]))
        r.text = ResolutionLists::TextOf(*e);
    return r;
}

// kNoStop shows as "none" here and as null in JSON; any other byte shows as its decimal number.
std::string BezelText(uint8_t value)
{
    return value == Record::kNoStop ? std::string("none") : std::to_string(value);
}

Json BezelJson(uint8_t value)
{
    return value == Record::kNoStop ? Json(nullptr) : Json(value);
}

Json ResolutionJson(const Resolution& res)
{
    return {{"index", res.index}, {"text", res.text.empty() ? Json(nullptr) : Json(res.text)}};
}

void AppendJsonLine(std::string& out, const Json& value)
{
    // Only scalars and keys go through dump, compactly. Containers are walked here so that items
    // are joined by ", " and keys by ": ", not dump's bare "," and ":".
    auto scalar = [](const Json& v) { return v.dump(-1, ' ', false, Json::error_handler_t::replace); };
    if (value.is_object() || value.is_array()) {
        const bool object = value.is_object();
        out += object ? '{' : '[';
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (it != value.begin())
                out += ", ";
            // The key is wrapped in a Json so that dump quotes and escapes it.
            if (object)
                out += scalar(Json(it.key())) + ": ";
            AppendJsonLine(out, it.value());
        }
        out += object ? '}' : ']';
        return;
    }
    out += scalar(value);
}

}  // namespace

std::string ComName(int com)
{
    return "COM" + std::to_string(com);
}

std::string JsonLine(const Json& value)
{
    std::string out;
    AppendJsonLine(out, value);
    return out;
}

std::vector<ShownSetting> ShownSettings(const BoxPacket& r)
{
    const char* sync = ClockSyncName(Record::ClockSync(r));
    // For example, index 9 with no list entry prints "9 (no entry)".
    auto resolution = [](const Resolution& res) {
        return std::to_string(res.index) +
               (res.text.empty() ? std::string(" (no entry)") : " (" + res.text + ")");
    };
    return {
        {"  Mode:        ", ModeText(r)},
        {"  Clock sync:  ", sync ? sync : ("unknown (" + std::to_string(Record::ClockSync(r)) + ")")},
        {"  Frame rate:  ", std::to_string(FrameRateHz(r)) + " Hz"},
        {"  DP1:         ", resolution(ResolutionOf(r, Record::kDp1Resolution))},
        {"  DP2:         ", resolution(ResolutionOf(r, Record::kDp2Resolution))},
        {"  H limit:     ", std::to_string(r[Record::kHLimit])},
        {"  V limit:     ", std::to_string(r[Record::kVLimit])},
        {"  H bezel:     ", BezelText(r[Record::kHBezel])},
        {"  V bezel:     ", BezelText(r[Record::kVBezel])},
    };
}

void PrintSettingsText(std::ostream& out, int com, const BoxPacket& r)
{
    // The int casts make the bytes print as numbers, not as characters.
    out << ComName(com) << ": box ID " << int(r[Record::kBoxId]) << ", firmware " << int(r[Record::kFirmware])
        << "\n";
    for (const ShownSetting& s : ShownSettings(r))
        out << s.label << s.value << "\n";
    out << "  Raw:         " << BoxProtocol::HexBytes(r.bytes, " ") << "\n";
}

Json SettingsObject(int com, const BoxPacket& r)
{
    const char* sync = ClockSyncName(Record::ClockSync(r));
    // Keys appear in this order of assignment, from "com" first to "raw" last.
    Json j;
    j["com"] = com;
    j[KeyOf(SettingGroup::Mode)] = ModeText(r);
    j[KeyOf(SettingGroup::ClockSync)] = sync ? Json(sync) : Json(nullptr);
    j[KeyOf(SettingGroup::FrameRate)] = FrameRateHz(r);
    j["dp1"] = ResolutionJson(ResolutionOf(r, Record::kDp1Resolution));
    j["dp2"] = ResolutionJson(ResolutionOf(r, Record::kDp2Resolution));
    j[KeyOf(SettingGroup::HLimit)] = r[Record::kHLimit];
    j[KeyOf(SettingGroup::VLimit)] = r[Record::kVLimit];
    j["h_bezel"] = BezelJson(r[Record::kHBezel]);
    j["v_bezel"] = BezelJson(r[Record::kVBezel]);
    j["firmware"] = r[Record::kFirmware];
    j[KeyOf(SettingGroup::Id)] = r[Record::kBoxId];
    j["raw"] = BoxProtocol::HexBytes(r.bytes, "");
    return j;
}

std::string SettingsJson(int com, const BoxPacket& r)
{
    return JsonLine(SettingsObject(com, r));
}
