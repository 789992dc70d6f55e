/*
 * Checks zentilectl's argument handling, its list and show output, the --trace option and the JSON
 * line writer. Most tests go through the shared fixture's Run with fake serial ports and the
 * default system, so failure texts carry the dialout hint. Usage errors and invalid values must
 * exit 2 before any port opens, while a failing box exits 1 with a message naming its port. Choice
 * names, trace-option removal and JsonLine are called directly.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "CtlTestSupport.h"
#include "device/SettingsEdit.h"
#include "tests/support/FakeSerial.h"
#include "tools/zentilectl/CtlCommon.h"
#include "tools/zentilectl/CtlTrace.h"

class ZentileCtlTest : public ctltest::Fixture {};

TEST_F(ZentileCtlTest, WrongArgumentsPrintUsageAndExitTwo)
{
    // Each must exit 2 with the usage on stderr and nothing on stdout: no command, an unknown one,
    // show without a port, a dangling or repeated --com, a value given to --json, options list
    // does not take, and --version with a command.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate"},
        {"show"},
        {"show", "--com"},
        {"show", "--com", "3", "--com", "4"},
        {"show", "--com", "3", "--json=yes"},
        {"list", "--com", "3"},
        {"list", "--verbose"},
        {"--version", "list"},
    };
    for (const auto& args : cases) {
        EXPECT_EQ(Run(args), 2) << (args.empty() ? "(none)" : args[0]);
        EXPECT_NE(err.str().find("usage: zentilectl"), std::string::npos);
        EXPECT_TRUE(out.str().empty());
    }
    EXPECT_TRUE(ports.openAttempts.empty()) << "a usage error touches no port";
}

// A choice is typed by its name or alias from the settings table: modes
// without regard to case or spaces, words without regard to case, numbers by
// their value.
TEST(ZentileCtlNamesTest, ChoicesAreTypedByTheirNames)
{
    // ParseChoiceName returns false when the text names no choice, and nullopt is expected then.
    // Modes ignore case and spaces, and words ignore case but not spaces (D P1 and 60 Hz fail).
    // Numbers are read by value but must be in the list, so 050 is 50 while 60 is no horizontal
    // limit; IDs take the bare number only.
    const struct {
        SettingGroup group;
        const char* typed;
        std::optional<int> value;
    } cases[] = {
        {SettingGroup::Mode, "stretch1X2", 0},    {SettingGroup::Mode, "2x2", 2},
        {SettingGroup::Mode, "CLONE", 3},         {SettingGroup::Mode, "Stretch 2", std::nullopt},
        {SettingGroup::ClockSync, "off", 2},      {SettingGroup::ClockSync, "D P1", std::nullopt},
        {SettingGroup::FrameRate, "120Hz", 1},    {SettingGroup::FrameRate, "60 Hz", std::nullopt},
        {SettingGroup::HLimit, "050", 50},        {SettingGroup::HLimit, "60", std::nullopt},
        {SettingGroup::VLimit, "60", 60},         {SettingGroup::Id, "6", 6},
        {SettingGroup::Id, "ID 1", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        int value = -1;
        const bool named = ParseChoiceName(c.group, c.typed, value);
        EXPECT_EQ(named ? std::optional<int>(value) : std::nullopt, c.value);
    }
}

TEST_F(ZentileCtlTest, AnInvalidValueNamesTheOptionAndPointsToTheCommandsHelp)
{
    struct Case {
        std::vector<std::string> args;
        const char* line;  // the first of the two lines, without "zentilectl: "
    } cases[] = {
        {{"set", "--com", "3", "--mode", "Stretch 3 x 3"},
         "--mode: 'Stretch 3 x 3' is not one of \"Stretch 1 x 2\", \"Stretch 1 x 4\", \"Stretch 2 x 2\", "
         "\"Clone\""},
        {{"set", "--all", "--id", "7"}, "--id: '7' is not a box ID from 1 to 6"},
        {{"set", "--all", "--clock-sync", "DP3"}, "--clock-sync: 'DP3' is not one of DP1, DP2, OFF"},
        {{"set", "--all", "--frame-rate", "90"}, "--frame-rate: '90' is not one of 60, 120"},
        {{"set", "--all", "--h-limit", "75"}, "--h-limit: '75' is not one of 0, 50, 100, 150, 200, 250"},
        {{"set", "--all", "--v-limit", "0"}, "--v-limit: '0' is not one of 15, 30, 45, 60"},
        {{"set", "--com=300", "--mode", "clone"}, "--com: '300' is not a port number from 1 to 255"},
        {{"show", "--com", "x3"}, "--com: 'x3' is not a port number from 1 to 255"},
        {{"reset", "--com", "0", "--hard"}, "--com: '0' is not a port number from 1 to 255"},
    };
    // Each case exits 2 with exactly two lines: the option, the typed text and the allowed values,
    // then a pointer to the help of the command in args[0].
    for (const Case& c : cases) {
        std::string command;
        for (const std::string& arg : c.args)
            command += arg + " ";
        SCOPED_TRACE(command);
        EXPECT_EQ(Run(c.args), 2);
        EXPECT_EQ(err.str(),
                  "zentilectl: " + std::string(c.line) + "\nTry 'zentilectl " + c.args[0] + " --help'.\n");
        EXPECT_TRUE(out.str().empty());
    }
    EXPECT_TRUE(ports.openAttempts.empty()) << "an invalid value touches no port";

    // A value the box's own settings make impossible is found after the query;
    // it is refused the same way and nothing but the query is sent.
    auto line = ports.Add(3);
    BehaveLikeBox(*line, 30, 1);
    EXPECT_EQ(Run({"set", "--com", "3", "--dp1", "9999x1"}), 2);
    EXPECT_EQ(err.str().rfind("zentilectl: --dp1: '9999x1' is not in ", 0), 0u) << err.str();
    EXPECT_NE(err.str().find("\nTry 'zentilectl set --help'.\n"), std::string::npos) << err.str();
    EXPECT_EQ(line->AllWritten(), Bytes{0xFF}) << "only the query went out";
}

TEST_F(ZentileCtlTest, VersionIsTheProjectsVersion)
{
    EXPECT_EQ(Run({"--version"}), 0);
    EXPECT_EQ(out.str(), "zentilectl 1.05\n");
    EXPECT_TRUE(err.str().empty());
}

TEST_F(ZentileCtlTest, ListPrintsEveryBoxFound)
{
    BehaveLikeBox(*ports.Add(3), 30, 1);
    BehaveLikeBox(*ports.Add(5), 41, 2);
    // slot counts boxes in the order found, from 0, and the text table prints the same fields for
    // COM5.
    ASSERT_EQ(Run({"list", "--json"}), 0);
    EXPECT_EQ(out.str(),
              "[{\"slot\": 0, \"com\": 3, \"firmware\": 30, \"id\": 1}, "
              "{\"slot\": 1, \"com\": 5, \"firmware\": 41, \"id\": 2}]\n");
    ASSERT_EQ(Run({"list"}), 0);
    EXPECT_NE(out.str().find("1     5    41        2"), std::string::npos) << out.str();
}

TEST_F(ZentileCtlTest, ListWithoutBoxesFailsAndSaysWhy)
{
    // COM1 is refused and COM2 opens but stays silent, so discovery stops at COM2 and reports COM3
    // to COM14 as not searched. stdout still holds an empty array, stderr gives the stop as JSON
    // and as text with the dialout hint, and the status is 1.
    ports.Add(2);  // opens, never answers
    ports.refusals[1] = SerialOpenError::Permission;
    EXPECT_EQ(Run({"list", "--json"}), 1);
    EXPECT_EQ(out.str(), "[]\n");
    EXPECT_NE(
        err.str().find("{\"warning\": {\"discovery_stopped_at\": 2, \"cause\": \"no answer within 20 s\", "
                       "\"not_searched\": [3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14]}}\n"),
        std::string::npos)
        << err.str();
    EXPECT_NE(
        err.str().find("discovery stopped at COM2: no box answered (no answer within 20 s); COM3 to COM14 "
                       "were not searched\n"),
        std::string::npos)
        << err.str();
    EXPECT_NE(err.str().find("dialout"), std::string::npos);
    EXPECT_NE(err.str().find("no box found"), std::string::npos);
}

TEST_F(ZentileCtlTest, ShowDecodesTheRecord)
{
    auto line = ports.Add(4);
    // Every write is answered with the same 16-byte record; the JSON's raw field is that record in
    // lowercase hex, and a DP2 of 255 is shown as no entry.
    line->onWrite = [](FakeLine& l, const Bytes&) {
        // Clone at 120 Hz, clock sync OFF, DP1 stop 4, DP2 no stop.
        l.ArriveIn(1, Bytes{0xFF, 0x00, 33, 5, 0x22, 0x80, 0x00, 0x00, 4, 0xFF, 0, 100, 30, 7, 9, 0xAA});
    };
    ASSERT_EQ(Run({"show", "--com", "4", "--json"}), 0) << err.str();
    EXPECT_EQ(
        out.str(),
        "{\"com\": 4, \"mode\": \"Clone\", \"clock_sync\": \"OFF\", \"frame_rate\": 120, "
        "\"dp1\": {\"index\": 4, \"text\": \"1280 x 1024\"}, \"dp2\": {\"index\": 255, \"text\": null}, "
        "\"h_limit\": 100, \"v_limit\": 30, \"h_bezel\": 7, \"v_bezel\": 9, \"firmware\": 33, \"id\": 5, "
        "\"raw\": \"ff0021052280000004ff00641e0709aa\"}\n");
    ASSERT_EQ(Run({"show", "--com=4"}), 0);
    EXPECT_NE(out.str().find("Mode:        Clone"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("DP2:         255 (no entry)"), std::string::npos);
}

TEST_F(ZentileCtlTest, ShowReportsWhatWentWrongAndWhere)
{
    // Four ways show fails, each with exit 1 and nothing on stdout: silence, a wrong answer code,
    // a port never added and so absent, and a permission refusal with its hint.
    ports.Add(3);  // never answers
    auto wrong = ports.Add(6);
    wrong->onWrite = [](FakeLine& l, const Bytes&) { l.ArriveIn(1, Answer(0x04)); };
    ports.Add(8);
    ports.refusals[8] = SerialOpenError::Permission;
    struct Case {
        const char* com;
        const char* message;
    } cases[] = {
        {"3", "zentilectl: no box answered on COM3 within 20 s\n"},
        {"6", "zentilectl: COM6 answered with the wrong code\n"},
        {"7", "zentilectl: COM7 does not exist (/fake/COM7)\n"},
        {"8",
         "zentilectl: cannot open COM8 (/fake/COM8): refused\nhint: add yourself to the 'dialout' group"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run({"show", "--com", c.com}), 1);
        EXPECT_EQ(err.str().rfind(c.message, 0), 0u) << err.str();
        EXPECT_TRUE(out.str().empty());
    }
}

// --trace FILE and --trace=FILE are removed from any position and the other arguments keep their
// order. A missing or empty name or a second --trace is refused, and args are compared only on
// success.
TEST(ZentileCtlTraceOption, IsTakenOutWhereverItStands)
{
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> rest;
        std::string file;
        std::string problem;
    } cases[] = {
        {{"--trace", "t.txt", "list"}, {"list"}, "t.txt", ""},
        {{"set", "--com", "3", "--trace=t.txt", "--json"}, {"set", "--com", "3", "--json"}, "t.txt", ""},
        {{"show", "--com", "3"}, {"show", "--com", "3"}, "", ""},
        {{"list", "--trace"}, {}, "", "--trace needs a FILE"},
        {{"list", "--trace="}, {}, "", "--trace needs a FILE"},
        {{"--trace", "a", "list", "--trace", "b"}, {}, "", "--trace given twice"},
    };
    for (Case& c : cases) {
        std::string file, problem;
        const bool ok = TakeTraceOption(c.args, file, problem);
        EXPECT_EQ(ok, c.problem.empty()) << c.problem;
        EXPECT_EQ(problem, c.problem);
        if (ok) {
            EXPECT_EQ(c.args, c.rest);
            EXPECT_EQ(file, c.file);
        }
    }
}

TEST(ZentileCtlJson, OneLineWithSpacesInTheOrderBuiltAndAlwaysValid)
{
    // ordered_json keeps insertion order. The byte that is not valid UTF-8 comes out as the
    // replacement character, quotes and the newline are escaped, the valid two-byte sequence
    // passes unchanged, and the line reparses to the same string.
    const nlohmann::ordered_json value = {{"com", 3},
                                          {"path", "/tmp/b\xe9te \"q\"\n"},
                                          {"text", "3840 \xc3\x97 2160"},
                                          {"none", nullptr},
                                          {"list", {1, 2}},
                                          {"empty", nlohmann::ordered_json::object()}};
    const std::string line = JsonLine(value);
    EXPECT_EQ(
        line,
        "{\"com\": 3, \"path\": \"/tmp/b\xef\xbf\xbdte \\\"q\\\"\\n\", \"text\": \"3840 \xc3\x97 2160\", "
        "\"none\": null, \"list\": [1, 2], \"empty\": {}}");
    EXPECT_EQ(nlohmann::json::parse(line)["path"], "/tmp/b\xef\xbf\xbdte \"q\"\n");
}
