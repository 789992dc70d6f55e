// zentiled as it runs: a private Mosquitto on a free loopback port, two
// simulated boxes and the daemon, started once for the suite; the topics read
// and written with mosquitto_sub and mosquitto_pub.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "tests/support/PrivateMosquitto.h"
#include "tests/support/SimulatorFixture.h"

namespace {

using nlohmann::json;

class ZentiledEndToEnd : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // COM3 and COM5 hold the same box, so that their requests compare
        // byte for byte.
        sim = new Simulator({"com=3,fw=30,id=1", "com=5,fw=30,id=1"});
        broker = new PrivateMosquitto(Dir());
        port = broker->Port();
        daemon = new ChildProcess({ZENTILED_PATH, "--broker", broker->Url(), "--node", "it", "--poll", "60",
                                   "--rescan", "60", "--trace", Dir() + "/daemon.trace"},
                                  Dir() + "/zentiled.log");
        // Ready once it has published both boxes.
        for (int com : {3, 5})
            Retained(Topic(com, "status"), 30);
    }
    static void TearDownTestSuite()
    {
        delete daemon;
        delete broker;
        delete sim;
    }
    static std::string Dir() { return sim->Dir(); }
    static std::string Topic(int com, const std::string& leaf)
    {
        return "zentile/it/COM" + std::to_string(com) + "/" + leaf;
    }

    // The retained payload of topic (waiting up to seconds for it).
    static std::string Retained(const std::string& topic, int seconds = 15)
    {
        RunResult r = RunProgram({"/usr/bin/mosquitto_sub", "-h", "127.0.0.1", "-p", std::to_string(port),
                                  "-t", topic, "-C", "1", "-W", std::to_string(seconds)},
                                 Dir(), seconds + 5);
        return r.out.empty() ? std::string() : r.out.substr(0, r.out.size() - 1);
    }
    // Publishes a command and returns its result.
    static json Command(int com, const std::string& leaf, const std::string& payload)
    {
        const std::string out = Dir() + "/result.out";
        std::remove(out.c_str());
        ChildProcess sub({"/usr/bin/mosquitto_sub", "-h", "127.0.0.1", "-p", std::to_string(port), "-t",
                          Topic(com, "result"), "-C", "1", "-W", "30"},
                         out);
        usleep(300000);  // subscribed before the command goes
        RunProgram({"/usr/bin/mosquitto_pub", "-h", "127.0.0.1", "-p", std::to_string(port), "-t",
                    Topic(com, leaf), "-m", payload},
                   Dir(), 10);
        for (int i = 0; i < 300 && ReadAll(out).empty(); ++i)
            usleep(100000);
        const std::string text = ReadAll(out);
        return text.empty() ? json() : json::parse(text, nullptr, false);
    }
    static RunResult Ctl(std::vector<std::string> args)
    {
        args.insert(args.begin(), ZENTILECTL_PATH);
        return RunProgram(args, Dir(), 60);
    }
    // The requests of the last time port com was opened, from a wire trace:
    // each "tx" line without its time and port.
    static std::vector<std::string> LastRequests(const std::string& trace, int com)
    {
        std::istringstream in(ReadAll(trace));
        const std::string name = " COM" + std::to_string(com) + " ";
        std::vector<std::string> block;
        std::string line;
        while (std::getline(in, line)) {
            const size_t at = line.find(name);
            if (at == std::string::npos)
                continue;
            const std::string what = line.substr(at + name.size());
            if (what == "open")
                block.clear();
            else if (what.rfind("tx ", 0) == 0)
                block.push_back(what);
        }
        return block;
    }

    static inline Simulator* sim = nullptr;
    static inline PrivateMosquitto* broker = nullptr;
    static inline ChildProcess* daemon = nullptr;
    static inline int port = 0;
};

TEST_F(ZentiledEndToEnd, TheRetainedStateIsWhatZentilectlShows)
{
    ASSERT_TRUE(sim->Ready()) << sim->Log();
    EXPECT_EQ(Retained("zentile/it/status"), "online") << ReadAll(Dir() + "/zentiled.log");
    for (int com : {3, 5}) {
        EXPECT_EQ(Retained(Topic(com, "status")), "online");
        const std::string state = Retained(Topic(com, "state"));
        RunResult show = Ctl({"show", "--com", std::to_string(com), "--json"});
        EXPECT_EQ(state + "\n", show.out) << show.err;
    }
    EXPECT_FALSE(Retained("homeassistant/select/zentile_it_COM3/mode/config").empty());
}

TEST_F(ZentiledEndToEnd, ASetOverMqttPutsOnTheWireWhatZentilectlSetPuts)
{
    RunResult set =
        Ctl({"set", "--com", "3", "--clock-sync", "OFF", "--h-bezel", "12", "--trace", Dir() + "/ctl.trace"});
    ASSERT_EQ(set.status, 0) << set.err;
    const json result = Command(5, "set", R"({"clock_sync": "OFF", "h_bezel": 12, "request": "it-1"})");
    ASSERT_TRUE(result.is_object()) << ReadAll(Dir() + "/zentiled.log");
    EXPECT_TRUE(result["ok"].get<bool>()) << result;
    EXPECT_EQ(result["request"], "it-1");
    const std::vector<std::string> ctl = LastRequests(Dir() + "/ctl.trace", 3);
    EXPECT_GE(ctl.size(), 3u);
    EXPECT_EQ(LastRequests(Dir() + "/daemon.trace", 5), ctl);
    EXPECT_EQ(json::parse(Retained(Topic(5, "state")))["h_bezel"], 12);
}

TEST_F(ZentiledEndToEnd, RefusedAndMalformedCommandsFailAndReachNoBox)
{
    const size_t requests = sim->Log().size();
    json r = Command(3, "set/h_bezel", "200");
    EXPECT_FALSE(r["ok"].get<bool>()) << r;
    EXPECT_EQ(r["error"]["key"], "h_bezel");
    r = Command(3, "load", "{\"mode\": ");
    EXPECT_FALSE(r["ok"].get<bool>()) << r;
    EXPECT_EQ(r["error"]["step"], "payload");
    r = Command(9, "reset", "soft");
    EXPECT_NE(r["error"]["cause"].get<std::string>().find("no box is known on COM9"), std::string::npos) << r;
    EXPECT_EQ(sim->Log().size(), requests) << "the boxes saw nothing: " << sim->Log().substr(requests);
}

TEST_F(ZentiledEndToEnd, APortAnotherProgramHoldsIsBusy)
{
    {
        PortHolder holder(Dir() + "/COM3");
        const json r = Command(3, "pattern", "test");
        EXPECT_FALSE(r["ok"].get<bool>()) << r;
        EXPECT_EQ(r["error"]["failure"], "busy") << r;
        EXPECT_EQ(Retained(Topic(3, "status")), "busy");
    }
    EXPECT_TRUE(Command(3, "pattern", "off")["ok"].get<bool>());
    EXPECT_EQ(Retained(Topic(3, "status")), "online");
}

TEST_F(ZentiledEndToEnd, AfterABrokerRestartTheStateIsBack)
{
    const std::string state = Retained(Topic(5, "state"));
    ASSERT_FALSE(state.empty());
    broker->Stop();  // its retained messages go with it
    broker->Start();
    EXPECT_EQ(Retained(Topic(5, "state"), 40), state) << ReadAll(Dir() + "/zentiled.log");
    EXPECT_EQ(Retained("zentile/it/status"), "online");
    EXPECT_TRUE(Command(5, "pattern", "off")["ok"].get<bool>());
}

TEST_F(ZentiledEndToEnd, ZZStopsOnSigtermAndSaysTheNodeIsOffline)
{
    EXPECT_EQ(daemon->Stop(), 0);
    EXPECT_EQ(Retained("zentile/it/status"), "offline");
}

}  // namespace
