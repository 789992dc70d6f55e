// What zentilectl says when a value, a preset or a file is wrong, and what a
// --json caller reads when a command fails.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "CtlTestSupport.h"
#include "tools/zentilectl/CtlCommands.h"

namespace {

class ZentileCtlWords : public ctltest::Fixture {};

TEST_F(ZentileCtlWords, RefusalsSayWhatWouldBeAccepted)
{
    FakeBox& box = AddBox(3, 1);
    SetSettings(box.Record(), 2, false, 0, false);  // Stretch 1 x 2, 60 Hz, clock sync OFF
    struct Case {
        std::vector<std::string> args;
        const char* preset;  // a preset file's text for "PRESET", or null
        int status;
        const char* says;  // on stderr
    } cases[] = {
        {{"set", "--com", "3", "--frame-rate", "120", "--dp1", "3840x1080"},
         nullptr,
         2,
         "--dp1: '3840x1080' is not in the Stretch 1 x 2 120 Hz list (positions 0 to 4 or their texts: "
         "2048 x 768, 2560 x 720, 2560 x 768, 2560 x 800, 2560 x 1024)\n"},
        {{"load", "--com", "3", "PRESET"},
         "{\"dp1\": {\"index\": 12, \"text\": \"3840 x 1200\"}}",
         2,
         "dp1: position 12 is 3840 x 1080 in the Stretch 1 x 2 60 Hz list, not 3840 x 1200\n"},
        {{"load", "--com", "3", "PRESET"},
         "{\"dp1\": {\"name\": \"3840 x 1080\"}}",
         2,
         "dp1: an object is not a valid value\n"},
#ifndef _WIN32  // the system's words for these are the POSIX ones
        {{"load", "--com", "3", "/nonexistent/preset.json"},
         nullptr,
         2,
         "zentilectl: /nonexistent/preset.json: cannot be read: No such file or directory\n"},
        {{"check", "--all", "/tmp"}, nullptr, 2, "zentilectl: /tmp: cannot be read: Is a directory\n"},
#endif
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        for (std::string& a : args)
            if (a == "PRESET")
                a = TempFile(c.preset);
        SCOPED_TRACE(c.preset ? c.preset : args.back());
        EXPECT_EQ(Run(args), c.status);
        EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
        EXPECT_TRUE(box.requests.empty());
    }
}

TEST_F(ZentileCtlWords, APresetNamesAResolutionByItsPositionItsTextOrBoth)
{
    FakeBox& box = AddBox(3, 1);
    SetSettings(box.Record(), 2, false, 0, false);
    for (const char* dp1 : {"{\"text\": \"3840 x 1080\"}", "{\"index\": 12}",
                            "{\"index\": 12, \"text\": \"3840x1080\"}", "{\"index\": 12, \"text\": null}"}) {
        SCOPED_TRACE(dp1);
        box.Record()[8] = 3;
        ASSERT_EQ(Run({"load", "--com", "3", TempFile(std::string("{\"dp1\": ") + dp1 + "}")}), 0)
            << err.str();
        EXPECT_EQ(box.Record()[8], 12);
    }
}

// With --json, standard output holds exactly one JSON document whatever
// happens: a failure is an object with an "error" member.
TEST_F(ZentileCtlWords, EveryJsonRunPrintsOneDocument)
{
    AddBox(3, 1);
    AddBox(5, 2);
    const std::string preset = TempFile("{\"mode\": \"Clone\"}");
    ports.Add(7);  // opens, never answers
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* error;  // the error's message, or null for a result
    } cases[] = {
        {{"check", "--all", preset, "--json"}, 3, nullptr},
        {{"check", "--com", "9", preset, "--json"}, 1, "COM9 does not exist"},
        {{"check", "--com", "7", preset, "--json"}, 1, "no box answered on COM7 within 20 s"},
        {{"check", "--com", "3", "/nonexistent.json", "--json"}, 2, "/nonexistent.json: cannot be read"},
        {{"show", "--json", "--bogus"}, 2, "unknown option '--bogus'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1] + " " + c.args[2]);
        EXPECT_EQ(Run(c.args), c.status) << err.str();
        nlohmann::json doc;
        ASSERT_NO_THROW(doc = nlohmann::json::parse(out.str())) << out.str();
        if (!c.error) {
            ASSERT_TRUE(doc.is_array()) << out.str();
            EXPECT_EQ(doc.size(), 2u);
            continue;
        }
        ASSERT_TRUE(doc.contains("error")) << out.str();
        EXPECT_EQ(doc["error"]["message"].get<std::string>().rfind(c.error, 0), 0u) << out.str();
    }
}

// The table of commands is the only way to a runner: every name it lists
// answers its own --help, every option its completion offers is one the
// command takes, and a name it does not list reaches no command.
TEST_F(ZentileCtlWords, TheCommandTableDrivesDispatchHelpAndCompletion)
{
    for (const CtlCommand& c : CtlCommands()) {
        const std::string name(c.name);
        SCOPED_TRACE(name);
        ASSERT_EQ(Run({name, "--help"}), 0);
        EXPECT_EQ(out.str().rfind("usage: zentilectl " + name + " " + std::string(c.synopsis) + "\n", 0), 0u);
        ASSERT_EQ(Run({"--help"}), 0);
        EXPECT_NE(out.str().find("\n  " + name + " " + std::string(c.synopsis)), std::string::npos);
        std::istringstream words{std::string(c.completion)};
        for (std::string word; words >> word;) {
            if (word.rfind("--", 0) != 0 || word == "--help")
                continue;
            Run({name, word});
            EXPECT_EQ(err.str().find("unknown option"), std::string::npos) << word << ": " << err.str();
        }
    }
    for (const char* name : {"frobnicate", "", "doctors", "confirm-watchdog"}) {
        EXPECT_EQ(Run({name}), 2) << name;
        EXPECT_NE(err.str().find("unknown command"), std::string::npos) << err.str();
    }
}

}  // namespace
