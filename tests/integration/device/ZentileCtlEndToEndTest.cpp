#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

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
    EXPECT_NE(
        r.err.find("discovery stopped at COM2: no box answered (no answer within 20 s); COM3 to COM14 were "
                   "not searched"),
        std::string::npos)
        << r.err;
    EXPECT_GE(seconds, 20.0);
    EXPECT_LT(seconds, 30.0);
}

namespace {
// The requests a trace says went out ("COM5 tx 00 54 ..." lines), as
// "COM5 <bytes without blanks>".
std::vector<std::string> TracedRequests(const std::string& trace)
{
    std::vector<std::string> out;
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string stamp, com, direction;
        words >> stamp >> com >> direction;
        if (direction != "tx")
            continue;
        std::string bytes, hex;
        while (words >> hex && hex.size() == 2)
            bytes += hex;
        out.push_back(com + " " + bytes);
    }
    return out;
}

// The requests the simulator logged ("COM5 settings code=0 value=2 bytes=...").
std::vector<std::string> LoggedRequests(const std::string& log)
{
    std::vector<std::string> out;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        const size_t bytes = line.find(" bytes=");
        if (line.rfind("COM", 0) != 0 || bytes == std::string::npos)
            continue;
        const std::string hex = line.substr(bytes + 7, line.find(' ', bytes + 7) - bytes - 7);
        out.push_back(line.substr(0, line.find(' ')) + " " + hex);
    }
    return out;
}
}  // namespace

TEST(ZentileCtlEndToEnd, TheTraceHoldsExactlyThePacketsTheBoxesReceived)
{
    Simulator sim({"com=3,fw=30,id=1", "com=5,fw=31,id=2"});
    ASSERT_TRUE(sim.Ready()) << sim.Log();
    const std::string trace = sim.Dir() + "/trace.txt";
    RunResult set = Ctl(sim, {"set", "--all", "--mode", "clone", "--trace", trace});
    ASSERT_EQ(set.status, 0) << set.err;
    const std::string text = ReadAll(trace);
    const std::vector<std::string> sent = TracedRequests(text);
    EXPECT_GE(sent.size(), 8u) << text;
    // The simulator logs each request once it has it whole: give it a moment.
    std::vector<std::string> logged;
    for (int i = 0; i < 100 && (logged = LoggedRequests(sim.Log())).size() < sent.size(); ++i)
        usleep(10000);
    EXPECT_EQ(sent, logged) << text << "\n" << sim.Log();
    EXPECT_NE(text.find("COM3 open\n"), std::string::npos) << text;
    EXPECT_NE(text.find("COM5 close\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  answer to apply-end\n"), std::string::npos) << text;

    // The variable does the same; a second run appends.
    setenv("ZENTILE_TRACE", trace.c_str(), 1);
    RunResult show = Ctl(sim, {"show", "--com", "5"});
    unsetenv("ZENTILE_TRACE");
    ASSERT_EQ(show.status, 0) << show.err;
    EXPECT_EQ(ReadAll(trace).rfind(text, 0), 0u);
    EXPECT_EQ(TracedRequests(ReadAll(trace)).size(), sent.size() + 1);
}

TEST(ZentileCtlEndToEnd, AnUnwritableTraceOnlyWarns)
{
    Simulator sim({"com=3"});
    ASSERT_TRUE(sim.Ready()) << sim.Log();
    RunResult r = Ctl(sim, {"show", "--com", "3", "--trace", sim.Dir() + "/no/such/folder/trace.txt"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("COM3: box ID 1"), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "zentilectl: cannot write the wire trace to " + sim.Dir() +
                         "/no/such/folder/trace.txt: No such file or directory; going on without it\n");
}

// A box pulled while zentilectl waits for its answer: the line says so, the
// JSON says so in fields.
TEST(ZentileCtlEndToEnd, APortThatHangsUpMidWaitIsReportedWithItsCause)
{
    Simulator sim({"com=3,fault=noanswer"});
    ASSERT_TRUE(sim.Ready()) << sim.Log();
    std::thread pull([&sim] {
        usleep(500000);
        sim.Stop();
    });
    RunResult r = Ctl(sim, {"show", "--com", "3", "--json"}, 30);
    pull.join();
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "zentilectl: COM3: query: the port hung up (the box or its cable was removed)\n");
    EXPECT_NE(r.out.find(R"("failure": "port-failed")"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(R"("outcome": "hung-up")"), std::string::npos) << r.out;
}
