// zentile-align as a user runs it: on a private X server the size of the
// box's stretched picture, against simulated boxes, driven with xdotool, and
// checked by what the boxes received.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/integration/align/AlignRun.h"
#include "tests/support/PrivateXServer.h"

namespace {

// Stretch 1 x 2 at 60 Hz, clock sync OFF, DP1 and DP2 "3840 x 1080", H limit
// 50, V limit 15, bezels 0: a box whose bezel can be aligned.
constexpr const char* kReadyRecord = "00001e01020000000c0c00320f0000aa";
// The same in Clone.
constexpr const char* kCloneRecord = "00001e01220000000c0c00320f0000aa";

RunResult Tool(const std::string& dir, std::vector<std::string> argv)
{
    return RunProgram(std::move(argv), dir, 20);
}

// Waits until the pattern window (or another of the given name) is mapped;
// its X id, or empty.
std::string WaitForPattern(const std::string& dir, const std::string& name = "Zentile Wall Alignment")
{
    for (int i = 0; i < 300; ++i) {
        RunResult r = Tool(dir, {"/usr/bin/xdotool", "search", "--onlyvisible", "--name", name});
        if (r.status == 0 && !r.out.empty())
            return r.out.substr(0, r.out.find('\n'));
        usleep(50000);
    }
    return {};
}

void Keys(const std::string& dir, const std::string& window, std::vector<std::string> keys)
{
    Tool(dir, {"/usr/bin/xdotool", "windowfocus", "--sync", window});
    for (const std::string& key : keys) {
        Tool(dir, {"/usr/bin/xdotool", "key", key});
        usleep(100000);
    }
}

// The bytes of every apply-end the simulator took, in order ("6454...aa").
std::vector<std::string> ApplyEnds(const std::string& log)
{
    std::vector<std::string> out;
    for (size_t at = log.find("apply-end code=100"); at != std::string::npos;
         at = log.find("apply-end code=100", at + 1)) {
        const size_t bytes = log.find("bytes=", at) + 6;
        out.push_back(log.substr(bytes, 32));
    }
    return out;
}

// Waits until the simulator has taken n apply-ends and the query after the last.
bool WaitForApplyEnds(const Simulator& sim, size_t n)
{
    for (int i = 0; i < 400; ++i) {
        const std::string log = sim.Log();
        const std::vector<std::string> ends = ApplyEnds(log);
        if (ends.size() >= n && log.find("query", log.rfind("apply-end")) != std::string::npos)
            return true;
        usleep(50000);
    }
    return false;
}

std::string ReadyBox()
{
    return std::string("com=3,record=") + kReadyRecord;
}

class AlignOnXvfb : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(x.Ready()) << "Xvfb did not start"; }
    ztest::PrivateXServer x{ztest::XServerOptions{"3840x1080x24", false, false}};
};

TEST_F(AlignOnXvfb, ArrowsApplyEscPutsTheStartRecordBack)
{
    Simulator sim({ReadyBox()});
    ASSERT_TRUE(sim.Ready()) << sim.Log();
    AlignRun align(sim.Dir(), {"--com", "3"});
    const std::string window = WaitForPattern(sim.Dir());
    ASSERT_FALSE(window.empty()) << align.Err();

    // The window covers the monitor, which is the box's 3840 x 1080.
    RunResult geometry = Tool(sim.Dir(), {"/usr/bin/xdotool", "getwindowgeometry", window});
    EXPECT_NE(geometry.out.find("Position: 0,0"), std::string::npos) << geometry.out;
    EXPECT_NE(geometry.out.find("Geometry: 3840x1080"), std::string::npos) << geometry.out;

    Keys(sim.Dir(), window, {"Right", "Right", "Right"});
    ASSERT_TRUE(WaitForApplyEnds(sim, 1)) << sim.Log();
    // Held keys only move the target: the last apply-end carries 3, as the
    // model's plan for `zentilectl set --h-bezel 3` has it, byte for byte.
    for (int i = 0; i < 100 && ApplyEnds(sim.Log()).back().substr(26, 2) != "03"; ++i)
        usleep(50000);
    const std::vector<std::string> ends = ApplyEnds(sim.Log());
    EXPECT_LE(ends.size(), 3u);

    Keys(sim.Dir(), window, {"Escape"});
    EXPECT_EQ(align.Wait(), 0) << align.Err();
    EXPECT_EQ(ApplyEnds(sim.Log()).back(),
              "6454440102000000"
              "0c0c00320f0000aa")
        << sim.Log();

    // With the box back as it was (and its port free again), the tool's plan
    // for the same value.
    RunResult plan = Tool(sim.Dir(), {ZENTILECTL_PATH, "set", "--com", "3", "--h-bezel", "3", "--dry-run"});
    const size_t applyEnd = plan.out.find("apply-end");
    ASSERT_NE(applyEnd, std::string::npos) << plan.out << plan.err;
    std::string planned = plan.out.substr(plan.out.find(':', applyEnd) + 1, 16 * 3);
    std::erase(planned, ' ');
    EXPECT_EQ(ends.back(), planned) << plan.out;
}

// At GTK's scale 2 the monitors and the window are in units of two pixels;
// the pattern still covers the box's 3840 x 1080 device pixels one to one.
TEST_F(AlignOnXvfb, AtScaleTwoThePatternStillCoversTheMonitorsPixels)
{
    Simulator sim({ReadyBox()});
    ASSERT_TRUE(sim.Ready()) << sim.Log();
    setenv("GDK_SCALE", "2", 1);
    RunResult list = Tool(sim.Dir(), {ZENTILE_ALIGN_PATH, "--list-monitors"});
    AlignRun align(sim.Dir(), {"--com", "3"});
    unsetenv("GDK_SCALE");
    EXPECT_NE(list.out.find("0: 3840 x 1080 at 0,0"), std::string::npos) << list.out << list.err;
    const std::string window = WaitForPattern(sim.Dir());
    ASSERT_FALSE(window.empty()) << align.Err();
    RunResult geometry = Tool(sim.Dir(), {"/usr/bin/xdotool", "getwindowgeometry", window});
    EXPECT_NE(geometry.out.find("Position: 0,0"), std::string::npos) << geometry.out;
    EXPECT_NE(geometry.out.find("Geometry: 3840x1080"), std::string::npos) << geometry.out;
    // The lower right quarter holds the pattern too, not a quarter-size one.
    RunResult quarter = Tool(sim.Dir(), {"/usr/bin/import", "-window", "root", "-crop", "1920x540+1920+540",
                                         "-format", "%[max]", "info:"});
    EXPECT_NE(quarter.out, "0") << quarter.out << quarter.err;
    Keys(sim.Dir(), window, {"Escape"});
    EXPECT_EQ(align.Wait(), 0) << align.Err();
}

TEST_F(AlignOnXvfb, EnterKeepsTheValues)
{
    Simulator sim({ReadyBox()});
    ASSERT_TRUE(sim.Ready()) << sim.Log();
    AlignRun align(sim.Dir(), {"--com", "3", "--gap-mm", "2", "--panel-width-mm", "480"});
    const std::string window = WaitForPattern(sim.Dir());
    ASSERT_FALSE(window.empty()) << align.Err();
    ASSERT_TRUE(WaitForApplyEnds(sim, 1)) << sim.Log();  // 2 mm of 480 on 1920 pixels: 8, at once
    Keys(sim.Dir(), window, {"shift+Right"});
    ASSERT_TRUE(WaitForApplyEnds(sim, 2)) << sim.Log();
    Keys(sim.Dir(), window, {"Return"});
    EXPECT_EQ(align.Wait(), 0) << align.Err();
    const std::vector<std::string> ends = ApplyEnds(sim.Log());
    ASSERT_EQ(ends.size(), 2u) << sim.Log();
    EXPECT_EQ(ends[0].substr(26, 2), "08");
    EXPECT_EQ(ends[1].substr(26, 2), "12");  // 18, kept
}

TEST_F(AlignOnXvfb, ADigitChoosesAmongSeveralBoxes)
{
    Simulator sim({ReadyBox(), std::string("com=5,record=") + kReadyRecord});
    ASSERT_TRUE(sim.Ready()) << sim.Log();
    AlignRun align(sim.Dir(), {});
    const std::string list = WaitForPattern(sim.Dir());
    ASSERT_FALSE(list.empty()) << align.Err();
    Keys(sim.Dir(), list, {"2"});
    // The second box is read again, then its pattern replaces the list.
    std::string window;
    for (int i = 0; i < 200 && (window.empty() || window == list); ++i) {
        usleep(50000);
        window = WaitForPattern(sim.Dir());
    }
    ASSERT_NE(window, list) << align.Err();
    Keys(sim.Dir(), window, {"Right"});
    ASSERT_TRUE(WaitForApplyEnds(sim, 1)) << sim.Log();
    Keys(sim.Dir(), window, {"Escape"});
    EXPECT_EQ(align.Wait(), 0) << align.Err();
    const std::string log = sim.Log();
    EXPECT_EQ(log.find("COM3 apply-end"), std::string::npos) << log;
    EXPECT_NE(log.find("COM5 apply-end"), std::string::npos) << log;
}

TEST_F(AlignOnXvfb, SignalsPutTheStartRecordBackAndEndWithTheirStatus)
{
    for (auto [signo, status] : {std::pair{SIGINT, 130}, std::pair{SIGTERM, 143}, std::pair{SIGHUP, 129}}) {
        SCOPED_TRACE(status);
        Simulator sim({ReadyBox()});
        ASSERT_TRUE(sim.Ready()) << sim.Log();
        AlignRun align(sim.Dir(), {"--com", "3"});
        const std::string window = WaitForPattern(sim.Dir());
        ASSERT_FALSE(window.empty()) << align.Err();
        Keys(sim.Dir(), window, {"Right"});
        ASSERT_TRUE(WaitForApplyEnds(sim, 1)) << sim.Log();
        align.Signal(signo);
        EXPECT_EQ(align.Wait(), status) << align.Err();
        const std::vector<std::string> ends = ApplyEnds(sim.Log());
        ASSERT_EQ(ends.size(), 2u) << sim.Log();
        EXPECT_EQ(ends[1].substr(26, 2), "00");
    }
}

TEST_F(AlignOnXvfb, CloneIsRefusedAfterOnlyTheQuery)
{
    Simulator sim({std::string("com=3,record=") + kCloneRecord});
    ASSERT_TRUE(sim.Ready()) << sim.Log();
    AlignRun align(sim.Dir(), {"--com", "3"});
    EXPECT_EQ(align.Wait(), 2);
    EXPECT_EQ(align.Err(),
              "zentile-align: COM3 shows Clone, which has no seam to align; this makes the bezel adjustable: "
              "zentilectl set --com 3 --mode 1x2 (or 1x4, 2x2 as the wall is built)\n");
    const std::string log = sim.Log();
    EXPECT_NE(log.find("COM3 query code=255"), std::string::npos) << log;
    size_t requests = 0;
    for (size_t at = log.find("code="); at != std::string::npos; at = log.find("code=", at + 1))
        ++requests;
    EXPECT_EQ(requests, 1u) << log;
}

TEST_F(AlignOnXvfb, ABoxPulledDuringAnApplyEndsTheRunWithItsCause)
{
    // Slow answers leave time to pull the box while the apply waits.
    Simulator sim({ReadyBox() + ",delay=1500"});
    ASSERT_TRUE(sim.Ready()) << sim.Log();
    AlignRun align(sim.Dir(), {"--com", "3"});
    const std::string window = WaitForPattern(sim.Dir());
    ASSERT_FALSE(window.empty()) << align.Err();
    Keys(sim.Dir(), window, {"Right"});
    for (int i = 0; i < 100 && sim.Log().find("apply-end") == std::string::npos; ++i)
        usleep(20000);
    sim.Stop();
    usleep(300000);
    Keys(sim.Dir(), window, {"Escape"});
    EXPECT_EQ(align.Wait(), 1);
    const std::string err = align.Err();
    EXPECT_NE(err.find("zentile-align: COM3: the end of the apply was not confirmed: "), std::string::npos)
        << err;
    // The port's own cause: a pseudo-terminal whose other end is gone fails
    // its reads, a USB bridge that is pulled hangs up.
    EXPECT_TRUE(err.find("read failed: Input/output error") != std::string::npos ||
                err.find("hung up") != std::string::npos)
        << err;
}

TEST_F(AlignOnXvfb, ASilentBoxNeverHoldsTheWindowOrTheWayOut)
{
    {
        SCOPED_TRACE("silent from the start");
        Simulator sim({ReadyBox() + ",fault=noanswer"});
        ASSERT_TRUE(sim.Ready()) << sim.Log();
        const auto started = std::chrono::steady_clock::now();
        AlignRun align(sim.Dir(), {"--com", "3"});
        const std::string window = WaitForPattern(sim.Dir(), "Zentile Wall: asking COM3");
        ASSERT_FALSE(window.empty()) << align.Err();
        // The question's 20 s are far off: the window came while it waits.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
        Keys(sim.Dir(), window, {"Escape"});
        EXPECT_EQ(align.Wait(5), 1);
        EXPECT_EQ(align.Err(), "zentile-align: COM3: left before the box answered; nothing was sent\n");
    }
    {
        SCOPED_TRACE("silent after the start");
        // The query is answered, the apply's command is not.
        Simulator sim({ReadyBox() + ",fault=noanswer,faultevery=2"});
        ASSERT_TRUE(sim.Ready()) << sim.Log();
        AlignRun align(sim.Dir(), {"--com", "3"});
        const std::string window = WaitForPattern(sim.Dir());
        ASSERT_FALSE(window.empty()) << align.Err();
        Keys(sim.Dir(), window, {"Right"});
        for (int i = 0; i < 100 && sim.Log().find("apply-end") == std::string::npos; ++i)
            usleep(20000);
        Keys(sim.Dir(), window, {"Escape"});
        usleep(1000000);  // a second press, not the first one repeating
        Keys(sim.Dir(), window, {"Escape"});
        EXPECT_EQ(align.Wait(5), 1);
        EXPECT_EQ(align.Err(),
                  "zentile-align: COM3: left before the box answered: not put back, it may still hold H "
                  "bezel 1 (0 at start)\n");
    }
}

TEST_F(AlignOnXvfb, ALostDisplayPutsTheStartRecordBack)
{
    Simulator sim({ReadyBox()});
    ASSERT_TRUE(sim.Ready()) << sim.Log();
    AlignRun align(sim.Dir(), {"--com", "3"});
    const std::string window = WaitForPattern(sim.Dir());
    ASSERT_FALSE(window.empty()) << align.Err();
    Keys(sim.Dir(), window, {"Right"});
    ASSERT_TRUE(WaitForApplyEnds(sim, 1)) << sim.Log();
    x.Kill();
    EXPECT_EQ(align.Wait(), 1);
    EXPECT_NE(align.Err().find("zentile-align: the X display"), std::string::npos) << align.Err();
    EXPECT_NE(align.Err().find("went away"), std::string::npos) << align.Err();
    const std::vector<std::string> ends = ApplyEnds(sim.Log());
    ASSERT_EQ(ends.size(), 2u) << sim.Log();
    EXPECT_EQ(ends[1].substr(26, 2), "00");
}

// Between changes the box is asked whether it is still there: one pulled
// and plugged in again takes the next change, and Esc puts it back.
TEST_F(AlignOnXvfb, ABoxPluggedInAgainTakesTheNextChange)
{
    Simulator sim({ReadyBox()}, true);
    ASSERT_TRUE(sim.Ready()) << sim.Log();
    AlignRun align(sim.Dir(), {"--com", "3"});
    const std::string window = WaitForPattern(sim.Dir());
    ASSERT_FALSE(window.empty()) << align.Err();
    sim.Control("pull 3");
    usleep(3000000);  // a light query finds the port hung up
    sim.Control("plug 3");
    for (int i = 0; i < 100 && sim.Log().find("plugged") == std::string::npos; ++i)
        usleep(20000);
    usleep(3000000);  // and the next one the box again
    const std::string log = sim.Log();
    EXPECT_NE(log.find("query", log.find("plugged")), std::string::npos) << log;
    Keys(sim.Dir(), window, {"Right"});
    ASSERT_TRUE(WaitForApplyEnds(sim, 1)) << sim.Log();
    Keys(sim.Dir(), window, {"Escape"});
    EXPECT_EQ(align.Wait(), 0) << align.Err();
    const std::vector<std::string> ends = ApplyEnds(sim.Log());
    ASSERT_EQ(ends.size(), 2u) << sim.Log();
    EXPECT_EQ(ends[1].substr(26, 2), "00");
}

}  // namespace
