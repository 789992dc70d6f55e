// zentile-align as a whole before any window: wrong arguments and boxes that
// cannot be aligned end the run with status 2 after nothing but the query.
#include <gtest/gtest.h>

#include <sstream>

#include "align/AlignProgram.h"
#include "device/SettingsRecord.h"
#include "tests/support/FakeBox.h"

namespace {

class AlignProgramTest : public ::testing::Test {
protected:
    // Run clears both streams so each run's output stands alone. It builds an AlignPlatform on the
    // fake ports, the virtual clock and those streams. The hint makes a run that would need a
    // display stop with that text.
    int Run(std::vector<std::string> args)
    {
        out.str("");
        err.str("");
        AlignPlatform platform(ports, clock, out, err);
        platform.noDisplayHint = "no display in this test";
        return RunAlign(args, platform);
    }
    VirtualClock clock;
    FakePorts ports{clock};
    std::ostringstream out, err;
};

// A box whose settings allow no bezel ends the run with status 2 and one line on stderr prefixed
// "zentile-align: ". The port sees only the query, so nothing is sent to the box.
TEST_F(AlignProgramTest, RefusesBoxesWithoutABezelAfterOnlyTheQuery)
{
    struct Case {
        const char* name;
        uint32_t clockSync;
        bool clone;
        bool rate120;
        const char* line;
    };
    const Case cases[] = {
        {"clone", 2, true, false,
         "zentile-align: COM4 shows Clone, which has no seam to align; this makes the bezel adjustable: "
         "zentilectl set --com 4 --mode 1x2"},
        {"120 Hz", 2, false, true,
         "zentile-align: COM4 offers no bezel at 120 Hz; this makes the bezel adjustable: zentilectl set "
         "--com 4 "
         "--frame-rate 60\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto line = ports.Add(4);
        FakeBox box;
        box.Attach(*line);
        SetSettings(box.Record(), c.clockSync, c.clone, 0, c.rate120);
        EXPECT_EQ(Run({"--com", "4"}), 2);
        const std::string said = err.str();
        EXPECT_EQ(said.rfind(c.line, 0), 0u) << said;
        // Exactly one newline: the whole refusal is a single line.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1);
        EXPECT_EQ(Requests(*line), std::vector<Request>{kQuery});
    }
}

// The exit statuses are 2 for a wrong argument, followed by a pointer to --help, and 1 for a port
// that cannot be opened or a scan of COM1 to COM14 that finds no box. --help gives 0, and its text
// goes to out rather than err.
TEST_F(AlignProgramTest, ArgumentsAndMissingBoxesEndBeforeAnyWindow)
{
    EXPECT_EQ(Run({"--gap-mm", "4"}), 2);
    EXPECT_EQ(err.str(),
              "zentile-align: --gap-mm needs --panel-width-mm (the visible width of one panel in mm)\n"
              "Try 'zentile-align --help'.\n");
    EXPECT_EQ(Run({"--com", "9"}), 1);
    EXPECT_NE(err.str().find("zentile-align: COM9: cannot open"), std::string::npos) << err.str();
    // No --com makes the program scan. No line has been added yet in this test, so every port is
    // empty.
    EXPECT_EQ(Run({}), 1);
    EXPECT_EQ(err.str(), "zentile-align: no box found on COM1 to COM14\n");
    EXPECT_EQ(Run({"--help"}), 0);
    EXPECT_NE(out.str().find("--panel-width-mm"), std::string::npos);

    // A box that can be aligned, but no display to show the pattern on: the
    // box is left alone.
    auto line = ports.Add(2);
    FakeBox box;
    box.Attach(*line);
    SetSettings(box.Record(), 2, false, 0, false);
    // This box could be aligned, but with no display the run ends with status 1, and again only
    // the query reached the box.
    EXPECT_EQ(Run({"--com", "2"}), 1);
    EXPECT_EQ(err.str(), "zentile-align: no display in this test\n");
    EXPECT_EQ(Requests(*line), std::vector<Request>{kQuery});
}

}  // namespace
