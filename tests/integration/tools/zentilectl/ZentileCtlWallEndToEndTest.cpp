// zentilectl identify and check against simulated boxes on pseudo-terminals,
// as a user at a wall runs them: the patterns the boxes really showed, the
// Ctrl-C of a real process, and a check before and after a change.
#include <gtest/gtest.h>

#include "tests/support/SimulatorFixture.h"

namespace {

// Puts the zentilectl path in front of the arguments and runs it from the simulator's folder,
// giving up after timeoutSeconds.
RunResult Ctl(const Simulator& sim, std::vector<std::string> args, int timeoutSeconds = 60)
{
    args.insert(args.begin(), ZENTILECTL_PATH);
    return RunProgram(args, sim.Dir(), timeoutSeconds);
}

// The simulator's log lines that name a pattern command, in order.
std::vector<std::string> PatternLines(const std::string& log)
{
    // Each kept line is cut before " code=", so a line "COM3 pattern-on code=…" becomes "COM3
    // pattern-on"; a line without " code=" stays whole.
    std::vector<std::string> lines;
    std::istringstream in(log);
    std::string line;
    while (std::getline(in, line))
        if (line.find(" pattern-o") != std::string::npos)
            lines.push_back(line.substr(0, line.find(" code=")));
    return lines;
}

TEST(ZentileCtlWallEndToEnd, IdentifyLightsEachBoxInTurnAndCheckFindsADrift)
{
    // Two boxes, on COM3 and COM5, with different firmware, so each identify line and each
    // difference names its own box.
    Simulator sim({"com=3,fw=30,id=1", "com=5,fw=31,id=2"});
    ASSERT_TRUE(sim.Ready()) << sim.Log();

    RunResult identify = Ctl(sim, {"identify", "--all", "--seconds", "0.2"});
    ASSERT_EQ(identify.status, 0) << identify.err;
    EXPECT_EQ(identify.out, "COM3 (ID 1): test pattern\nCOM5 (ID 2): test pattern\n");
    EXPECT_EQ(PatternLines(sim.Log()), (std::vector<std::string>{"COM3 pattern-on", "COM3 pattern-off",
                                                                 "COM5 pattern-on", "COM5 pattern-off"}));

    // The preset is dumped from COM3 alone, yet check --all compares both boxes against it and
    // expects them to match.
    const std::string preset = sim.Dir() + "/wall.json";
    ASSERT_EQ(Ctl(sim, {"dump", "--com", "3", "--output", preset}).status, 0);
    RunResult same = Ctl(sim, {"check", "--all", preset});
    EXPECT_EQ(same.status, 0) << same.out << same.err;
    // Setting COM5's h-limit to 100 against the preset's 50 makes check end with status 3 and list
    // that difference in its JSON.
    ASSERT_EQ(Ctl(sim, {"set", "--com", "5", "--h-limit", "100"}).status, 0);
    RunResult drift = Ctl(sim, {"check", "--all", preset, "--json"});
    EXPECT_EQ(drift.status, 3) << drift.err;
    EXPECT_NE(drift.out.find("{\"com\": 5, \"id\": 2, \"matches\": false, \"differences\": {\"h_limit\": "
                             "{\"box\": 100, \"preset\": 50}}}"),
              std::string::npos)
        << drift.out;
}

TEST(ZentileCtlWallEndToEnd, CtrlCDuringIdentifyStillSwitchesThePatternOff)
{
    Simulator sim({"com=3,fw=30,id=1", "com=5,fw=30,id=2"});
    ASSERT_TRUE(sim.Ready()) << sim.Log();
    const std::string outPath = sim.Dir() + "/identify.out";
    // 60 seconds keeps the first box's pattern on long enough for the interrupt to land while it
    // shows.
    std::vector<std::string> argv = {ZENTILECTL_PATH, "identify", "--all", "--seconds", "60"};
    std::vector<char*> args;
    for (auto& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard output goes to a file so the test can see when identify has lit the first box.
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);

    // Waits up to 10 s, in 10 ms steps, for that first line.
    for (int i = 0; i < 1000 && ReadAll(outPath).empty(); ++i)
        usleep(10000);
    EXPECT_EQ(ReadAll(outPath), "COM3 (ID 1): test pattern\n");
    // SIGINT is what Ctrl-C sends to the process.
    kill(pid, SIGINT);
    int status = 0;
    // Up to 10 s to end; after that it is killed and the test fails.
    for (int i = 0; i < 1000 && waitpid(pid, &status, WNOHANG) == 0; ++i)
        usleep(10000);
    if (waitpid(pid, &status, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "identify did not end after Ctrl-C";
    }
    ASSERT_TRUE(WIFEXITED(status));
    // 130 is 128 plus SIGINT's number 2; the log must show COM3 switched off and COM5 never lit.
    EXPECT_EQ(WEXITSTATUS(status), 130);
    EXPECT_EQ(PatternLines(sim.Log()), (std::vector<std::string>{"COM3 pattern-on", "COM3 pattern-off"}));
}

}  // namespace
