// Home Assistant discovery: what each kind of entity must carry, and when the
// messages go out again.
#include <gtest/gtest.h>

#include "ServiceTestSupport.h"

namespace {

using nlohmann::json;

const std::string kDevice = "zentile_pc1_COM3";

json Config(const FakeBroker& broker, const std::string& component, const std::string& object)
{
    const auto it =
        broker.retained.find("homeassistant/" + component + "/" + kDevice + "/" + object + "/config");
    return it == broker.retained.end() ? json() : json::parse(it->second);
}

TEST_F(ServiceTest, EveryEntityCarriesWhatHomeAssistantRequires)
{
    config.presets[3] = R"({"h_limit": 50})";
    Start();
    struct Entity {
        std::string component, object;
    };
    const std::vector<Entity> entities = {
        {"select", "mode"},         {"select", "frame_rate"},   {"select", "clock_sync"},
        {"select", "dp1"},          {"select", "dp2"},          {"select", "h_limit"},
        {"select", "v_limit"},      {"number", "h_bezel"},      {"number", "v_bezel"},
        {"button", "identify"},     {"button", "soft_reset"},   {"button", "hard_reset"},
        {"button", "pattern_test"}, {"button", "pattern_rgbw"}, {"button", "pattern_off"},
        {"binary_sensor", "drift"}, {"sensor", "firmware"},
    };
    for (const Entity& e : entities) {
        SCOPED_TRACE(e.component + " " + e.object);
        const json c = Config(broker, e.component, e.object);
        ASSERT_TRUE(c.is_object());
        EXPECT_EQ(c["unique_id"], kDevice + "_" + e.object);
        EXPECT_EQ(c["device"]["identifiers"][0], kDevice);
        EXPECT_EQ(c["device"]["name"], "Zentile COM3 (ID 1)");
        EXPECT_EQ(c["device"]["sw_version"], "30");
        EXPECT_EQ(c["availability_mode"], "all");
        EXPECT_EQ(c["availability"][0]["topic"], "zentile/pc1/status");
        EXPECT_EQ(c["availability"][1]["topic"], Topic(3, "status"));
        if (e.component == "select" || e.component == "number") {
            EXPECT_EQ(c["command_topic"], Topic(3, "set/" + e.object));
        }
        if (e.component == "select" || e.component == "number" || e.component == "sensor") {
            EXPECT_EQ(c["state_topic"], Topic(3, "state"));
        }
        if (e.component == "select") {
            EXPECT_FALSE(c["options"].empty());
        }
        if (e.component == "button") {
            EXPECT_TRUE(c.contains("command_topic") && c.contains("payload_press"));
        }
    }
    EXPECT_EQ(Config(broker, "select", "mode")["options"],
              json({"Stretch 1 x 2", "Stretch 1 x 4", "Stretch 2 x 2", "Clone"}));
    EXPECT_EQ(Config(broker, "select", "dp1")["options"].size(), 14u);
    EXPECT_EQ(Config(broker, "number", "h_bezel")["max"], 50);
    EXPECT_EQ(Config(broker, "number", "h_bezel")["min"], 0);
    EXPECT_EQ(Config(broker, "button", "hard_reset")["payload_press"], "hard");
    EXPECT_EQ(Config(broker, "binary_sensor", "drift")["device_class"], "problem");
    EXPECT_EQ(Config(broker, "binary_sensor", "drift")["state_topic"], Topic(3, "drift"));
    EXPECT_EQ(Config(broker, "sensor", "firmware")["entity_category"], "diagnostic");
    EXPECT_TRUE(broker.retained.count("homeassistant/binary_sensor/zentile_pc1_COM5/drift/config") == 0)
        << "no drift sensor without a preset";
}

TEST_F(ServiceTest, DiscoveryFollowsTheBoxsChoicesAndHomeAssistantsReturn)
{
    Start();
    const size_t before = broker.published.size();
    ASSERT_TRUE(Command(3, "set", R"({"frame_rate": 120, "h_limit": 0})")["ok"].get<bool>());
    EXPECT_EQ(Config(broker, "select", "dp1")["options"].size(), 5u) << "the 120 Hz list";
    EXPECT_EQ(Config(broker, "number", "h_bezel")["max"], 0);
    std::set<std::string> again;
    for (size_t i = before; i < broker.published.size(); ++i)
        if (broker.published[i].topic.rfind("homeassistant/", 0) == 0)
            again.insert(broker.published[i].topic);
    EXPECT_EQ(again.size(), 3u) << "dp1, dp2 and the H bezel change, nothing else";

    const size_t published = broker.published.size();
    daemon->OnMessage("homeassistant/status", "online");
    EXPECT_EQ(broker.published.size() - published, 2 * 16u) << "every entity of both boxes";

    config.discovery = false;
    broker.retained.clear();
    Start();
    for (const auto& [topic, payload] : broker.retained)
        EXPECT_NE(topic.rfind("homeassistant/", 0), 0u) << topic;
}

}  // namespace
