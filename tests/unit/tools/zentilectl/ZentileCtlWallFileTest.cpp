// Wall files and the scan of every port, against fake boxes in virtual time:
// boxes matched by ID after their ports swapped, a box missing or sharing an
// ID, and a silent port that hides no box from the commands that look at
// every port while list still stops there and says so.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include "CtlTestSupport.h"

namespace {

// Adds nothing to ctltest::Fixture. Each test builds fake boxes with AddBox(port, id), runs
// zentilectl with Run and reads its status, out and err.
class ZentileCtlWallFile : public ctltest::Fixture {};

// A wall file is written from two differently set boxes. The two ports are then swapped and both
// boxes are overwritten. The load has to match each box by ID, not by port, to give back what it
// had.
TEST_F(ZentileCtlWallFile, EachBoxGetsItsOwnSettingsBackAfterItsPortsSwapped)
{
    FakeBox& first = AddBox(3, 1);
    FakeBox& second = AddBox(5, 2);
    // The two boxes get different modes and limits, so a load that matched by port would visibly
    // give each box the other's settings.
    ASSERT_EQ(Run({"set", "--com", "3", "--mode", "2x2"}), 0) << err.str();
    ASSERT_EQ(Run({"set", "--com", "5", "--mode", "Clone", "--h-limit", "100"}), 0) << err.str();
    // The full query answers are taken before the dump. They are the reference that the load must
    // reproduce byte for byte.
    const BoxPacket firstBefore = first.QueryAnswerNow(), secondBefore = second.QueryAnswerNow();
    const std::string wall = TempFile("");
    ASSERT_EQ(Run({"dump", "--all", "--output", wall}), 0) << err.str();
    const std::string text = Read(wall);
    // rfind with position 0 tests that the text starts with this. Box ID 1 on COM3 must come
    // first.
    EXPECT_EQ(text.rfind(
                  "{\"boxes\": [\n  {\"id\": 1, \"com\": 3, \"settings\": {\"mode\": \"Stretch 2 x 2\", ", 0),
              0u)
        << text;
    EXPECT_NE(text.find("\n  {\"id\": 2, \"com\": 5, \"settings\": {\"mode\": \"Clone\", "),
              std::string::npos)
        << text;

    // A re-plug: the boxes swap ports, and a load of one box's preset gives
    // both the same settings.
    std::swap(ports.lines[3], ports.lines[5]);
    // Both boxes now hold the same mode. The next assertion proves the first box really changed,
    // so the later equality shows the load's work.
    ASSERT_EQ(Run({"set", "--all", "--mode", "1x4"}), 0) << err.str();
    ASSERT_NE(first.QueryAnswerNow(), firstBefore);

    // Status 0 even though both boxes moved. Each move only adds a note on stderr naming the new
    // port and the file's port.
    ASSERT_EQ(Run({"load", "--all", wall}), 0) << err.str();
    EXPECT_EQ(first.QueryAnswerNow(), firstBefore);
    EXPECT_EQ(second.QueryAnswerNow(), secondBefore);
    EXPECT_EQ(err.str(), "zentilectl: box ID 1 is on COM5 now (" + wall + " has it on COM3)\n" +
                             "zentilectl: box ID 2 is on COM3 now (" + wall + " has it on COM5)\n");
    // The load reports each box under the port it is on now, with the settings it received.
    EXPECT_NE(out.str().find("COM5: box ID 1, firmware 30\n  Mode:        Stretch 2 x 2\n"),
              std::string::npos)
        << out.str();

    EXPECT_EQ(Run({"check", "--all", wall}), 0) << err.str();
    // ID 1 is listed first even though its COM5 is the higher port.
    EXPECT_EQ(out.str(), "COM5 (ID 1): matches " + wall + "\nCOM3 (ID 2): matches " + wall + "\n");

    // Box ID 2 (now on COM3) unplugged: monitoring sees status 3.
    ports.lines.erase(3);
    // Status 3 marks a box that is missing or differs. It is kept apart from 1 and 2 so that
    // monitoring can tell them apart.
    EXPECT_EQ(Run({"check", "--all", wall}), 3);
    EXPECT_NE(err.str().find("zentilectl: box ID 2: not found (" + wall + " has it on COM5)\n"),
              std::string::npos)
        << err.str();
    EXPECT_EQ(Run({"check", "--all", wall, "--json"}), 3);
    // A missing box still gets its own entry, with com null and found false.
    EXPECT_NE(out.str().find("{\"com\": null, \"id\": 2, \"matches\": false, \"found\": false}]\n"),
              std::string::npos)
        << out.str();
    // load gives the box it finds its settings and fails for the missing one.
    EXPECT_EQ(Run({"load", "--all", wall}), 1);
    EXPECT_EQ(first.QueryAnswerNow(), firstBefore);
}

// After the dump, the box on COM5 is given ID 1. The file's IDs 1, 2 and 3 then meet two boxes
// answering as ID 1.
TEST_F(ZentileCtlWallFile, BoxesSharingAnIdRefuseTheLoadWithTheCommandThatTellsThemApart)
{
    FakeBox& first = AddBox(3, 1);
    FakeBox& second = AddBox(5, 2);
    AddBox(7, 3);
    const std::string wall = TempFile("");
    ASSERT_EQ(Run({"dump", "--all", "--output", wall}), 0) << err.str();
    ASSERT_EQ(Run({"set", "--com", "5", "--id", "1"}), 0) << err.str();
    // Clearing both logs here means the next assertion sees only what the load sent.
    first.requests.clear();
    second.requests.clear();

    EXPECT_EQ(Run({"load", "--all", wall}), 1);
    // The refusal names both ports and gives the exact command that renumbers the second one back
    // to its ID in the file.
    EXPECT_EQ(
        err.str(),
        "zentilectl: box ID 1 is on COM3 and COM5; give each box its own ID first: zentilectl set --com 5 "
        "--id 2\nzentilectl: nothing was loaded\n");
    EXPECT_TRUE(first.requests.empty() && second.requests.empty()) << "only queries";
    // With duplicate IDs present, dump --all fails with status 1 instead of writing a file.
    EXPECT_EQ(Run({"dump", "--all"}), 1) << "a wall file that load would refuse is not written";
    EXPECT_EQ(Run({"check", "--all", wall}), 3);
}

// Each case is a file that is well-formed text but not a usable wall file. Each must end in status
// 2 with the file's path and reason, before any port is opened.
TEST_F(ZentileCtlWallFile, AWallFileThatIsNotOneIsRefusedBeforeAnyBoxIsAsked)
{
    AddBox(3, 1);
    const std::string box = "{\"id\": 1, \"com\": 3, \"settings\": {\"mode\": \"Clone\"}}";
    struct Case {
        std::vector<std::string> args;  // the file goes last
        std::string text;
        std::string says;
    } cases[] = {
        {{"load", "--com", "3"},
         "{\"boxes\": [" + box + "]}",
         "a wall file (its boxes are matched by box ID): use it with --all"},
        {{"load", "--all"}, "{\"boxes\": [" + box + ", " + box + "]}", "box ID 1 appears twice"},
        {{"load", "--all"}, "{\"boxes\": []}", "boxes: a wall file lists its boxes in a non-empty array"},
        {{"check", "--all"},
         "{\"boxes\": [{\"id\": 1, \"com\": 3, \"settings\": {\"mode\": \"3x3\"}}]}",
         "box ID 1: mode: '3x3' is not a valid value"},
        {{"check", "--all"},
         "{\"boxes\": [{\"id\": \"1\", \"com\": 3, \"settings\": {}}]}",
         "boxes[0]: id: a box ID from 0 to 255 is needed"},
        {{"load", "--all"},
         "{\"boxes\": [" + box + "], \"name\": \"x\"}",
         "unknown key \"name\" beside \"boxes\""},
    };
    // The cases are a wall file used with --com, a duplicate ID, an empty box list, an invalid
    // mode, a string ID and an extra top-level key.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> args = c.args;
        args.push_back(TempFile(c.text));
        // The attempts are cleared per case, so the last assertion proves this file was rejected
        // before any port was touched.
        ports.openAttempts.clear();
        EXPECT_EQ(Run(args), 2);
        EXPECT_EQ(err.str(), "zentilectl: " + args.back() + ": " + c.says + "\n");
        EXPECT_TRUE(ports.openAttempts.empty());
    }
}

// COM3 opens but never answers, and COM5 below it answers.
TEST_F(ZentileCtlWallFile, ASilentPortHidesNoBoxFromTheCommandsThatLookAtEveryPort)
{
    AddBox(3, 1).answering = false;
    FakeBox& above = AddBox(5, 2);

    // list stops at the first silent port and names the unsearched range. It then reports no box
    // at all, although COM5 has one. The middle line points at the commands that do search every
    // port.
    EXPECT_EQ(Run({"list"}), 1);
    EXPECT_EQ(
        err.str(),
        "zentilectl: discovery stopped at COM3: no box answered (no answer within 20 s); COM4 to COM14 were "
        "not searched\n"
        "zentilectl: dump --all, identify --all and check --all look at every port\n"
        "zentilectl: no box found on COM1 to COM14\n");
    // pattern --all uses the same stopping discovery, so it fails the same way.
    EXPECT_EQ(Run({"pattern", "--all", "off"}), 1);
    EXPECT_NE(err.str().find("discovery stopped at COM3"), std::string::npos) << err.str();

    const std::string wall = TempFile("");
    // dump --all notes the silent port in one line, goes on to the other ports and still succeeds.
    EXPECT_EQ(Run({"dump", "--all", "--output", wall}), 0) << err.str();
    const std::string silent =
        "zentilectl: COM3: no box answered (no answer within 20 s); the other ports were still searched\n";
    EXPECT_EQ(err.str(), silent);
    // Only box ID 2 is in the file, since the silent port gave no ID to record.
    EXPECT_EQ(Read(wall).rfind("{\"boxes\": [\n  {\"id\": 2, \"com\": 5, ", 0), 0u) << Read(wall);

    EXPECT_EQ(Run({"check", "--all", wall}), 0);
    EXPECT_EQ(out.str(), "COM5 (ID 2): matches " + wall + "\n");
    EXPECT_EQ(err.str(), silent);
    // identify --all also reaches the box past the silent port, as the codes logged on it show.
    EXPECT_EQ(Run({"identify", "--all", "--seconds", "0.1"}), 0) << err.str();
    EXPECT_EQ(above.Codes(), (std::vector<std::pair<int, int>>{{3, 2}, {4, 2}}));
}

}  // namespace
