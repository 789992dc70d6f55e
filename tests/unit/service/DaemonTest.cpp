// zentiled's topics and commands against model boxes: the retained state is
// zentilectl's show object, a command sends what zentilectl sends for it,
// refusals send nothing, and a busy or pulled box is told apart.
#include <gtest/gtest.h>

#include "ServiceTestSupport.h"
#include "device/SettingsView.h"

namespace {

using nlohmann::json;

TEST_F(ServiceTest, TheBoxesFoundArePublishedRetainedAsZentilectlShowsThem)
{
    Start();
    EXPECT_EQ(broker.retained["zentile/pc1/status"], "online");
    for (int com : {3, 5}) {
        EXPECT_EQ(broker.retained[Topic(com, "status")], "online");
        EXPECT_EQ(broker.retained[Topic(com, "state")] + "\n",
                  Ctl({"show", "--com", std::to_string(com), "--json"}));
    }
    EXPECT_EQ(broker.retained.count(Topic(1, "status")), 0u) << "no box, no topic";
    // The command topics of every box, Home Assistant's status.
    for (const char* filter :
         {"zentile/pc1/+/set", "zentile/pc1/+/set/+", "zentile/pc1/+/load", "homeassistant/status"})
        EXPECT_NE(std::find(broker.subscriptions.begin(), broker.subscriptions.end(), filter),
                  broker.subscriptions.end())
            << filter;
    // Every port was closed again after its query.
    EXPECT_FALSE(com3->open);
    EXPECT_FALSE(com5->open);
}

// Each change over MQTT puts on the wire what `zentilectl set --com 3` puts
// there for it, and the new state is published.
TEST_F(ServiceTest, ASetSendsWhatZentilectlSetSends)
{
    struct Case {
        std::string leaf, payload;
        std::vector<std::string> options;
    };
    const std::vector<Case> cases = {
        {"set", R"({"clock_sync": "OFF", "h_bezel": 20})", {"--clock-sync", "OFF", "--h-bezel", "20"}},
        {"set",
         R"({"mode": "2x2", "dp1": "3840 x 2160", "frame_rate": 60})",
         {"--mode", "2x2", "--dp1", "3840x2160", "--frame-rate", "60"}},
        {"set/h_limit", "100", {"--h-limit", "100"}},
        {"set/dp1", "3", {"--dp1", "3"}},
        {"set", R"({"id": 4, "request": "wall 7"})", {"--id", "4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload);
        VirtualClock otherClock;
        FakePorts otherPorts{otherClock};
        FakeBox otherBox;
        auto otherLine = otherPorts.Add(3);
        otherBox.Attach(*otherLine);
        std::vector<std::string> args = {"set", "--com", "3"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        std::ostringstream out, err;
        ASSERT_EQ(RunZentileCtl(args, otherPorts, otherClock, out, err), 0) << err.str();

        first.Attach(*com3);  // the same box as it was before the change
        Start();
        const json result = Command(3, c.leaf, c.payload);
        ASSERT_TRUE(result.is_object());
        EXPECT_TRUE(result["ok"].get<bool>()) << result;
        EXPECT_EQ(result["topic"], Topic(3, c.leaf));
        EXPECT_EQ(com3->writes, otherLine->writes);
        EXPECT_EQ(broker.retained[Topic(3, "state")], SettingsJson(3, otherBox.QueryAnswerNow()));
        EXPECT_TRUE(com5->writes.empty()) << "the other box is left alone";
    }
    EXPECT_EQ(Command(3, "set", R"({"h_bezel": 0, "request": "wall 7"})")["request"], "wall 7");
}

// Bad input: a failed result that says why, and no request to any box.
TEST_F(ServiceTest, RefusedAndMalformedCommandsSendNothing)
{
    struct Case {
        int com;
        std::string leaf, payload;
        std::string key;    // the refused key, or empty
        std::string cause;  // in the error's cause or reason
    };
    const std::vector<Case> cases = {
        {3, "set", "not json", "", "not valid JSON"},
        {3, "set", "[1, 2]", "", "not a JSON object"},
        {3, "set", R"({"h_bezel": 1, "h_bezel": 2})", "", "appears twice"},
        {3, "set", R"({"colour": "red"})", "colour", "unknown key"},
        {3, "set", R"({"mode": "3x3"})", "mode", "'3x3' is not a valid value"},
        {3, "set", R"({"frame_rate": true})", "frame_rate", "a boolean"},
        {3, "set", R"({"h_bezel": 40})", "h_bezel", "no H bezel is offered"},
        {3, "set", R"({"clock_sync": "OFF", "h_bezel": 99})", "h_bezel", "beyond the H limit 50"},
        {3, "set", R"({"mode": "2x2", "dp2": "5"})", "dp2", "DP2 follows DP1"},
        {3, "set/dp1", "7680 x 4320", "dp1", "is not in the Stretch 1 x 2 60 Hz list"},
        {3, "set/id", "9", "id", "not a valid value"},
        {3, "reset", "sideways", "", "hard or soft"},
        {3, "pattern", "blue", "", "test, rgbw or off"},
        {3, "identify", "-1", "", "seconds"},
        {3, "load", R"({"mode": 7})", "", "not a valid preset"},
        {3, "load", R"({"mode": "Clone", "volume": 3})", "", "unknown key"},
        {3, "check", "", "", "not valid JSON"},
        {7, "set", R"({"h_bezel": 0})", "", "no box is known on COM7"},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leaf + " " + c.payload);
        const json result = Command(c.com, c.leaf, c.payload);
        ASSERT_TRUE(result.is_object());
        EXPECT_FALSE(result["ok"].get<bool>()) << result;
        const json& error = result["error"];
        if (!c.key.empty()) {
            EXPECT_EQ(error["key"], c.key) << result;
        }
        EXPECT_NE(error.dump().find(c.cause), std::string::npos) << result;
        EXPECT_TRUE(com3->writes.empty()) << result;
        EXPECT_TRUE(ports.openAttempts.empty()) << result;
    }
    EXPECT_EQ(broker.retained[Topic(3, "status")], "online") << "bad input is not a box gone";
}

TEST_F(ServiceTest, ResetPatternLoadAndCheckRunAsZentilectlDoes)
{
    Start();
    json r = Command(3, "pattern", "rgbw");
    EXPECT_TRUE(r["ok"].get<bool>()) << r;
    ASSERT_EQ(Requests(*com3).size(), 3u);
    EXPECT_EQ(Requests(*com3)[1].first, BoxProtocol::kRgbwOn);
    EXPECT_TRUE(first.RgbwOn());
    EXPECT_TRUE(Command(3, "pattern", "off")["ok"].get<bool>());
    EXPECT_FALSE(first.RgbwOn());

    const std::string preset =
        R"({"mode": "Stretch 1 x 4", "clock_sync": "OFF", "h_limit": 100, "h_bezel": 30,
                                   "id": 6, "firmware": 1, "com": 9})";
    r = Command(3, "check", preset);
    EXPECT_TRUE(r["ok"].get<bool>()) << r;
    EXPECT_FALSE(r["check"]["matches"].get<bool>());
    EXPECT_EQ(r["check"]["differences"]["mode"]["preset"], "Stretch 1 x 4");
    EXPECT_EQ(Requests(*com3), (std::vector<Request>{kQuery})) << "check only queries";

    r = Command(3, "load", preset);
    EXPECT_TRUE(r["ok"].get<bool>()) << r;
    EXPECT_EQ(Command(3, "check", preset)["check"]["matches"], true);
    EXPECT_EQ(first.Id(), 1) << "a preset keeps the box's ID";

    r = Command(3, "reset", "soft");
    EXPECT_TRUE(r["ok"].get<bool>()) << r;
    EXPECT_EQ(json::parse(broker.retained[Topic(3, "state")])["mode"], "Stretch 1 x 2");
}

TEST_F(ServiceTest, IdentifyShowsThePatternForItsSecondsWhileOtherCommandsRun)
{
    Start();
    EXPECT_TRUE(Command(3, "identify", "2").is_null()) << "the result comes when the pattern goes off";
    EXPECT_TRUE(first.PatternOn());
    EXPECT_TRUE(Command(5, "set/h_limit", "100")["ok"].get<bool>());
    Advance(2);
    EXPECT_FALSE(first.PatternOn());
    EXPECT_TRUE(json::parse(broker.Last(Topic(3, "result")))["ok"].get<bool>());
    EXPECT_EQ(Command(3, "identify", "")["ok"], nullptr) << "3 s by default";
    Advance(3);
    EXPECT_FALSE(first.PatternOn());
}

TEST_F(ServiceTest, APortAnotherProgramHoldsIsBusyAndAPulledBoxIsOffline)
{
    Start();
    ports.refusals[3] = SerialOpenError::Busy;
    Advance(config.pollSeconds);
    EXPECT_EQ(broker.retained[Topic(3, "status")], "busy");
    json r = Command(3, "set/h_limit", "100");
    EXPECT_FALSE(r["ok"].get<bool>());
    EXPECT_EQ(r["error"]["failure"], "busy");
    ports.refusals.clear();
    Advance(config.pollSeconds);
    EXPECT_EQ(broker.retained[Topic(3, "status")], "online");

    // Pulled during a command: the request fails with the port's cause.
    com3->HangUpIn(0);
    r = Command(3, "set/h_limit", "100");
    EXPECT_FALSE(r["ok"].get<bool>());
    EXPECT_NE(r["error"]["cause"].get<std::string>().find("hung up"), std::string::npos) << r;
    EXPECT_EQ(broker.retained[Topic(3, "status")], "offline");
    EXPECT_FALSE(broker.retained[Topic(3, "state")].empty()) << "the state topic is kept";
    EXPECT_EQ(broker.retained[Topic(5, "status")], "online");
    EXPECT_TRUE(Command(5, "set/h_limit", "100")["ok"].get<bool>());

    // Gone for good: the port vanishes; a command names it and sends nothing.
    ports.lines.erase(3);
    r = Command(3, "set/h_limit", "100");
    EXPECT_EQ(r["error"]["failure"], "missing") << r;
}

TEST_F(ServiceTest, APortThatAppearsOrVanishesIsLookedAtWithinTheWatch)
{
    Start();
    daemon->WatchPorts([this](int com) { return ports.lines.count(com) > 0; });
    daemon->RunDue();
    FakeBox third;
    third.config.id = 3;
    third.Attach(*ports.Add(7));
    Advance(Daemon::kPortWatchMs / 1000.0);
    EXPECT_EQ(broker.retained[Topic(7, "status")], "online") << "found before the next rescan";
    ports.lines.erase(5);
    Advance(Daemon::kPortWatchMs / 1000.0);
    EXPECT_EQ(broker.retained[Topic(5, "status")], "offline");
    EXPECT_EQ(broker.retained[Topic(3, "status")], "online");
}

TEST_F(ServiceTest, APollPublishesWhatChangedBesideItAndTheDriftFromItsPreset)
{
    config.presets[3] = R"({"mode": "Stretch 1 x 2", "h_limit": 50})";
    Start();
    EXPECT_TRUE(json::parse(broker.retained[Topic(3, "drift")])["matches"].get<bool>());
    const size_t states = broker.All(Topic(3, "state")).size();

    Ctl({"set", "--com", "3", "--h-limit", "150"});  // someone at the PC
    Advance(config.pollSeconds);
    EXPECT_EQ(broker.All(Topic(3, "state")).size(), states + 1);
    EXPECT_EQ(json::parse(broker.retained[Topic(3, "state")])["h_limit"], 150);
    const json drift = json::parse(broker.retained[Topic(3, "drift")]);
    EXPECT_FALSE(drift["matches"].get<bool>());
    EXPECT_EQ(drift["differences"]["h_limit"]["box"], 150);
    EXPECT_EQ(broker.retained.count(Topic(5, "drift")), 0u);

    Advance(config.pollSeconds);
    EXPECT_EQ(broker.All(Topic(3, "state")).size(), states + 1)
        << "an unchanged state is not published again";
}

TEST_F(ServiceTest, ABrokerThatWasGoneGetsTheCurrentStateOnItsReturn)
{
    Start();
    broker.up = false;
    daemon->OnDisconnected("lost the connection to the broker: the connection was lost");
    Ctl({"set", "--com", "5", "--h-limit", "200"});
    Advance(config.pollSeconds);  // polling goes on
    broker.up = true;
    broker.retained.clear();
    daemon->OnConnected();
    EXPECT_EQ(broker.retained["zentile/pc1/status"], "online");
    EXPECT_EQ(json::parse(broker.retained[Topic(5, "state")])["h_limit"], 200);
    EXPECT_EQ(broker.retained[Topic(3, "status")], "online");
}

TEST_F(ServiceTest, ShutdownSwitchesARunningIdentifyOffAndSaysTheNodeIsOffline)
{
    Start();
    Command(3, "identify", "60");
    daemon->Shutdown();
    EXPECT_FALSE(first.PatternOn());
    EXPECT_EQ(broker.retained["zentile/pc1/status"], "offline");
}

}  // namespace
