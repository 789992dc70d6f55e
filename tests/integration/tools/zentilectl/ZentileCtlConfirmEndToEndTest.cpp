// --confirm and wall files as real processes against simulated boxes: the
// answer typed on a pseudo-terminal, a hang-up of the command with its
// watchdog putting the box back at the deadline, a box pulled while the
// user thinks, and a wall whose boxes swapped ports.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <climits>

#include "tests/support/SimulatorFixture.h"

namespace {

// Puts the zentilectl path first, then passes the simulator's folder and the time limit to
// RunProgram.
RunResult Ctl(const Simulator& sim, std::vector<std::string> args, int timeoutSeconds = 60)
{
    args.insert(args.begin(), ZENTILECTL_PATH);
    return RunProgram(args, sim.Dir(), timeoutSeconds);
}

// The raw record a box answers now.
std::string Raw(const Simulator& sim, int com)
{
    const RunResult r = Ctl(sim, {"show", "--com", std::to_string(com), "--json"});
    const size_t at = r.out.find("\"raw\": \"");
    // The 32 characters after the key are the 16-byte record in hex. Without the key the result is
    // a message with stderr, so a failed comparison shows why.
    return at == std::string::npos ? "no answer: " + r.err : r.out.substr(at + 8, 32);
}

// The watchdogs of this build's zentilectl that are running.
std::vector<pid_t> Watchdogs()
{
    char self[PATH_MAX];
    // When realpath fails, the unresolved path is used.
    const std::string ours = realpath(ZENTILECTL_PATH, self) ? self : ZENTILECTL_PATH;
    std::vector<pid_t> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        // Only the numeric /proc entries are processes.
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::error_code ec;
        // A process that ended or cannot be inspected sets ec and is skipped; only this build's
        // binary with confirm-watchdog in its command line counts.
        const std::string exe = std::filesystem::read_symlink(entry.path() / "exe", ec).string();
        if (!ec && exe == ours &&
            ReadAll(entry.path() / "cmdline").find("confirm-watchdog") != std::string::npos)
            found.push_back(pid_t(std::stoi(name)));
    }
    return found;
}

// zentilectl with a pseudo-terminal as its standard input, as a user in a
// shell runs it.
class TerminalRun {
public:
    // Opens a pseudo-terminal pair and spawns zentilectl with the slave as stdin, stdout in
    // confirm.out and stderr in confirm.err in the simulator folder; bytes written to the master
    // arrive as typed input.
    TerminalRun(const Simulator& sim, std::vector<std::string> argv) : errPath_(sim.Dir() + "/confirm.err")
    {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        grantpt(master_);
        unlockpt(master_);
        const std::string slave = ptsname(master_);
        argv.insert(argv.begin(), ZENTILECTL_PATH);
        std::vector<char*> args;
        for (auto& a : argv)
            args.push_back(a.data());
        args.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, slave.c_str(), O_RDWR, 0);
        posix_spawn_file_actions_addopen(&actions, 1, (sim.Dir() + "/confirm.out").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // If the spawn fails, pid_ stays -1 and WaitForQuestion returns false at once.
        if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~TerminalRun()
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(master_);
    }
    // Waits (at most 20 s) for the question; false when it does not come.
    bool WaitForQuestion()
    {
        // 2000 tries at 10 ms make the 20 s; the question is looked for in the stderr file.
        for (int i = 0; i < 2000 && pid_ > 0; ++i) {
            if (Err().find("Keep these settings?") != std::string::npos)
                return true;
            usleep(10000);
        }
        return false;
    }
    void Type(const std::string& text) { (void)!write(master_, text.data(), text.size()); }
    void Signal(int signal) { kill(pid_, signal); }
    // The exit status (128 + the signal for a signal), -1 when it did not end
    // within 20 s.
    int Wait()
    {
        int status = 0;
        for (int i = 0; i < 2000; ++i) {
            // A signal death is mapped to 128 + the signal, so SIGHUP gives 129.
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            usleep(10000);
        }
        return -1;
    }
    std::string Err() const { return ReadAll(errPath_); }

private:
    std::string errPath_;
    int master_ = -1;
    pid_t pid_ = -1;
};

TEST(ZentileCtlConfirmEndToEnd, EveryWayOutKeepsOrPutsBackAndLeavesNothingRunning)
{
    Simulator sim({"com=3,fw=30,id=1", "com=5,fw=30,id=2"});
    ASSERT_TRUE(sim.Ready()) << sim.Log();
    const std::string before3 = Raw(sim, 3);
    const std::string file = sim.Dir() + "/keep";
    // For each case: the options added after "set", the action taken at the question, the expected
    // exit status, whether the new settings stay, and a text that stderr must contain.
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::function<void(TerminalRun&)> act;
        int status;
        bool kept;
        const char* says;
    } cases[] = {
        {"y", {"--com", "3"}, [](TerminalRun& t) { t.Type("y\n"); }, 0, true, "zentilectl: kept\n"},
        {"nothing", {"--com", "3"}, [](TerminalRun&) {}, 4, false, "(no answer within 2 s)"},
        {"n", {"--com", "3"}, [](TerminalRun& t) { t.Type("n\n"); }, 4, false, "(the answer was 'n')"},
        {"end of input", {"--com", "3"}, [](TerminalRun& t) { t.Type("\x04"); }, 4, false, "(end of input)"},
        {"SIGHUP", {"--com", "3"}, [](TerminalRun& t) { t.Signal(SIGHUP); }, 128 + SIGHUP, false, ""},
        {"box pulled",
         {"--all"},
         [&sim](TerminalRun&) { std::filesystem::remove(sim.Dir() + "/COM5"); },
         1,
         false,
         "zentilectl: could not put back COM5 (ID 2)\n"},
        {"confirm file",
         {"--com", "3", "--confirm-file", file},
         [&file](TerminalRun&) { std::ofstream(file) << "ok\n"; },
         0,
         true,
         "zentilectl: kept\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Case arguments go after "set": the y case runs set --com 3 --h-limit 100 --confirm 2.
        std::vector<std::string> args = {"set", "--h-limit", "100", "--confirm", "2"};
        args.insert(args.begin() + 1, c.args.begin(), c.args.end());
        TerminalRun run(sim, args);
        ASSERT_TRUE(run.WaitForQuestion()) << run.Err();
        ASSERT_EQ(Watchdogs().size(), 1u) << "one watchdog holds the earlier settings";
        c.act(run);
        EXPECT_EQ(run.Wait(), c.status) << run.Err();
        EXPECT_NE(run.Err().find(c.says), std::string::npos) << run.Err();
        // The command itself is killed before any answer, so only the watchdog can restore the
        // box; the test waits up to 6 s (600 × 10 ms) for it to end.
        if (c.status == 128 + SIGHUP) {
            // The watchdog puts the box back at the deadline and ends.
            for (int i = 0; i < 600 && !Watchdogs().empty(); ++i)
                usleep(10000);
            // The watchdog's messages are expected in the same stderr file as the command's.
            EXPECT_NE(run.Err().find("zentilectl: the command ended before the change was kept: putting the "
                                     "earlier settings back\nzentilectl: put back COM3 (ID 1)\n"),
                      std::string::npos)
                << run.Err();
        }
        EXPECT_TRUE(Watchdogs().empty()) << "nothing is left running";
        // Leftover watchdogs are killed so a failed case does not carry over into the next.
        for (pid_t left : Watchdogs())
            kill(left, SIGKILL);

        // The record matches the earlier one exactly when the change was not kept.
        EXPECT_EQ(Raw(sim, 3) == before3, !c.kept) << "byte for byte as before, or kept";
        if (c.kept) {
            // A kept change is undone with --h-limit 50, and the next line requires that this
            // restores the earlier record exactly, so every case starts from the same state.
            ASSERT_EQ(Ctl(sim, {"set", "--com", "3", "--h-limit", "50"}).status, 0);
        }
        ASSERT_EQ(Raw(sim, 3), before3);
        // Only the confirm-file case creates this file; the others find nothing to remove.
        std::filesystem::remove(file);
    }
}

TEST(ZentileCtlConfirmEndToEnd, AWallFileFindsItsBoxesAfterTheirLinksSwapped)
{
    Simulator sim({"com=3,fw=30,id=1", "com=5,fw=30,id=2"});
    ASSERT_TRUE(sim.Ready()) << sim.Log();
    // COM3 is switched to Clone so the two boxes' records differ and the swap can be detected.
    ASSERT_EQ(Ctl(sim, {"set", "--com", "3", "--mode", "Clone"}).status, 0);
    const std::string box1 = Raw(sim, 3), box2 = Raw(sim, 5);
    const std::string wall = sim.Dir() + "/wall.json";
    ASSERT_EQ(Ctl(sim, {"dump", "--all", "--output", wall}).status, 0);

    // The three renames swap the two links, using COM9 as a temporary name.
    std::filesystem::rename(sim.Dir() + "/COM3", sim.Dir() + "/COM9");
    std::filesystem::rename(sim.Dir() + "/COM5", sim.Dir() + "/COM3");
    std::filesystem::rename(sim.Dir() + "/COM9", sim.Dir() + "/COM5");
    // Both boxes are moved off their dumped settings, so the load must actually change them.
    ASSERT_EQ(Ctl(sim, {"set", "--all", "--mode", "2x2"}).status, 0);

    const RunResult load = Ctl(sim, {"load", "--all", wall});
    EXPECT_EQ(load.status, 0) << load.err;
    // Each box gets back its own record at its new port, and the check output names them by ID.
    EXPECT_EQ(Raw(sim, 5), box1);
    EXPECT_EQ(Raw(sim, 3), box2);
    const RunResult check = Ctl(sim, {"check", "--all", wall});
    EXPECT_EQ(check.status, 0) << check.err;
    EXPECT_EQ(check.out, "COM5 (ID 1): matches " + wall + "\nCOM3 (ID 2): matches " + wall + "\n");
}

}  // namespace
