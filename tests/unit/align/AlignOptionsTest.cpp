// zentile-align's command line, the wall a record describes, the bezel that
// millimetres give, the refusals and the choice of monitor.
#include <gtest/gtest.h>

#include "align/AlignOptions.h"
#include "align/AlignProgram.h"
#include "align/AlignWall.h"
#include "device/SettingsRecord.h"
#include "tests/support/FakeBox.h"

namespace {

// Each case is parsed into a fresh AlignOptions. A case without an error must be accepted. A case
// with an error must be refused with a message that begins with that text, so the parser may add
// more after it.
TEST(AlignOptions, ReadsTheOptionsAndNamesWhatIsWrong)
{
    struct Case {
        std::vector<std::string> args;
        const char* error;  // nullptr: accepted
    };
    // The cases cover both "--name value" and "--name=value", "-h" as help, and gap and panel
    // width that must come together. The panel width must be a length above 0, while the gap only
    // has to be a length. Other cases are --com outside 1 to 255, an option given twice, an option
    // with no value, a monitor that is not a number, and "--bezel" as an unknown argument.
    const Case cases[] = {
        {{"--com", "3", "--monitor", "1", "--gap-mm", "4.5", "--panel-width-mm", "527"}, nullptr},
        {{"--list-monitors"}, nullptr},
        {{"--com=3", "--gap-mm=4.5", "--panel-width-mm=527"}, nullptr},
        {{"-h"}, nullptr},
        {{"stray"}, "unknown argument 'stray'"},
        {{"--gap-mm", "5"}, "--gap-mm needs --panel-width-mm"},
        {{"--panel-width-mm", "527"}, "--panel-width-mm needs --gap-mm"},
        {{"--panel-width-mm", "0", "--gap-mm", "1"}, "--panel-width-mm: '0' is not a length in mm above 0"},
        {{"--gap-mm", "-1", "--panel-width-mm", "5"}, "--gap-mm: '-1' is not a length in mm"},
        {{"--com", "0"}, "--com: '0' is not a port number from 1 to 255"},
        {{"--com", "3", "--com", "4"}, "--com is given twice"},
        {{"--com"}, "--com needs a value"},
        {{"--monitor", "x"}, "--monitor: 'x' is not a monitor index"},
        {{"--bezel"}, "unknown argument '--bezel'"},
    };
    for (const Case& c : cases) {
        // The first argument labels a failing case, and no case has an empty list, so front() is
        // always valid.
        SCOPED_TRACE(c.args.front());
        AlignOptions o;
        std::string error;
        EXPECT_EQ(ParseAlignOptions(c.args, o, error), c.error == nullptr);
        if (c.error) {
            // rfind with a start of 0 returns 0 only when the message starts with the expected
            // text; otherwise it returns npos.
            EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        }
    }
    // A last parse checks the stored values and not just acceptance: gap and panel width are set
    // optionals, dereferenced here.
    AlignOptions o;
    std::string error;
    ASSERT_TRUE(ParseAlignOptions({"--com", "3", "--gap-mm", "4.5", "--panel-width-mm", "527"}, o, error));
    EXPECT_EQ(o.com, 3);
    EXPECT_DOUBLE_EQ(*o.gapMm, 4.5);
    EXPECT_DOUBLE_EQ(*o.panelWidthMm, 527);
}

// WallLayoutFor reads the mode, layout and DP1 resolution entry from a settings record. Layouts 0,
// 1 and 2 give 2 x 1, 4 x 1 and 2 x 2 panels. With entry 12 each panel is 1920 x 1080, so 4 x 1
// gives 7680 x 1080.
TEST(AlignWall, PanelsAndPictureSizeFollowModeAndDp1Entry)
{
    struct Case {
        uint32_t layout;
        bool clone;
        uint8_t dp1;
        int columns, rows, width, height;
        bool none;
    };
    const Case cases[] = {
        {0, false, 12, 2, 1, 3840, 1080, false},  // "3840 x 1080"
        {1, false, 12, 4, 1, 7680, 1080, false}, {2, false, 12, 2, 2, 3840, 2160, false},
        {0, false, 200, 2, 1, 0, 0, false},  // no such DP1 entry: size unknown
        {0, true, 12, 0, 0, 0, 0, true},     // Clone has no seam
        {3, false, 12, 0, 0, 0, 0, true},    // the unused layout
    };
    for (const Case& c : cases) {
        BoxPacket record = Record::InitialWorkingRecord();
        // The record's clock-sync value is 2, which the refusal test below treats as no clock
        // sync, and 120 Hz is off, so only mode and layout decide the wall.
        SetSettings(record, 2, c.clone, c.layout, false);
        record[Record::kDp1Resolution] = c.dp1;
        const std::optional<WallLayout> wall = WallLayoutFor(record);
        // No wall only for Clone and layout 3. An unknown DP1 entry (200) still gives the panel
        // grid, with width and height left at 0.
        ASSERT_EQ(!wall, c.none) << c.layout;
        if (c.none)
            continue;
        EXPECT_EQ(wall->columns, c.columns);
        EXPECT_EQ(wall->rows, c.rows);
        EXPECT_EQ(wall->width, c.width);
        EXPECT_EQ(wall->height, c.height);
    }
}

// BezelForGap turns the gap in mm into pixels at pixels / width per mm, rounds to the nearest and
// holds the result at the limit. For example, 4.5 × 1920 / 527 = 16.39 gives 16, and 30 mm gives
// 109, held at 50.
TEST(AlignWall, MillimetresGiveTheRoundedBezelWithinTheLimit)
{
    struct Case {
        double gap, width;
        int pixels, limit, bezel;
    };
    const Case cases[] = {
        {10, 527, 1920, 50, 36},                         // 36.43 rounds down
        {4.5, 527, 1920, 50, 16},                        // 16.39
        {2.5, 480, 1920, 50, 10},                        // exactly 10
        {0.13, 480, 1920, 50, 1},                        // 0.52 rounds up
        {30, 527, 1920, 50, 50},                         // 109 is beyond the limit
        {0, 527, 1920, 50, 0},    {5, 527, 1920, 0, 0},  // a limit of 0 holds nothing
    };
    for (const Case& c : cases)
        EXPECT_EQ(BezelForGap(c.gap, c.width, c.pixels, c.limit), c.bezel) << c.gap;
}

// RefusalFor gathers every reason the record offers no bezel into one line. The reasons are Clone,
// 120 Hz, and clock sync on DP1 (value 0) or DP2 (value 1). The line names the COM port and one
// zentilectl set command that changes all of them at once. An H limit of 0 is not refused, because
// the keys raise it.
TEST(AlignWall, RefusesWhatHasNoBezelAndNamesTheCommandThatGivesOne)
{
    struct Case {
        const char* name;
        uint32_t clockSync;
        bool clone;
        bool rate120;
        uint8_t hLimit;
        const char* line;  // nullptr: not refused
    };
    const Case cases[] = {
        {"ready", 2, false, false, 50, nullptr},
        {"H limit 0 is raised with the keys", 2, false, false, 0, nullptr},
        {"clone", 2, true, false, 50,
         "COM3 shows Clone, which has no seam to align; this makes the bezel adjustable: zentilectl set "
         "--com 3 "
         "--mode 1x2"},
        {"120 Hz", 2, false, true, 50,
         "COM3 offers no bezel at 120 Hz; this makes the bezel adjustable: zentilectl set --com 3 "
         "--frame-rate 60"},
        {"clock sync DP1", 0, false, false, 50,
         "COM3 offers no bezel with clock sync DP1; this makes the bezel adjustable: zentilectl set --com 3 "
         "--clock-sync OFF"},
        {"clone at 120 Hz with clock sync DP1: every change in one command", 0, true, true, 50,
         "COM3 shows Clone, which has no seam to align, and offers no bezel at 120 Hz and with clock sync "
         "DP1; "
         "this makes the bezel adjustable: zentilectl set --com 3 --mode 1x2 --frame-rate 60 --clock-sync "
         "OFF "
         "(or 1x4, 2x2 as the wall is built)"},
        {"both", 1, false, true, 0,
         "COM3 offers no bezel at 120 Hz and with clock sync DP2; this makes the bezel adjustable: "
         "zentilectl set "
         "--com 3 --frame-rate 60 --clock-sync OFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoxPacket record = Record::InitialWorkingRecord();
        // The layout is 0 in every case. So Clone suggests --mode 1x2, and the case with every
        // reason adds the other layouts as alternatives.
        SetSettings(record, c.clockSync, c.clone, 0, c.rate120);
        record[Record::kHLimit] = c.hLimit;
        const AlignRefusal refusal = RefusalFor(record, 3);
        EXPECT_EQ(refusal.Any(), c.line != nullptr);
        if (c.line) {
            // The expected line is a prefix, so the refusal may go on after it.
            EXPECT_EQ(refusal.Line().rfind(c.line, 0), 0u) << refusal.Line();
        }
    }
}

// ChooseMonitor takes a monitor given by index first, then one of the wall's size, and else the
// primary with a note saying none matches. Side-by-side panel-sized monitors that together give
// the wall's size count as one monitor covering both.
TEST(AlignMonitor, TheWallSizedMonitorElseTheChosenElseThePrimary)
{
    const std::vector<DesktopMonitor> monitors = {
        {0, 0, 1920, 1080, true, "eDP-1"},
        {1920, 0, 3840, 1080, false, "DP-1"},
    };
    DesktopMonitor chosen;
    std::string note;
    // With no index, DP-1 at x 1920 has the wall's 3840 x 1080, and a clean choice leaves the note
    // empty.
    ASSERT_TRUE(ChooseMonitor(monitors, 3840, 1080, nullptr, chosen, note));
    EXPECT_EQ(chosen.x, 1920);
    EXPECT_TRUE(note.empty());

    const int first = 0;
    // Index 0 wins even though a wall-sized monitor exists.
    ASSERT_TRUE(ChooseMonitor(monitors, 3840, 1080, &first, chosen, note));
    EXPECT_EQ(chosen.x, 0);

    // No monitor is 3840 x 2160, so the primary is taken with a note. The empty note after the
    // later call shows each call resets it.
    ASSERT_TRUE(ChooseMonitor(monitors, 3840, 2160, nullptr, chosen, note));
    EXPECT_TRUE(chosen.primary);
    EXPECT_NE(note.find("No monitor is 3840 x 2160"), std::string::npos) << note;

    // One monitor per panel of a 3840 x 1080 wall beside the laptop's: both
    // panels together.
    const std::vector<DesktopMonitor> panels = {
        {0, 0, 1920, 1080, true, "eDP-1"},
        {1920, 0, 1920, 1080, false, "ZENTILE-COM3-1"},
        {3840, 0, 1920, 1080, false, "ZENTILE-COM3-2"},
    };
    ASSERT_TRUE(ChooseMonitor(panels, 3840, 1080, nullptr, chosen, note));
    EXPECT_EQ(chosen.x, 1920);
    EXPECT_EQ(chosen.width, 3840);
    EXPECT_TRUE(note.empty()) << note;

    const int missing = 5;
    // Index 5 is past the two monitors, so the call fails and the note names the index.
    EXPECT_FALSE(ChooseMonitor(monitors, 3840, 1080, &missing, chosen, note));
    EXPECT_NE(note.find("there is no monitor 5"), std::string::npos);
}

}  // namespace
