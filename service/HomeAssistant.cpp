/*
 * Builds the Home Assistant discovery messages for one box, each a topic and a JSON payload.
 * BoxDiscovery makes one device block and one availability list, and every entity shares them. The
 * add lambda merges each entity's own keys into a common payload and files it under
 * <prefix>/<component>/<deviceId>/<object>/config. The select options come from the settings table
 * or from the record's resolution list, and the slider maxima come from the record's limits, so
 * the output depends on the record passed in.
 */
#include "service/HomeAssistant.h"

#include <cctype>
#include <nlohmann/json.hpp>

#include "device/ResolutionLists.h"
#include "device/SettingsRecord.h"
#include "device/SettingsTable.h"
#include "device/SettingsView.h"

namespace {

using Json = nlohmann::ordered_json;

// Home Assistant's ids take letters, digits, '_' and '-' only.
std::string IdText(const std::string& text)
{
    // Each character outside letters, digits, '_' and '-' is replaced by '_' rather than dropped,
    // so the length is kept: "zentile_my.pc" becomes "zentile_my_pc". The unsigned char cast keeps
    // isalnum away from negative values, which it does not accept.
    std::string id;
    for (char c : text)
        id += (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-') ? c : '_';
    return id;
}

// Gives the display names of the group's choices in the table's order, as a JSON array for a
// select's options.
Json Names(SettingGroup group)
{
    Json options = Json::array();
    for (const SettingChoice& choice : SettingsTable::Row(group).choices)
        options.push_back(std::string(choice.name));
    return options;
}

// The record picks which resolution list applies, so the DP options can differ from one box to
// another.
Json ResolutionNames(const BoxPacket& record)
{
    Json options = Json::array();
    const int list = ResolutionLists::ListIndexFor(record);
    for (size_t i = 0; i < ResolutionLists::Size(list); ++i)
        options.push_back(ResolutionLists::TextOf(*ResolutionLists::At(list, i)));
    return options;
}

}  // namespace

DiscoveryMessages BoxDiscovery(const Topics& topics, const std::string& prefix, int com,
                               const BoxPacket& record, bool drift)
{
    const std::string box = ComName(com);
    // The device id is built from the node and the box, and every entity's unique_id, object_id
    // and topic extends it, so a change of node renames them all.
    const std::string deviceId = IdText("zentile_" + topics.Node() + "_" + box);
    const Json device = {{"identifiers", Json::array({deviceId})},
                         {"name", "Zentile " + box + " (ID " + std::to_string(record[Record::kBoxId]) + ")"},
                         {"manufacturer", "Zentile"},
                         {"model", "Zentile controller box"},
                         {"sw_version", std::to_string(record[Record::kFirmware])}};
    const Json availability =
        Json::array({{{"topic", topics.NodeStatus()}}, {{"topic", topics.Box(com, "status")}}});
    const std::string state = topics.Box(com, "state");

    DiscoveryMessages messages;
    // The add lambda writes the base keys first and then copies the entity's keys over them, so an
    // entity key with the same name replaces the base one.
    auto add = [&](const std::string& component, const std::string& object, const std::string& name,
                   Json config) {
        Json payload = {{"name", name},
                        {"unique_id", deviceId + "_" + object},
                        {"object_id", deviceId + "_" + object},
                        {"device", device},
                        {"availability", availability},
                        {"availability_mode", "all"}};
        for (auto it = config.begin(); it != config.end(); ++it)
            payload[it.key()] = it.value();
        messages.emplace_back(prefix + "/" + component + "/" + deviceId + "/" + object + "/config",
                              JsonLine(payload));
    };
    // The value path is read from the box's state JSON. "dp1.text" reaches into a nested object,
    // while the other selects read a top-level field.
    auto select = [&](const std::string& key, const std::string& name, Json options,
                      const std::string& value) {
        add("select", key, name,
            {{"state_topic", state},
             {"value_template", "{{ value_json." + value + " }}"},
             {"command_topic", topics.Box(com, "set/" + key)},
             {"options", std::move(options)}});
    };
    select("mode", "Mode", Names(SettingGroup::Mode), "mode");
    select("frame_rate", "Frame rate", Names(SettingGroup::FrameRate), "frame_rate");
    select("clock_sync", "Clock sync", Names(SettingGroup::ClockSync), "clock_sync");
    // DP1 and DP2 offer the same list, the one chosen for this record.
    select("dp1", "DP1", ResolutionNames(record), "dp1.text");
    select("dp2", "DP2", ResolutionNames(record), "dp2.text");
    select("h_limit", "H limit", Names(SettingGroup::HLimit), "h_limit");
    select("v_limit", "V limit", Names(SettingGroup::VLimit), "v_limit");
    // "| int(0)" shows 0 when the field is missing or not a number. The range runs from 0 to the
    // record's limit in steps of 1: a limit of 4 gives a slider from 0 to 4.
    auto number = [&](const std::string& key, const std::string& name, int max) {
        add("number", key, name,
            {{"state_topic", state},
             {"value_template", "{{ value_json." + key + " | int(0) }}"},
             {"command_topic", topics.Box(com, "set/" + key)},
             {"min", 0},
             {"max", max},
             {"step", 1},
             {"mode", "slider"}});
    };
    number("h_bezel", "H bezel", record[Record::kHLimit]);
    number("v_bezel", "V bezel", record[Record::kVLimit]);
    // A press publishes payload_press to the command topic. The config flag places the button
    // among the device's configuration entities.
    auto button = [&](const std::string& object, const std::string& name, const std::string& command,
                      const std::string& payload, bool config) {
        Json b = {{"command_topic", topics.Box(com, command)}, {"payload_press", payload}};
        if (config)
            b["entity_category"] = "config";
        add("button", object, name, std::move(b));
    };
    button("identify", "Identify", "identify", "3", false);
    button("soft_reset", "Soft reset", "reset", "soft", true);
    button("hard_reset", "Hard reset", "reset", "hard", true);
    button("pattern_test", "Test pattern", "pattern", "test", false);
    button("pattern_rgbw", "RGBW pattern", "pattern", "rgbw", false);
    button("pattern_off", "Pattern off", "pattern", "off", false);
    // The drift sensor is announced only on request. Its template inverts "matches", so matching
    // settings read OFF, which means no problem.
    if (drift)
        add("binary_sensor", "drift", "Settings drift",
            {{"state_topic", topics.Box(com, "drift")},
             {"value_template", "{{ 'OFF' if value_json.matches else 'ON' }}"},
             {"device_class", "problem"}});
    // The firmware sensor reads the same state topic as the selects and is listed as a diagnostic.
    add("sensor", "firmware", "Firmware",
        {{"state_topic", state},
         {"value_template", "{{ value_json.firmware }}"},
         {"entity_category", "diagnostic"}});
    return messages;
}
