// The tools' shared command-line convention: what is split how, and which
// problem is named when a line does not fit.
#include "tools/cmdline/CommandLine.h"

#include <gtest/gtest.h>

namespace {

// --com and --dir take one value each, --box takes a value and may repeat, and --json and --all
// are plain flags.
const OptionSet kOptions{{"--com", "--dir"}, {"--box"}, {"--json", "--all"}};

TEST(CommandLine, SplitsValuesFlagsAndPositionals)
{
    CommandLine line;
    CommandLineError error;
    // The 1 skips the leading "set", which therefore appears neither as an option nor among the
    // positionals.
    ASSERT_TRUE(ParseCommandLine(
        {"set", "--com", "3", "--box=com=5,fw=1", "off", "--json", "--box", "--all", "--dir=", "-x"}, 1,
        kOptions, line, error))
        << error.Text();
    EXPECT_EQ(*line.Value("--com"), "3");
    EXPECT_EQ(line.Values("--box"), (std::vector<std::string>{"com=5,fw=1", "--all"}))
        << "a repeatable option keeps its values in order; a value may look like an option";
    EXPECT_EQ(*line.Value("--dir"), "") << "--name= gives an empty value";
    EXPECT_TRUE(line.Has("--json"));
    EXPECT_FALSE(line.Has("--all")) << "it was --box's value";
    // "-x" is not one of the declared names and so stays positional rather than being treated as
    // an unknown option.
    EXPECT_EQ(line.positional, (std::vector<std::string>{"off", "-x"}));
    EXPECT_EQ(line.Value("--missing"), nullptr);
    EXPECT_TRUE(line.Values("--missing").empty());
}

TEST(CommandLine, NamesTheProblemAndTheOption)
{
    struct Case {
        std::vector<std::string> args;
        const char* text;
    } cases[] = {
        {{"--verbose"}, "unknown option '--verbose'"},
        {{"--verbose=1"}, "unknown option '--verbose'"},
        {{"--com"}, "--com needs a value"},
        {{"--box"}, "--box needs a value"},
        {{"--json=yes"}, "--json takes no value"},
        {{"--com", "3", "--com=4"}, "--com is given twice"},
        {{"--json", "--json"}, "--json is given twice"},
    };
    for (const Case& c : cases) {
        CommandLine line;
        CommandLineError error;
        // Start index 0, so every argument is checked and the first problem is reported by its
        // text.
        EXPECT_FALSE(ParseCommandLine(c.args, 0, kOptions, line, error)) << c.text;
        EXPECT_EQ(error.Text(), c.text);
    }
}

TEST(CommandLine, HelpAnywhereAndTheVersionLine)
{
    // -h or --help counts anywhere from the skip index on, so "--help" at index 0 is ignored when
    // one argument is skipped, and neither "--helpful" nor "--help=1" counts.
    EXPECT_TRUE(AsksForHelp({"show", "--com", "3", "-h"}, 1));
    EXPECT_TRUE(AsksForHelp({"--help"}, 0));
    EXPECT_FALSE(AsksForHelp({"--help"}, 1));
    EXPECT_FALSE(AsksForHelp({"--helpful", "--help=1"}, 0));
    EXPECT_EQ(VersionText("zentile-boxsim"), "zentile-boxsim 1.05\n");
}

}  // namespace
