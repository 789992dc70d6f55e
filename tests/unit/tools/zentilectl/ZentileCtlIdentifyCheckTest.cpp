// identify and check against fake boxes in virtual time: which box shows its
// pattern when, that every pattern is switched off whatever fails or
// interrupts, and what check finds and sends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include "tests/support/FakeBox.h"
#include "tools/zentilectl/ZentileCtl.h"

namespace {

using Codes = std::vector<std::pair<int, int>>;

// Fixture that runs the tool against fake boxes on a shared virtual clock. For each box it logs
// every 16-byte request with its first byte, the virtual time it left, and how many boxes were
// showing a pattern at that moment.
class ZentileCtlWall : public ::testing::Test {
protected:
    // Clears both streams first so each assertion sees only this run's output; the clock and the
    // ports are not reset between runs.
    int Run(std::vector<std::string> args)
    {
        out.str("");
        err.str("");
        return RunZentileCtl(args, ports, clock, out, err);
    }
    // A box on COM com whose requests are also written to the shared log.
    FakeBox& AddBox(int com, uint8_t id)
    {
        boxes.push_back(std::make_unique<FakeBox>(*ports.Add(com), 30, id));
        FakeLine& line = *ports.lines[com];
        // The FakeBox constructor has already installed its own write handler on the line. That
        // handler is saved here and called last, so the log and the hook see each request before
        // the box acts on it, and patternsOnBefore counts the state just before the request.
        auto box = line.onWrite;
        line.onWrite = [this, box, com](FakeLine& l, const Bytes& w) {
            // Only 16-byte writes are logged and the one-byte discovery query never is, which is
            // why three boxes give exactly six entries below.
            if (w.size() == 16)
                log.push_back({com, w[0], clock.NowMs(), PatternsOn()});
            // The hook runs before the box takes the pattern-on request, so a signal raised from
            // it arrives before that box has changed.
            if (w.size() == 16 && w[0] == BoxProtocol::kPatternOn && onPatternOn)
                onPatternOn(com);
            box(l, w);
        };
        return *boxes.back();
    }
    int PatternsOn() const
    {
        int on = 0;
        for (const auto& b : boxes)
            on += b->PatternOn();
        return on;
    }
    // mkstemp replaces the X's with a unique name and creates the file. The descriptor is closed
    // at once and the text is written through a stream. The path is kept so TearDown deletes it
    // even after a failed assertion; an empty text gives a file that a later dump overwrites.
    std::string TempFile(const std::string& text)
    {
        char name[] = "/tmp/zentilectl-wall-XXXXXX";
        const int fd = mkstemp(name);
        EXPECT_GE(fd, 0);
        close(fd);
        std::ofstream(name) << text;
        files.push_back(name);
        return name;
    }
    void TearDown() override
    {
        for (const std::string& f : files)
            std::remove(f.c_str());
    }

    struct Sent {
        int com;
        int code;
        uint64_t atMs;
        // One logged request; code is the first byte of the 16-byte write.
        int patternsOnBefore;  // boxes showing a pattern when the request left
    };
    VirtualClock clock;
    FakePorts ports{clock};
    std::vector<std::unique_ptr<FakeBox>> boxes;
    std::vector<Sent> log;
    std::function<void(int com)> onPatternOn;
    std::ostringstream out, err;
    std::vector<std::string> files;
};

TEST_F(ZentileCtlWall, IdentifyShowsThePatternOnOneBoxAfterTheOther)
{
    // Boxes with IDs 1, 2 and 4: each is expected to receive the same two codes in the same order,
    // paired in the expected lists with its own ID.
    FakeBox& first = AddBox(3, 1);
    FakeBox& second = AddBox(5, 2);
    FakeBox& third = AddBox(7, 4);
    ASSERT_EQ(Run({"identify", "--all", "--seconds", "2.5"}), 0) << err.str();
    EXPECT_EQ(first.Codes(), (Codes{{3, 1}, {4, 1}}));
    EXPECT_EQ(second.Codes(), (Codes{{3, 2}, {4, 2}}));
    EXPECT_EQ(third.Codes(), (Codes{{3, 4}, {4, 4}}));
    EXPECT_EQ(out.str(), "COM3 (ID 1): test pattern\nCOM5 (ID 2): test pattern\nCOM7 (ID 4): test pattern\n");

    // The log comes in pairs for the same port, the first entry lighting a box and the second
    // switching it off. With --seconds 2.5 the gap must be at least 2500 ms and under 2600, and no
    // box may be lit when a pair starts.
    ASSERT_EQ(log.size(), 6u);
    for (size_t i = 0; i < log.size(); i += 2) {
        EXPECT_EQ(log[i].com, log[i + 1].com);
        EXPECT_EQ(log[i].patternsOnBefore, 0) << "only one box shows the pattern at a time";
        EXPECT_GE(log[i + 1].atMs - log[i].atMs, 2500u) << "shown for the seconds asked";
        EXPECT_LT(log[i + 1].atMs - log[i].atMs, 2600u);
    }
    EXPECT_EQ(PatternsOn(), 0);

    // The log is cleared but the clock is not, so only differences of atMs are compared; without
    // --seconds the gap must reach 3000 ms.
    log.clear();
    ASSERT_EQ(Run({"identify", "--com", "5"}), 0) << err.str();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].com, 5);
    EXPECT_GE(log[1].atMs - log[0].atMs, 3000u) << "three seconds unless told";
}

TEST_F(ZentileCtlWall, IdentifyGoesOnPastAFailingBoxAndStillSwitchesItsPatternOff)
{
    // Each case spoils the middle of three boxes differently. In every case the run exits 1, the
    // middle box still receives both codes, the last box still takes its turn, and stdout never
    // claims COM5 showed the pattern.
    struct Case {
        const char* name;
        std::function<void(FakeBox&)> fault;
        Codes middleGets;
    } cases[] = {
        {"pattern-on's answer lost", [](FakeBox& b) { b.Spoil({BoxFault::NoAnswer}); }, {{3, 2}, {4, 2}}},
        {"wrong echo to pattern-on", [](FakeBox& b) { b.Spoil({BoxFault::WrongEcho}); }, {{3, 2}, {4, 2}}},
        {"answers no command", [](FakeBox& b) { b.answerCommands = false; }, {{3, 2}, {4, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh lines and boxes per case, so a box spoiled in one case cannot answer wrongly in
        // the next.
        ports.lines.clear();
        boxes.clear();
        AddBox(3, 1);
        FakeBox& middle = AddBox(5, 2);
        FakeBox& last = AddBox(7, 3);
        // Discovery's query is answered first.
        middle.Spoil({BoxFault::None});
        c.fault(middle);
        EXPECT_EQ(Run({"identify", "--all", "--seconds", "1"}), 1);
        EXPECT_EQ(middle.Codes(), c.middleGets);
        EXPECT_EQ(last.Codes(), (Codes{{3, 3}, {4, 3}})) << "the boxes after it still take their turn";
        EXPECT_NE(err.str().find("COM5: Switch to pattern on is fail"), std::string::npos) << err.str();
        EXPECT_NE(err.str().find("zentilectl: identify failed on COM5\n"), std::string::npos) << err.str();
        EXPECT_EQ(out.str().find("COM5"), std::string::npos) << "no claim that COM5 shows the pattern";
        // A box that answers no command is not checked; under the other faults it did take
        // pattern-on, so the off request that follows must have cleared it.
        if (middle.answerCommands) {
            EXPECT_FALSE(middle.PatternOn()) << "the box took pattern-on, so pattern-off matters";
        }
    }
}

TEST_F(ZentileCtlWall, IdentifyStillLightsAFirstBoxThatFallsSilentAfterTheScan)
{
    FakeBox& first = AddBox(3, 1);
    FakeBox& second = AddBox(5, 2);
    // The scan's answer comes back and the next one is lost, so discovery finds COM3 and only its
    // pattern-on goes unanswered. Identify still sends both codes, moves on to COM5, and exits 1.
    first.Spoil({BoxFault::None, BoxFault::NoAnswer});
    EXPECT_EQ(Run({"identify", "--all", "--seconds", "1"}), 1);
    EXPECT_EQ(first.Codes(), (Codes{{3, 1}, {4, 1}}));
    EXPECT_EQ(second.Codes(), (Codes{{3, 2}, {4, 2}}));
    EXPECT_NE(err.str().find("COM3: Switch to pattern on is fail"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("identify failed on COM3\n"), std::string::npos) << err.str();
}

// A C-linkage handler that does nothing, so a raised signal does not end the test process;
// std::signal returning it later shows whether the tool put it back.
extern "C" void KeepSignal(int) {}

TEST_F(ZentileCtlWall, IdentifyInterruptedSwitchesThePatternOffAndExitsAsTheSignal)
{
    // Exit status is 128 plus the signal's number (2, 15 and 1 on POSIX); SIGHUP is tried only
    // where the platform defines it.
    std::vector<std::pair<int, int>> signals = {{SIGINT, 130}, {SIGTERM, 143}};
#ifdef SIGHUP
    signals.emplace_back(SIGHUP, 129);
#endif
    for (const auto& [signal, status] : signals) {
        SCOPED_TRACE(signal);
        ports.lines.clear();
        boxes.clear();
        FakeBox& first = AddBox(3, 1);
        FakeBox& second = AddBox(5, 2);
        // The signal is raised inside the first box's pattern-on write. The tool must still switch
        // that box off, never reach the second box, and end the 600 s wait early.
        onPatternOn = [signal = signal](int) { std::raise(signal); };
        // before is put back at the end; std::signal returns the handler in place at that moment,
        // which is KeepSignal only if the tool restored the one it replaced.
        const auto before = std::signal(signal, KeepSignal);
        EXPECT_EQ(Run({"identify", "--all", "--seconds", "600"}), status);
        EXPECT_EQ(std::signal(signal, before), KeepSignal) << "the caller's handler is back";
        EXPECT_EQ(first.Codes(), (Codes{{3, 1}, {4, 1}}));
        EXPECT_FALSE(first.PatternOn());
        EXPECT_TRUE(second.requests.empty()) << "no box after the signal";
        EXPECT_LT(clock.NowMs(), 600000u) << "the wait ends with the signal";
        onPatternOn = nullptr;
    }
}

TEST_F(ZentileCtlWall, IdentifyRefusesWrongArgumentsBeforeAnyPortOpens)
{
    // Each must exit 2 with a message naming identify, before any port opens: no target, both
    // targets, a zero, negative, suffixed or above-3600 duration, and a stray word.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"identify"},
             {"identify", "--com", "3", "--all"},
             {"identify", "--com", "3", "--seconds", "0"},
             {"identify", "--com", "3", "--seconds", "-1"},
             {"identify", "--com", "3", "--seconds", "3s"},
             {"identify", "--com", "3", "--seconds", "3601"},
             {"identify", "--com", "3", "now"},
         }) {
        EXPECT_EQ(Run(args), 2) << args.back();
        EXPECT_NE(err.str().find("identify"), std::string::npos) << err.str();
    }
    EXPECT_TRUE(ports.openAttempts.empty());
}

// A box that offers both bezels, with values in every field check compares.
void MakeWallBox(FakeBox& box)
{
    // Layout 2 gives the Stretch 2 x 2 mode that check later reports for this preset; the other
    // bytes get values so that a change to any of them shows.
    SetSettings(box.Record(), 2, false, 2, false);
    box.Record()[8] = 12;
    box.Record()[9] = 12;
    box.Record()[11] = 100;
    box.Record()[12] = 30;
    box.Record()[13] = 40;
    box.Record()[14] = 9;
}

TEST_F(ZentileCtlWall, CheckFindsWhatChangedSinceTheDumpAndSendsOnlyQueries)
{
    FakeBox& box = AddBox(3, 1);
    MakeWallBox(box);
    const std::string preset = TempFile("");
    ASSERT_EQ(Run({"dump", "--com", "3", "--output", preset}), 0) << err.str();

    // Right after the dump the box and the file agree: exit 0 and one "matches" line.
    EXPECT_EQ(Run({"check", "--com", "3", preset}), 0) << err.str();
    EXPECT_EQ(out.str(), "COM3 (ID 1): matches " + preset + "\n");

    box.Record()[13] = 41;    // H bezel
    box.Record()[8] = 11;     // DP1
    box.Record()[10] = 0x77;  // a byte show does not name, which load keeps
    // Three bytes changed but only two differences count. Exit 3 means differences and stays
    // distinct from a failure (1) or a bad preset (2); each DP1 line gives the index and its
    // resolution text.
    EXPECT_EQ(Run({"check", "--com", "3", preset}), 3) << err.str();
    EXPECT_EQ(out.str(), "COM3 (ID 1): 2 settings differ from " + preset +
                             "\n"
                             "  DP1:         11 (3360 x 2100) on the box, 12 (3840 x 2160) in the preset\n"
                             "  H bezel:     41 on the box, 40 in the preset\n");

    EXPECT_EQ(Run({"check", "--com", "3", preset, "--json"}), 3);
    EXPECT_EQ(
        out.str(),
        "{\"com\": 3, \"id\": 1, \"matches\": false, \"differences\": {\"dp1\": {\"box\": {\"index\": 11, "
        "\"text\": \"3360 x 2100\"}, \"preset\": {\"index\": 12, \"text\": \"3840 x 2160\"}}, "
        "\"h_bezel\": {\"box\": 41, \"preset\": 40}}}\n");
    // The box's request list stays empty across the dump and all three checks.
    EXPECT_TRUE(box.requests.empty()) << "check sends queries only";
}

TEST_F(ZentileCtlWall, CheckAllComparesEveryBoxButNotItsIdOrFirmware)
{
    FakeBox& first = AddBox(3, 1);
    FakeBox& second = AddBox(5, 4);
    // The second box differs from the dumped first one in ID and firmware, yet both match, so
    // those fields are left out of the comparison.
    second.config.firmware = 31;
    MakeWallBox(first);
    MakeWallBox(second);
    const std::string preset = TempFile("");
    ASSERT_EQ(Run({"dump", "--com", "3", "--output", preset}), 0) << err.str();

    EXPECT_EQ(Run({"check", "--all", preset}), 0) << err.str();
    EXPECT_EQ(out.str(), "COM3 (ID 1): matches " + preset + "\nCOM5 (ID 4): matches " + preset + "\n");

    // Only the second box changes, to Clone. With --all and --json the output is an array that
    // starts with the unchanged first box, and the exit is 3.
    SetSettings(second.Record(), 2, true, 0, false);  // Clone
    EXPECT_EQ(Run({"check", "--all", preset, "--json"}), 3);
    EXPECT_EQ(
        out.str().rfind("[{\"com\": 3, \"id\": 1, \"matches\": true, \"differences\": {}}, {\"com\": 5, ", 0),
        0u)
        << out.str();
    EXPECT_NE(out.str().find("\"mode\": {\"box\": \"Clone\", \"preset\": \"Stretch 2 x 2\"}"),
              std::string::npos)
        << out.str();

    // A box whose answer is broken fails the check, whatever the others show.
    second.Spoil({BoxFault::NoEnd});
    EXPECT_EQ(Run({"check", "--all", preset}), 1);
    EXPECT_NE(err.str().find("COM5"), std::string::npos) << err.str();
    EXPECT_TRUE(first.requests.empty() && second.requests.empty()) << "check sends queries only";
}

TEST_F(ZentileCtlWall, CheckRefusesAMissingOrInvalidPresetWithStatusTwo)
{
    FakeBox& box = AddBox(3, 1);
    // Each preset must be refused with status 2 and a message containing says: an unreadable path,
    // a mode not among the choices, and a top-level JSON array.
    struct Case {
        std::string preset;
        const char* says;
    } cases[] = {
        {"/nonexistent/wall.json", "cannot be read"},
        {TempFile("{\"mode\": \"Stretch 3 x 3\"}"), "mode"},
        {TempFile("[]"), "JSON object"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run({"check", "--com", "3", c.preset}), 2) << c.preset;
        EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
    }
    // All three are refused from the file alone, before COM3 is opened; a missing preset and two
    // presets are usage errors.
    EXPECT_TRUE(ports.openAttempts.empty()) << "a bad preset is found before any port opens";
    EXPECT_EQ(Run({"check", "--com", "3"}), 2);
    EXPECT_EQ(Run({"check", "--all", "a.json", "b.json"}), 2);

    // A preset this box cannot take, as load would refuse it: a DP1 beyond
    // the 120 Hz list.
    box.Record()[5] = 0x80;
    // This refusal needs the box's record, so it comes after the query, yet it still exits 2,
    // names the field and the port, and sends no request.
    EXPECT_EQ(Run({"check", "--com", "3", TempFile("{\"dp1\": 9}")}), 2);
    EXPECT_NE(err.str().find("dp1"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("COM3"), std::string::npos) << err.str();
    EXPECT_TRUE(box.requests.empty());
}

}  // namespace
