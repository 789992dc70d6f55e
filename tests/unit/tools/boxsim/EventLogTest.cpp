/*
 * Checks the lines EventLog renders for box events, ready notices, client notices and warnings.
 * The constructor's first flag picks JSON over text and the second makes it quiet. Helpers build a
 * box on COM 4 with ID 3 and feed it bytes at time 0, taking the first event it reports. The tests
 * cover the JSON keys of a request line, the ready line in both forms even when quiet, and whether
 * every JSON line parses as one object whatever bytes its text holds.
 */
#include "tools/boxsim/EventLog.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <vector>

namespace {
// at(0) throws when the box reports no event, so the test fails instead of reading an empty
// vector.
BoxEvent FirstEvent(BoxModel& box, std::vector<uint8_t> bytes)
{
    auto events = box.Receive(bytes, 0);
    return events.at(0);
}

BoxConfig Box(BoxFault fault = BoxFault::None)
{
    BoxConfig c;
    c.com = 4;
    c.id = 3;
    c.fault = fault;
    return c;
}

void ExpectHas(const std::string& line, const std::string& part)
{
    EXPECT_NE(line.find(part), std::string::npos) << "missing " << part << " in " << line;
}
}  // namespace

TEST(EventLog, JsonRequestLinesCarryTheAgreedKeys)
{
    EventLog log(true, false);
    BoxModel box(Box());
    // A 16-byte settings request with value 3; the bytes key must hold all sixteen as lowercase
    // hex, so 100 and 30 in bytes 11 and 12 appear as "64" and "1e".
    std::vector<uint8_t> req = {0x00, 0x54, 0x44, 0x03, 0x80, 0, 0, 0, 1, 2, 0, 100, 30, 0, 0, 0xAA};
    std::string line = log.Event(4, FirstEvent(box, req), 50);
    EXPECT_EQ(line.front(), '{');
    EXPECT_EQ(line.back(), '}');
    ExpectHas(line, "\"event\":\"request\"");
    ExpectHas(line, "\"com\":4");
    ExpectHas(line, "\"code\":0");
    ExpectHas(line, "\"name\":\"settings\"");
    ExpectHas(line, "\"value\":3");
    ExpectHas(line,
              "\"bytes\":\"00544403800000000102006"
              "41e0000aa\"");
    ExpectHas(line, "\"answered\":true");
    // The answer starts with "00" because a settings command is echoed with its code 0.
    ExpectHas(line, "\"answer\":\"00");

    // A lone query byte is logged as code 255 with a null value, since it has no value byte.
    line = log.Event(4, FirstEvent(box, {0xFF}), 50);
    ExpectHas(line, "\"name\":\"query\"");
    ExpectHas(line, "\"code\":255");
    ExpectHas(line, "\"value\":null");
    ExpectHas(line, "\"bytes\":\"ff\"");

    // With the NoAnswer fault the line still names the code as unknown and reports answered false,
    // a null answer and the fault.
    BoxModel silent(Box(BoxFault::NoAnswer));
    std::vector<uint8_t> unknown(16, 0);
    unknown[0] = 42;
    line = log.Event(4, FirstEvent(silent, unknown), 50);
    ExpectHas(line, "\"name\":\"unknown\"");
    ExpectHas(line, "\"answered\":false");
    ExpectHas(line, "\"answer\":null");
    ExpectHas(line, "\"fault\":\"noanswer\"");
}

TEST(EventLog, ReadyLineInBothFormatsEvenWhenQuiet)
{
    BoxConfig c = Box();
    // A box whose path holds a quote, so the ready line has to escape it in JSON.
    std::vector<ReadyBox> boxes = {{4, "/d\"x/COM4", "/dev/pts/9", &c}};
    std::string text = EventLog(false, true).Ready("/d\"x", boxes);
    EXPECT_EQ(text.rfind("ready", 0), 0u);
    ExpectHas(text, "COM4=/dev/pts/9");
    std::string json = EventLog(true, true).Ready("/d\"x", boxes);
    EXPECT_EQ(json.rfind("{\"event\":\"ready\"", 0), 0u);
    ExpectHas(json, "\"dir\":\"/d\\\"x\"");  // quotes in paths are escaped
    ExpectHas(json, "\"com\":4");

    BoxModel box(c);
    // Quiet mode drops event and client lines, while Ready above still returns text.
    EXPECT_EQ(EventLog(false, true).Event(4, FirstEvent(box, {0xFF}), 50), "");
    EXPECT_EQ(EventLog(true, true).Client(4, true), "");
}

TEST(EventLog, EveryJsonLineIsOneValidObjectWhateverTheText)
{
    // A folder name need not be UTF-8; the line must still be JSON, with
    // U+FFFD in place of the bytes that are not.
    BoxConfig c = Box();
    // Byte 0xE9 followed by 't' is not valid UTF-8; the quote and the newline must be escaped as
    // well.
    const std::string dir = "/tmp/b\xe9te \"x\"\n";
    std::vector<ReadyBox> boxes = {{4, dir + "/COM4", "/dev/pts/9", &c}};
    EventLog log(true, false);
    BoxModel box(c);
    const std::string lines[] = {
        log.Ready(dir, boxes), log.Event(4, FirstEvent(box, {0xFF}), 50), log.Client(4, true),
        log.Client(4, false),  log.Warning(4, "odd \x01 byte \xff"),
    };
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        // An unescaped newline would split one object across two log lines.
        EXPECT_EQ(line.find('\n'), std::string::npos) << "one object per line";
        const nlohmann::json parsed = nlohmann::json::parse(line);
        ASSERT_TRUE(parsed.is_object());
        EXPECT_EQ(line.rfind("{\"event\":", 0), 0u) << "the event key comes first";
    }
    // After parsing, the bad byte reads back as EF BF BD, which is U+FFFD, and the quote and
    // newline come back as they were; in the warning text the control byte 0x01 survives while
    // 0xFF is replaced.
    EXPECT_EQ(nlohmann::json::parse(lines[0])["dir"], "/tmp/b\xef\xbf\xbdte \"x\"\n");
    EXPECT_EQ(nlohmann::json::parse(lines[4])["text"], "odd \x01 byte \xef\xbf\xbd");
}
