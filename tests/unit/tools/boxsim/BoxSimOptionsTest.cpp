/*
 * Checks that ParseBoxSimOptions turns a tool argument list into BoxSimOptions with one BoxConfig
 * per --box, or refuses it and fills an error message. The local Parse wrapper hands the error
 * text back only when asked for it. One test parses every option and box key at once, one shows
 * that --help and --version stand alone, and one table pairs each refused command line with a
 * fragment of the message it must give.
 */
#include "tools/boxsim/BoxSimOptions.h"

#include <gtest/gtest.h>

namespace {
// Returns the parser's optional unchanged; the error string is copied out only when errorOut is
// not null, so callers that only test success can leave it off.
std::optional<BoxSimOptions> Parse(std::vector<std::string> args, std::string* errorOut = nullptr)
{
    std::string error;
    auto options = ParseBoxSimOptions(args, error);
    if (errorOut)
        *errorOut = error;
    return options;
}
}  // namespace

TEST(BoxSimOptions, ParsesEveryOptionAndBoxKey)
{
    // --box takes its value either as the next argument or after "=", and its keys are
    // comma-separated; the boxes keep the order they were given in.
    auto o = Parse({"--dir", "/tmp/x", "--box", "com=3,fw=30,id=1",
                    "--box=com=5,fw=0x1f,record=00112233445566778899aabbccddeeff,fault=noanswer,"
                    "faultcount=3,faultevery=4,delay=20,gap=5",
                    "--box", "com=14", "--json", "--quiet", "--stall=80"});
    ASSERT_TRUE(o);
    EXPECT_EQ(o->dir, "/tmp/x");
    EXPECT_TRUE(o->json);
    EXPECT_TRUE(o->quiet);
    EXPECT_EQ(o->stallMs, 80);
    ASSERT_EQ(o->boxes.size(), 3u);

    const BoxConfig& a = o->boxes[0];
    EXPECT_EQ(a.com, 3);
    EXPECT_EQ(a.firmware, 30);
    EXPECT_EQ(a.id, 1);
    // A box given only com, fw and id keeps the default record and fault settings, including
    // faultCount -1 and faultEvery 1.
    EXPECT_EQ(a.record, DefaultBoxRecord());
    EXPECT_EQ(a.fault, BoxFault::None);
    EXPECT_EQ(a.faultCount, -1);
    EXPECT_EQ(a.faultEvery, 1);
    // --stall comes after this box on the line, yet its 80 ms still reaches the box's own stallMs.
    EXPECT_EQ(a.stallMs, 80);

    const BoxConfig& b = o->boxes[1];
    EXPECT_EQ(b.com, 5);
    // fw also takes a 0x-prefixed hex value: "0x1f" gives 31.
    EXPECT_EQ(b.firmware, 0x1F);
    EXPECT_EQ(b.id, 2);  // default: slot + 1
    // The 32 hex digits of record are read two at a time in order, so "00" lands in byte 0, "99"
    // in byte 9 and "ff" in byte 15.
    EXPECT_EQ(b.record[0], 0x00);
    EXPECT_EQ(b.record[9], 0x99);
    EXPECT_EQ(b.record[15], 0xFF);
    EXPECT_EQ(b.fault, BoxFault::NoAnswer);
    EXPECT_EQ(b.faultCount, 3);
    EXPECT_EQ(b.faultEvery, 4);
    EXPECT_EQ(b.delayMs, 20);
    EXPECT_EQ(b.splitGapMs, 5);

    // Third slot: com=14, the top of the allowed range, is accepted, and its id defaults to 2 + 1
    // = 3.
    EXPECT_EQ(o->boxes[2].com, 14);
    EXPECT_EQ(o->boxes[2].id, 3);
}

TEST(BoxSimOptions, HelpAndVersionNeedNothingElse)
{
    auto o = Parse({"--help"});
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->help);
    // The usage text has to document the --box SPEC form.
    EXPECT_NE(BoxSimUsage().find("--box SPEC"), std::string::npos);
    o = Parse({"--version"});
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->version);
    EXPECT_FALSE(o->help);
}

TEST(BoxSimOptions, RejectsWrongCommandLines)
{
    struct Case {
        std::vector<std::string> args;
        // The test only searches for this text inside the error, so the rest of the wording can
        // change freely.
        const char* error;  // part of the message
    };
    const Case cases[] = {
        {{"--box", "com=3"}, "--dir"},
        {{"--dir", "d"}, "--box"},
        {{"--dir"}, "needs a value"},
        {{"--dir", "d", "--box"}, "needs a value"},
        {{"--dir", "d", "--box", "com=3", "--verbose"}, "unknown argument"},
        {{"--dir", "d", "--box", "com=3", "--json=yes"}, "takes no value"},
        {{"--dir", "d", "--box", "fw=30"}, "no com"},
        {{"--dir", "d", "--box", "com=0"}, "1..14"},
        {{"--dir", "d", "--box", "com=15"}, "1..14"},
        {{"--dir", "d", "--box", "com=x"}, "1..14"},
        {{"--dir", "d", "--box", "com=3", "--box", "com=3"}, "more than one box"},
        {{"--dir", "d", "--box", "com=3,com=4"}, "twice"},
        {{"--dir", "d", "--box", "com=3,speed=9"}, "unknown box key"},
        {{"--dir", "d", "--box", "com=3,fw"}, "key=value"},
        {{"--dir", "d", "--box", "com=3,fw=256"}, "0..255"},
        {{"--dir", "d", "--box", "com=3,id=-1"}, "0..255"},
        {{"--dir", "d", "--box", "com=3,fault=stale"}, "noanswer"},
        {{"--dir", "d", "--box", "com=3,record=00112233"}, "32 hex"},
        {{"--dir", "d", "--box", "com=3,record=0011223344556677889900aabbccddzz"}, "32 hex"},
        {{"--dir", "d", "--box", "com=3,faultcount=some"}, "count"},
        {{"--dir", "d", "--box", "com=3,faultevery=0"}, "count 1 or more"},
        {{"--dir", "d", "--box", "com=3,delay=1.5"}, "milliseconds"},
        {{"--dir", "d", "--box", "com=3", "--stall", "0"}, "--stall"},
        {{"--dir", "d", "--dir", "e", "--box", "com=3"}, "--dir is given twice"},
        {{"--dir", "d", "--box", "com=3", "extra"}, "unknown argument 'extra'"},
        {{"--version", "--dir", "d"}, "--version takes no arguments"},
    };
    // Every case must fail and give an error that contains its fragment; SCOPED_TRACE names the
    // failing line as its arguments joined with spaces.
    for (const Case& c : cases) {
        std::string joined;
        for (const auto& a : c.args)
            joined += a + " ";
        SCOPED_TRACE(joined);
        std::string error;
        EXPECT_FALSE(Parse(c.args, &error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}
