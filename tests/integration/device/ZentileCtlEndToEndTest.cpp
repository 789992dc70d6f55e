#include <gtest/gtest.h>

#include "tests/support/SimulatorFixture.h"

namespace {
RunResult Ctl(const Simulator& sim, std::vector<std::string> args, int timeoutSeconds = 60)
{
    args.insert(args.begin(), ZENTILECTL_PATH);
    return RunProgram(args, sim.Dir(), timeoutSeconds);
}
}  // namespace

TEST(ZentileCtlEndToEnd, ListsAndShowsSimulatedBoxes)
{
    Simulator sim({"com=3,fw=30,id=1", "com=5,fw=31,id=2"});
    ASSERT_TRUE(sim.Ready()) << sim.Log();

    RunResult list = Ctl(sim, {"list", "--json"});
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(list.out,
              "[{\"slot\": 0, \"com\": 3, \"firmware\": 30, \"id\": 1}, "
              "{\"slot\": 1, \"com\": 5, \"firmware\": 31, \"id\": 2}]\n");

    RunResult show = Ctl(sim, {"show", "--com", "5", "--json"});
    EXPECT_EQ(show.status, 0) << show.err;
    EXPECT_NE(show.out.find("\"mode\": \"Stretch 1 x 2\""), std::string::npos) << show.out;
    EXPECT_NE(show.out.find("\"firmware\": 31, \"id\": 2"), std::string::npos) << show.out;
}

TEST(ZentileCtlEndToEnd, FaultyBoxesAreReportedWithTheirPort)
{
    Simulator sim({"com=1,fault=wrongecho", "com=2,fault=noend", "com=3,fault=resync", "com=4"});
    ASSERT_TRUE(sim.Ready()) << sim.Log();
    struct Case {
        const char* com;
        const char* message;
    } cases[] = {
        {"1", "zentilectl: COM1 answered with the wrong code\n"},
        {"2", "zentilectl: COM2 answered without the end marker 0xAA\n"},
        {"3", "zentilectl: COM3 asked for a resync\n"},
        {"9", "zentilectl: COM9 does not exist"},
    };
    for (const Case& c : cases) {
        RunResult r = Ctl(sim, {"show", "--com", c.com});
        EXPECT_EQ(r.status, 1) << c.com;
        EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
    }
    // The port held by another program is skipped by the search and reported by show.
    RunResult busy;
    {
        PortHolder holder(sim.Dir() + "/COM4");
        busy = Ctl(sim, {"show", "--com", "4"});
    }
    EXPECT_EQ(busy.status, 1);
    EXPECT_NE(busy.err.find("COM4 is in use by another program"), std::string::npos) << busy.err;
}

// Takes the full 20-second answer wait in real time.
TEST(ZentileCtlEndToEnd, ASilentPortEndsTheSearch)
{
    Simulator sim({"com=2,fault=noanswer", "com=4"});
    ASSERT_TRUE(sim.Ready()) << sim.Log();
    const auto t0 = std::chrono::steady_clock::now();
    RunResult r = Ctl(sim, {"list"}, 40);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("COM2 opened but no answer within 20 s"), std::string::npos) << r.err;
    EXPECT_GE(seconds, 20.0);
    EXPECT_LT(seconds, 30.0);
}
