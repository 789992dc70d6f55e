// The configuring commands of zentilectl against fake boxes in virtual time:
// which requests go out, in which order, with which bytes; what is refused
// before anything but the query is sent.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "CtlTestSupport.h"

namespace {

using Codes = std::vector<std::pair<int, int>>;

// Adds nothing to ctltest::Fixture; the tests below use its ports, Run, out, err and TempFile.
class ZentileCtlConfigure : public ctltest::Fixture {};

// A box that offers both bezels: 60 Hz, clock sync OFF, Stretch 2 x 2, H limit 50.
void MakeBezelReady(FakeBox& box)
{
    // Only the settings record is set here; tests that need other bytes, such as the DP positions
    // or the bezels, write them into Record() after this call.
    SetSettings(box.Record(), 2, false, 2, false);
}

TEST_F(ZentileCtlConfigure, SetSendsTheApplySequenceOfTheWindow)
{
    // The options are appended after "set --com 3", and expected lists the (code, value) pair of
    // each request sent between the two queries. The value follows the ID the box will have: after
    // "--id 4" both the set-id (code 8) and the apply-end (code 100) carry 4. A case that changes
    // no setting still sends apply-end.
    struct Case {
        const char* name;
        std::vector<std::string> options;
        Codes expected;
    } cases[] = {
        {"mode only", {"--mode", "1x4"}, {{0, 1}, {100, 1}}},
        {"ID only", {"--id", "4"}, {{8, 4}, {100, 4}}},
        {"bezels only", {"--h-bezel", "20", "--v-bezel", "7"}, {{100, 1}}},
        {"nothing", {}, {{100, 1}}},
        {"everything",
         {"--mode", "Stretch 1 x 2", "--clock-sync", "off", "--frame-rate", "60", "--dp1", "3840x1200",
          "--dp2", "2560 x 720", "--h-limit", "100", "--v-limit", "30", "--h-bezel", "60", "--id", "6"},
         {{0, 1}, {8, 6}, {100, 6}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh box on COM3 made bezel-ready, so the expectations do not depend
        // on an earlier case's writes.
        FakeBox box(*ports.Add(3));
        MakeBezelReady(box);
        std::vector<std::string> args = {"set", "--com", "3"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        ASSERT_EQ(Run(args), 0) << err.str();
        EXPECT_EQ(box.Codes(), c.expected);
        // Exactly two queries: one reads the box before the requests are built, one reads it back
        // after apply-end.
        EXPECT_EQ(box.queries, 2) << "the query before and the query after";
        EXPECT_NE(out.str().find("COM3: box ID"), std::string::npos) << out.str();
    }
}

TEST_F(ZentileCtlConfigure, SetCarriesTheChangedFieldsAndKeepsTheRest)
{
    FakeBox box(*ports.Add(3));
    MakeBezelReady(box);
    // Bytes the options do not touch must come back unchanged in the settings request, so they are
    // set to values a rebuilt record would not produce.
    box.Record()[7] = 0x5A;   // reserved bits travel back unchanged
    box.Record()[10] = 0x33;  // so does byte 10
    // An old H bezel value that --h-bezel 60 must overwrite, as settings[13] shows below.
    box.Record()[13] = 9;
    ASSERT_EQ(Run({"set", "--com", "3", "--mode", "1x2", "--dp1", "13", "--dp2", "1", "--h-limit", "100",
                   "--v-limit", "30", "--h-bezel", "60", "--json"}),
              0)
        << err.str();
    ASSERT_FALSE(box.requests.empty());
    // The first request is the settings request; its byte 0 is its code, 0.
    const Bytes& settings = box.requests[0];
    EXPECT_EQ(settings[0], 0);
    EXPECT_EQ(settings[4], 0x02) << "clock sync OFF, Stretch 1 x 2";
    EXPECT_EQ(settings[5], 0x00) << "60 Hz";
    EXPECT_EQ(settings[7], 0x5A);
    EXPECT_EQ(settings[8], 13);
    EXPECT_EQ(settings[9], 1);
    EXPECT_EQ(settings[10], 0x33);
    EXPECT_EQ(settings[11], 100);
    EXPECT_EQ(settings[12], 30);
    EXPECT_EQ(settings[13], 60);
    // --v-limit 30 was given, so the V bezel goes to 0 even though no --v-bezel was passed.
    EXPECT_EQ(settings[14], 0) << "a new V limit puts the V bezel back to 0";
    // With --json the output opens with an object whose mode is the window's name, "Stretch 1 x
    // 2", not the "1x2" that was typed.
    EXPECT_EQ(out.str().rfind("{\"com\": 3, \"mode\": \"Stretch 1 x 2\"", 0), 0u) << out.str();
}

// A box's values the window cannot show go out as the window sends them
// after loading them: clock sync 7 as "OFF", H limit 75 as 250, ID 0 as 1.
TEST_F(ZentileCtlConfigure, ValuesTheWindowCannotShowGoOutAsTheWindowSendsThem)
{
    // A box with ID 0; the plain set below gives no options, so every change it sends comes from
    // how the window rewrites the loaded values.
    FakeBox box(*ports.Add(3), 30, 0);
    SetSettings(box.Record(), 7, false, 0, false);
    box.Record()[11] = 75;
    ASSERT_EQ(Run({"set", "--com", "3"}), 0) << err.str();
    // ID 0 goes out as 1: the settings request still carries the current ID 0, then a set-id to 1
    // follows, and apply-end carries 1, though no --id was given.
    EXPECT_EQ(box.Codes(), (Codes{{0, 0}, {8, 1}, {100, 1}}));
    // Clock sync 7 goes out as the same byte 4 value, 2, that the window sends for OFF in a layout
    // of 0.
    EXPECT_EQ(box.requests.at(0)[4], 2);
    EXPECT_EQ(box.requests.at(0)[11], 250);
}

TEST_F(ZentileCtlConfigure, DerivedFieldsFollowTheWindowsRules)
{
    // A new DP1 resolution puts both bezels back to 0; in Stretch 1 x 4 DP2
    // follows DP1.
    FakeBox box(*ports.Add(3));
    MakeBezelReady(box);
    // An old DP2 position (byte 9), H bezel (byte 13) and V bezel (byte 14), so the derived rules
    // below have something to replace.
    box.Record()[9] = 5;
    box.Record()[13] = 10;
    box.Record()[14] = 4;
    ASSERT_EQ(Run({"set", "--com", "3", "--mode", "1x4", "--dp1", "7"}), 0) << err.str();
    const Bytes& settings = box.requests.at(0);
    EXPECT_EQ(settings[8], 7);
    // In Stretch 1 x 4 DP2 takes DP1's new position, 7, rather than keeping its old 5.
    EXPECT_EQ(settings[9], 7);
    EXPECT_EQ(settings[13], 0);
    EXPECT_EQ(settings[14], 0);
}

TEST_F(ZentileCtlConfigure, RefusalsNameTheOptionAndSendNothingButTheQuery)
{
    // Each case names the option that must appear in the refusal on stderr, which is not always
    // one of the options given.
    struct Case {
        std::vector<std::string> options;
        const char* named;
    } cases[] = {
        {{"--mode", "3x3"}, "--mode"},
        {{"--clock-sync", "DP3"}, "--clock-sync"},
        {{"--frame-rate", "90"}, "--frame-rate"},
        {{"--h-limit", "75"}, "--h-limit"},
        {{"--v-limit", "0"}, "--v-limit"},
        {{"--id", "7"}, "--id"},
        {{"--dp1", "9999x1"}, "--dp1"},
        {{"--frame-rate", "120"}, "--dp1"},  // the box's DP1 position 10 is not in a 120 Hz list
        {{"--dp2", "3"}, "--dp2"},           // Stretch 2 x 2: DP2 follows DP1
        {{"--h-bezel", "51"}, "--h-bezel"},  // beyond the H limit 50
        {{"--clock-sync", "DP1", "--h-bezel", "5"}, "--h-bezel"},
        {{"--mode", "1x2", "--v-bezel", "5"}, "--v-bezel"},
        {{"--mode", "clone", "--h-bezel", "5"}, "--h-bezel"},
        {{"--h-limit", "0", "--h-bezel", "0"}, "--h-bezel"},
        {{"--all"}, "--com"},  // --com and --all together
        {{"--unknown"}, "--unknown"},
    };
    for (const Case& c : cases) {
        // Clearing the lines leaves the new box as the only port, so the request and query counts
        // are this case's alone.
        ports.lines.clear();
        FakeBox box(*ports.Add(3));
        MakeBezelReady(box);
        // DP1 and DP2 at position 10 let the "--frame-rate 120" case fail on --dp1, which it never
        // passes.
        box.Record()[8] = 10;
        box.Record()[9] = 10;
        std::vector<std::string> args = {"set", "--com", "3"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        SCOPED_TRACE(c.options.front());
        // Status 2 is the refusal status; the run must stop before any settings, set-id or
        // apply-end request.
        EXPECT_EQ(Run(args), 2);
        EXPECT_NE(err.str().find(c.named), std::string::npos) << err.str();
        EXPECT_TRUE(box.requests.empty()) << "nothing but the query goes out";
        // At most one query: some refusals need the box's values and so read them first, while
        // others, such as an unknown option, come before any query.
        EXPECT_LE(box.queries, 1);
    }
    // --id with --all is refused as well, in line with set --all never changing any box's ID.
    EXPECT_EQ(Run({"set", "--all", "--id", "2"}), 2);
    EXPECT_NE(err.str().find("--id"), std::string::npos) << err.str();
}

TEST_F(ZentileCtlConfigure, DryRunOnlyQueriesAndPrintsTheRequests)
{
    FakeBox box(*ports.Add(3));
    MakeBezelReady(box);
    ASSERT_EQ(Run({"set", "--com", "3", "--mode", "1x2", "--id", "2", "--dry-run"}), 0) << err.str();
    EXPECT_TRUE(box.requests.empty());
    // The dry run reads the box once and writes nothing else.
    EXPECT_EQ(box.queries, 1);
    // Each line gives the port, the request name, its code and value, then the 16 bytes in hex.
    // Byte 0 is the code (0x64 is 100) and byte 3 the value, 01 before the set-id and 02 after it.
    // The closing "query: ff" is the read-back a real run sends after apply-end; the query before
    // is not printed.
    EXPECT_EQ(out.str(),
              "COM3 settings code=0 value=1: 00 54 44 01 02 00 00 00 00 00 00 32 0f 00 00 aa\n"
              "COM3 set-id code=8 value=2: 08 54 44 02 02 00 00 00 00 00 00 32 0f 00 00 aa\n"
              "COM3 apply-end code=100 value=2: 64 54 44 02 02 00 00 00 00 00 00 32 0f 00 00 aa\n"
              "COM3 query: ff\n");
    ASSERT_EQ(Run({"set", "--com", "3", "--dry-run", "--json"}), 0);
    // With --json and nothing changed, the dry run gives an array whose first element is the
    // apply-end, code 100 with the unchanged ID 1.
    EXPECT_EQ(out.str().rfind("[{\"com\": 3, \"code\": 100, \"name\": \"apply-end\", \"value\": 1", 0), 0u)
        << out.str();
}

// What --dry-run prints is what the same command then sends: on every port,
// the writes of a real run are the dry run's reading writes followed by the
// printed requests' bytes, in the printed order.
TEST_F(ZentileCtlConfigure, DryRunPrintsExactlyWhatARealRunSends)
{
    const struct {
        const char* name;
        int boxes;
        std::vector<std::string> args;
    } cases[] = {
        {"nothing changed", 1, {"set", "--com", "3"}},
        {"mode and ID", 1, {"set", "--com", "3", "--mode", "1x2", "--id", "2"}},
        {"resolutions, limits and a bezel",
         1,
         {"set", "--com", "3", "--mode", "1x2", "--dp1", "13", "--dp2", "2", "--h-limit", "250", "--h-bezel",
          "99"}},
        {"every box", 3, {"set", "--all", "--mode", "clone", "--frame-rate", "120", "--dp1", "4"}},
    };
    // COM numbers for up to three boxes; the cases use the first c.boxes of them.
    const int coms[] = {3, 5, 7};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh boxes for each run, alike in everything.
        auto run = [&](bool dryRun) {
            // Clearing the lines before each run lets the dry run and the real run start from
            // boxes that are alike.
            ports.lines.clear();
            std::vector<std::unique_ptr<FakeBox>> boxes;
            for (int i = 0; i < c.boxes; ++i) {
                // The boxes differ only in their IDs, 1 to 3, and every record gets the same
                // pass-through bytes 7 and 10.
                boxes.push_back(std::make_unique<FakeBox>(*ports.Add(coms[i]), 30, uint8_t(i + 1)));
                MakeBezelReady(*boxes.back());
                boxes.back()->Record()[7] = 0x5A;
                boxes.back()->Record()[10] = 0x33;
            }
            std::vector<std::string> args = c.args;
            if (dryRun)
                args.push_back("--dry-run");
            EXPECT_EQ(Run(args), 0) << err.str();
            // All writes per port, queries included, so the comparison also covers how many reads
            // each run makes and in what order.
            std::map<int, std::vector<Bytes>> writes;
            for (const auto& [com, line] : ports.lines)
                writes[com] = line->writes;
            return writes;
        };
        // After a dry run each port has only its reading writes; the printed requests are added to
        // them below.
        std::map<int, std::vector<Bytes>> expected = run(true);
        std::istringstream printed(out.str());
        std::string line;
        int requests = 0;
        while (std::getline(printed, line)) {
            int com = 0;
            ASSERT_EQ(std::sscanf(line.c_str(), "COM%d", &com), 1) << line;
            // The first ": " in a line stands just before the hex bytes, since the name, code and
            // value contain none.
            std::istringstream hex(line.substr(line.find(": ") + 2));
            Bytes bytes;
            for (std::string b; hex >> b;)
                bytes.push_back(uint8_t(std::stoi(b, nullptr, 16)));
            // Each printed line goes onto its own port's writes in printed order, so with --all
            // the order is kept per box.
            expected[com].push_back(bytes);
            ++requests;
        }
        // Every case prints at least an apply-end and the closing query.
        EXPECT_GE(requests, 2);
        // Map equality checks the same ports and, on each, every write byte for byte and in order.
        EXPECT_EQ(run(false), expected);
    }
}

TEST_F(ZentileCtlConfigure, SetAllStopsAtTheFirstBoxThatFails)
{
    FakeBox first(*ports.Add(3), 30, 1);
    FakeBox second(*ports.Add(5), 30, 2);
    FakeBox third(*ports.Add(7), 30, 3);
    // This box answers its query but none of the commands.
    second.answerCommands = false;
    EXPECT_EQ(Run({"set", "--all", "--mode", "2x2"}), 1);
    EXPECT_EQ(first.Codes(), (Codes{{0, 1}, {100, 1}}));
    // The second box got its settings request; without an answer the run stops there, so no
    // apply-end follows and the third box gets no request.
    EXPECT_EQ(second.Codes(), (Codes{{0, 2}}));
    EXPECT_TRUE(third.requests.empty());
    EXPECT_NE(err.str().find("COM5"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("apply fail"), std::string::npos) << err.str();
}

TEST_F(ZentileCtlConfigure, SetAllGivesEveryBoxTheFirstBoxsSettings)
{
    FakeBox first(*ports.Add(3), 30, 1);
    FakeBox second(*ports.Add(5), 30, 2);
    // The second box's DP1 differs from the first's; after the run it holds the first box's value.
    second.Record()[8] = 4;
    ASSERT_EQ(Run({"set", "--all", "--clock-sync", "DP2"}), 0) << err.str();
    EXPECT_EQ(first.Codes(), (Codes{{0, 1}, {100, 1}}));
    EXPECT_EQ(second.Codes(), (Codes{{0, 2}, {100, 2}}));
    EXPECT_EQ(second.Record()[8], 0) << "the first box's DP1";
    // Each request to the second box carries its own ID 2, so the settings copy leaves the ID as
    // it was.
    EXPECT_EQ(second.Id(), 2) << "no box changes its ID";
    EXPECT_NE(out.str().find("applied to 2 boxes: COM3 COM5"), std::string::npos) << out.str();
}

TEST_F(ZentileCtlConfigure, ResetAndPatternRunTheButtonAndHotKeySequences)
{
    struct Case {
        std::vector<std::string> args;
        Codes expected;
    } cases[] = {
        {{"reset", "--com", "3", "--hard"}, {{1, 1}}}, {{"reset", "--com", "3", "--soft"}, {{2, 1}}},
        {{"pattern", "--com", "3", "test"}, {{3, 1}}}, {{"pattern", "--com", "3", "rgbw"}, {{11, 1}}},
        {{"pattern", "--com", "3", "off"}, {{4, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args.back());
        ports.lines.clear();
        FakeBox box(*ports.Add(3));
        ASSERT_EQ(Run(c.args), 0) << err.str();
        EXPECT_EQ(box.Codes(), c.expected);
        EXPECT_EQ(box.queries, 2);
    }
    // Refused as usage errors: reset with neither or both of --hard and --soft, and pattern with
    // no name or an unknown one.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"reset", "--com", "3"},
                                               {"reset", "--com", "3", "--hard", "--soft"},
                                               {"pattern", "--com", "3"},
                                               {"pattern", "--com", "3", "blink"}}) {
        EXPECT_EQ(Run(args), 2) << args.back();
    }
}

TEST_F(ZentileCtlConfigure, PatternOffToEveryBoxGoesOnPastASilentBox)
{
    FakeBox first(*ports.Add(3), 30, 1);
    FakeBox second(*ports.Add(5), 30, 2);
    FakeBox third(*ports.Add(7), 30, 3);
    // The same silent box that stops set --all; pattern off goes on to the third box anyway but
    // still ends with status 1 and names COM5.
    second.answerCommands = false;
    EXPECT_EQ(Run({"pattern", "--all", "off"}), 1);
    EXPECT_EQ(first.Codes(), (Codes{{4, 1}}));
    EXPECT_EQ(second.Codes(), (Codes{{4, 2}}));
    EXPECT_EQ(third.Codes(), (Codes{{4, 3}}));
    EXPECT_NE(err.str().find("COM5"), std::string::npos) << err.str();
}

TEST_F(ZentileCtlConfigure, DumpThenLoadCopiesSettingsButNotTheId)
{
    FakeBox source(*ports.Add(3), 30, 1);
    SetSettings(source.Record(), 2, false, 1, false);
    source.Record()[8] = 6;
    source.Record()[9] = 6;
    source.Record()[11] = 150;
    source.Record()[13] = 40;
    // The target has its own ID, 4, which the load must not replace.
    FakeBox target(*ports.Add(5), 31, 4);
    // An empty temp file whose path dump writes the preset to.
    const std::string preset = TempFile("");
    ASSERT_EQ(Run({"dump", "--com", "3", "--output", preset}), 0) << err.str();
    ASSERT_EQ(Run({"load", "--com", "5", preset}), 0) << err.str();
    // Load sends only settings and apply-end, both with the target's own ID 4, and no set-id.
    EXPECT_EQ(target.Codes(), (Codes{{0, 4}, {100, 4}}));
    // Bytes 4 to 14 of the record, everything after the code, the header and the ID, equal the
    // source's.
    for (size_t i = 4; i < 15; ++i)
        EXPECT_EQ(target.Record()[i], source.Record()[i]) << "byte " << i;
    EXPECT_EQ(target.Id(), 4);
}

TEST_F(ZentileCtlConfigure, ABrokenPresetIsRefusedBeforeAnyPortOpens)
{
    FakeBox box(*ports.Add(3));
    struct Case {
        const char* text;
        const char* says;
    } cases[] = {
        {"{\"mode\": \"Clone\",", "not valid JSON"},
        {"[1, 2]", "JSON object"},
        {"{\"mode\": 3}", "mode"},
        {"{\"mode\": \"3 x 3\"}", "mode"},
        {"{\"dp1\": {\"text\": 5}}", "dp1: an object is not a valid value"},
        {"{\"h_limit\": 75}", "h_limit"},
        {"{\"brightness\": 3}", "brightness"},
        {"{\n\"mode\": \"Clone\",\n}", "line 3"},
        {"{\"mode\": \"Clone\"} x", "not valid JSON"},
        {"{\"mode\": \"Clone\", \"mode\": \"2x2\"}", "the member \"mode\" appears twice"},
        {"{\"dp1\": {\"index\": 3, \"index\": 4}}", "the member \"index\" appears twice"},
        {"{\"h_limit\": 1e400}", "1e400"},
        {"{\"mode\": \"Clone\xff\"}", "not valid JSON"},
        {"{\"mode\": \"Stretch 2 \xc3\x97 2\"}", "mode: 'Stretch 2 \xc3\x97 2' is not a valid value"},
        {"{\"mode\": \"Stretch 2 \\u00d7 2\"}", "mode: 'Stretch 2 \xc3\x97 2' is not a valid value"},
        {"{\"v_limit\": true}", "v_limit: a boolean is not a valid value"},
    };
    for (const Case& c : cases) {
        const std::string file = TempFile(c.text);
        EXPECT_EQ(Run({"load", "--com", "3", file}), 2) << c.text;
        // Each refusal starts with the program name and the preset's path.
        EXPECT_EQ(err.str().rfind("zentilectl: " + file + ": ", 0), 0u) << err.str();
        EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
    }
    EXPECT_EQ(Run({"load", "--com", "3", "/nonexistent/preset.json"}), 2);
    // No preset, broken or missing, let any port be opened: the file is checked before the box is.
    EXPECT_TRUE(ports.openAttempts.empty());
}

TEST_F(ZentileCtlConfigure, HelpForEveryCommand)
{
    for (const char* command : {"list", "show", "set", "reset", "pattern", "dump", "load", "doctor",
                                "identify", "check", "monitors"}) {
        EXPECT_EQ(Run({command, "--help"}), 0);
        // The usage line for each command starts its help output, which goes to stdout with status
        // 0.
        EXPECT_EQ(out.str().rfind(std::string("usage: zentilectl ") + command, 0), 0u) << out.str();
    }
    EXPECT_EQ(Run({"--help"}), 0);
    // The help with no command lists the commands, doctor among them.
    EXPECT_NE(out.str().find("doctor"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(ZentileCtlConfigure, ShowNamesWhatTheWindowNeverProduces)
{
    FakeBox box(*ports.Add(3));
    SetSettings(box.Record(), 0, false, 3, false);  // clone clear, stretch layout 3
    // 0xFF in both bezel bytes is a value the window never sets; show reports it as "none", and
    // --json as null.
    box.Record()[13] = 0xFF;
    box.Record()[14] = 0xFF;
    ASSERT_EQ(Run({"show", "--com", "3"}), 0) << err.str();
    // A layout number with no window name is shown as "layout" and its number.
    EXPECT_NE(out.str().find("Mode:        layout 3"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("H bezel:     none"), std::string::npos) << out.str();
    ASSERT_EQ(Run({"show", "--com", "3", "--json"}), 0);
    EXPECT_NE(out.str().find("\"mode\": \"layout 3\""), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("\"h_bezel\": null, \"v_bezel\": null"), std::string::npos) << out.str();
}

}  // namespace
