// zentilectl against simulated boxes on pseudo-terminals: configuring a box
// and diagnosing the ports, as a user runs it.
#include <gtest/gtest.h>

#include "tests/support/SimulatorFixture.h"

namespace {

// Puts the zentilectl path first, then passes the simulator's folder and the time limit to
// RunProgram.
RunResult Ctl(const Simulator& sim, std::vector<std::string> args, int timeoutSeconds = 60)
{
    args.insert(args.begin(), ZENTILECTL_PATH);
    return RunProgram(args, sim.Dir(), timeoutSeconds);
}

TEST(ZentileCtlConfigureEndToEnd, SetDumpAndLoadReachTheBoxes)
{
    Simulator sim({"com=3,fw=30,id=1", "com=5,fw=31,id=2"});
    ASSERT_TRUE(sim.Ready()) << sim.Log();

    // Each option given here must come back in the JSON record, with the DP1 text turned into its
    // index.
    RunResult set = Ctl(sim, {"set", "--com", "3", "--mode", "2x2", "--clock-sync", "OFF", "--dp1",
                              "3840 x 2160", "--h-bezel", "30", "--v-bezel", "12", "--json"});
    ASSERT_EQ(set.status, 0) << set.err;
    EXPECT_NE(set.out.find("\"mode\": \"Stretch 2 x 2\", \"clock_sync\": \"OFF\""), std::string::npos)
        << set.out;
    EXPECT_NE(set.out.find("\"dp1\": {\"index\": 12, \"text\": \"3840 x 2160\"}"), std::string::npos)
        << set.out;
    EXPECT_NE(set.out.find("\"h_bezel\": 30, \"v_bezel\": 12"), std::string::npos) << set.out;

    // The preset dumped from COM3 is loaded onto COM5. The load output must show COM3's bezels
    // together with COM5's own firmware 31 and ID 2.
    const std::string preset = sim.Dir() + "/wall.json";
    ASSERT_EQ(Ctl(sim, {"dump", "--com", "3", "--output", preset}).status, 0);
    RunResult load = Ctl(sim, {"load", "--com", "5", preset, "--json"});
    ASSERT_EQ(load.status, 0) << load.err;
    EXPECT_NE(load.out.find("\"h_bezel\": 30, \"v_bezel\": 12, \"firmware\": 31, \"id\": 2"),
              std::string::npos)
        << load.out;

    // The simulator saw the window's sequence: query, settings, apply-end, query.
    const std::string log = sim.Log();
    // Log positions give the order, so the settings request must come before apply-end on COM5.
    const size_t settings = log.find("COM5 settings code=0");
    const size_t applyEnd = log.find("COM5 apply-end code=100");
    ASSERT_NE(settings, std::string::npos) << log;
    EXPECT_LT(settings, applyEnd);
    EXPECT_EQ(log.find("COM5 set-id"), std::string::npos) << "a preset never changes a box's ID";

    RunResult reset = Ctl(sim, {"reset", "--com", "5", "--soft", "--json"});
    ASSERT_EQ(reset.status, 0) << reset.err;
    EXPECT_NE(reset.out.find("\"mode\": \"Stretch 1 x 2\""), std::string::npos) << reset.out;
    EXPECT_NE(reset.out.find("\"id\": 2"), std::string::npos) << reset.out;
}

TEST(ZentileCtlConfigureEndToEnd, DoctorSaysWhatIsOnEachPort)
{
    Simulator sim({"com=3,fw=30,id=1", "com=5,fault=noanswer", "com=6"});
    ASSERT_TRUE(sim.Ready()) << sim.Log();
    // A regular file at COM4 must be reported as not a terminal.
    std::ofstream(sim.Dir() + "/COM4") << "not a serial port\n";
    // COM6 is held by PortHolder during the doctor run; the doctor must report it as busy and name
    // the holding pid.
    PortHolder holder(sim.Dir() + "/COM6");

    RunResult r = Ctl(sim, {"doctor", "--json"}, 30);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string& out = r.out;
    // Cuts out one port's JSON object, from its opening key to the first closing brace. The comma
    // in the key keeps com 1 from matching com 14, and an absent port gives an empty string, so
    // the finds fail and print it.
    auto port = [&](int com) {
        const std::string key = "{\"com\": " + std::to_string(com) + ",";
        const size_t at = out.find(key);
        return at == std::string::npos ? std::string() : out.substr(at, out.find('}', at) - at);
    };
    EXPECT_NE(port(3).find("\"status\": \"box\""), std::string::npos) << port(3);
    EXPECT_NE(port(3).find("\"firmware\": 30, \"id\": 1"), std::string::npos) << port(3);
    // COM1 and COM14 have no links, yet both must still be listed; COM14's path is checked as
    // well.
    EXPECT_NE(port(1).find("\"status\": \"missing\""), std::string::npos) << port(1);
    EXPECT_NE(port(4).find("\"status\": \"not-a-tty\""), std::string::npos) << port(4);
    EXPECT_NE(port(5).find("\"status\": \"silent\""), std::string::npos) << port(5);
    EXPECT_NE(port(6).find("\"status\": \"busy\""), std::string::npos) << port(6);
    EXPECT_NE(port(6).find("(pid "), std::string::npos) << "names the process holding it: " << port(6);
    EXPECT_NE(port(14).find("\"path\": \"" + sim.Dir() + "/COM14\""), std::string::npos) << port(14);
    EXPECT_NE(out.find("\"modem_manager\": {\"running\": "), std::string::npos) << out;

    RunResult text = Ctl(sim, {"doctor"}, 30);
    // Only COM3 answers: COM5 is silent and COM6 busy.
    EXPECT_NE(text.out.find("1 box answered"), std::string::npos) << text.out;
}

}  // namespace
