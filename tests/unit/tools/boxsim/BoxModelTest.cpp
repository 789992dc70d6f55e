#include "tools/boxsim/BoxModel.h"

#include <gtest/gtest.h>

#include <vector>

#include "device/SettingsRecord.h"

namespace {
using Bytes = std::vector<uint8_t>;

Bytes Request(uint8_t code, uint8_t value, const BoxPacket& record = DefaultBoxRecord())
{
    Bytes r(record.bytes.begin(), record.bytes.end());
    r[0] = code;
    r[1] = BoxProtocol::kMarker1;
    r[2] = BoxProtocol::kMarker2;
    r[3] = value;
    return r;
}

const Bytes kQueryByte = {0xFF};

BoxConfig Config(BoxFault fault = BoxFault::None, int faultCount = -1)
{
    BoxConfig c;
    c.com = 3;
    c.firmware = 31;
    c.id = 2;
    c.fault = fault;
    c.faultCount = faultCount;
    return c;
}

// Feeds bytes at time t and expects exactly one event.
BoxEvent One(BoxModel& box, const Bytes& bytes, int64_t t = 0)
{
    auto events = box.Receive(bytes, t);
    EXPECT_EQ(events.size(), 1u);
    return events.empty() ? BoxEvent{} : events.front();
}

BoxPacket Settings(uint32_t word, uint8_t dp1, uint8_t dp2, uint8_t b10, uint8_t h, uint8_t v, uint8_t hb,
                   uint8_t vb)
{
    BoxPacket p;
    Record::SetSettingsWord(p, word);
    p[8] = dp1;
    p[9] = dp2;
    p[10] = b10;
    p[11] = h;
    p[12] = v;
    p[13] = hb;
    p[14] = vb;
    return p;
}
}  // namespace

TEST(BoxModel, QueryAnswersRecordWithFirmwareIdAndMarkers)
{
    BoxConfig c = Config();
    // Bytes 0, 2, 3 and 15 of a given record are replaced; byte 1, 10 and the
    // reserved bits travel as given.
    c.record = Settings(0xABC08081, 1, 2, 0x77, 100, 30, 5, 6);
    c.record[0] = 0x12;
    c.record[1] = 0x34;
    c.record[2] = 0x56;
    c.record[3] = 0x78;
    c.record[15] = 0x9A;
    BoxModel box(c);
    BoxEvent e = One(box, kQueryByte);
    ASSERT_TRUE(e.query && e.answered);
    BoxPacket want = c.record;
    want[0] = 0xFF;
    want[2] = 31;
    want[3] = 2;
    want[15] = 0xAA;
    EXPECT_EQ(e.answer, want);
}

TEST(BoxModel, DefaultRecordIsStretch1x2At60HzWithDefaultLimits)
{
    BoxPacket r = DefaultBoxRecord();
    EXPECT_EQ(Record::ModeIndex(r), 0);
    EXPECT_EQ(Record::FrameRateBit(r), 0u);
    EXPECT_EQ(r[Record::kDp1Resolution], 0);
    EXPECT_EQ(r[Record::kDp2Resolution], 0);
    EXPECT_EQ(r[Record::kHLimit], 50);
    EXPECT_EQ(r[Record::kVLimit], 15);
    EXPECT_EQ(r[Record::kHBezel], 0);
    EXPECT_EQ(r[Record::kVBezel], 0);
}

TEST(BoxModel, SettingsCommandStoresBytes4To14AndEchoes)
{
    BoxModel box(Config());
    BoxPacket wanted = Settings(0x00808042, 3, 0xFF, 0x11, 250, 60, 0xFF, 7);
    wanted[15] = 0x00;  // a request's byte 15 is not part of the settings
    BoxEvent e = One(box, Request(BoxProtocol::kSettings, 2, wanted));
    EXPECT_TRUE(e.answered);
    EXPECT_EQ(e.answer[0], 0x00);
    EXPECT_EQ(e.answer[15], 0xAA);

    BoxPacket q = One(box, kQueryByte).answer;
    for (size_t i = 4; i <= 14; ++i)
        EXPECT_EQ(q[i], wanted[i]) << "byte " << i;
    EXPECT_EQ(q[3], 2);  // the value byte of a settings command is not an ID change
    EXPECT_EQ(q[15], 0xAA);
}

TEST(BoxModel, CommandsChangeIdPatternsAndResetsRestorePowerOnSettings)
{
    using namespace BoxProtocol;
    struct Step {
        uint8_t code, value;
        uint8_t id;
        bool pattern, rgbw;
    };
    // Starts with ID 2; each step's state is what follows the command.
    const Step steps[] = {
        {kSetId, 5, 5, false, false},         {kPatternOn, 5, 5, true, false},
        {kRgbwOn, 5, 5, true, true},          {kApplyEnd, 5, 5, true, true},
        {kPatternOff, 5, 5, false, false},    {kRgbwOn, 5, 5, false, true},
        {kHardwareReset, 5, 5, false, false}, {kSetId, 6, 6, false, false},
        {kPatternOn, 6, 6, true, false},      {kSoftwareReset, 6, 6, false, false},
    };
    BoxModel box(Config());
    One(box, Request(kSettings, 2, Settings(0x8000, 4, 4, 0, 200, 45, 1, 1)));
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "code " << int(s.code) << " value " << int(s.value));
        BoxEvent e = One(box, Request(s.code, s.value));
        EXPECT_TRUE(e.known);
        EXPECT_EQ(e.answer[0], s.code);
        EXPECT_EQ(e.answer[15], 0xAA);
        EXPECT_EQ(box.Id(), s.id);
        EXPECT_EQ(box.PatternOn(), s.pattern);
        EXPECT_EQ(box.RgbwOn(), s.rgbw);
    }
    // After the resets the settings are the initial record's again; the ID
    // is the one the box was given last.
    BoxPacket q = One(box, kQueryByte).answer;
    BoxPacket want = box.Config().record;
    want[0] = 0xFF;
    want[2] = 31;
    want[3] = 6;
    want[15] = 0xAA;
    EXPECT_EQ(q, want);
}

TEST(BoxModel, ApplyEndStoresTheBezelsItCarries)
{
    using namespace BoxProtocol;
    BoxModel box(Config());
    const BoxPacket before = One(box, kQueryByte).answer;
    One(box, Request(kApplyEnd, 2, Settings(0x8000, 4, 4, 0, 200, 45, 7, 9)));
    BoxPacket want = before;
    want[13] = 7;
    want[14] = 9;
    EXPECT_EQ(One(box, kQueryByte).answer, want) << "only the bezels change";
}

TEST(BoxModel, UnknownCodeIsEchoedAndFlagged)
{
    BoxModel box(Config());
    BoxEvent e = One(box, Request(7, 2));
    EXPECT_FALSE(e.known);
    EXPECT_TRUE(e.answered);
    EXPECT_EQ(e.answer[0], 7);
    EXPECT_EQ(e.answer[15], 0xAA);
    EXPECT_EQ(One(box, kQueryByte).answer[3], 2);  // state untouched
}

TEST(BoxModel, FramingQueryOnlyBetweenRequestsAndRequestsAcrossReads)
{
    BoxModel box(Config());
    // A query, a request whose bytes include 0xFF (no-stop values), a query,
    // all in one read: three events in order.
    BoxPacket noStops = Settings(0, 0xFF, 0xFF, 0, 50, 15, 0xFF, 0xFF);
    Bytes chunk = kQueryByte;
    Bytes req = Request(BoxProtocol::kSettings, 0xFF, noStops);
    chunk.insert(chunk.end(), req.begin(), req.end());
    chunk.push_back(0xFF);
    auto events = box.Receive(chunk, 0);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_TRUE(events[0].query);
    EXPECT_FALSE(events[1].query);
    EXPECT_EQ(events[1].received, req);
    EXPECT_TRUE(events[2].query);
    EXPECT_EQ(events[2].answer[8], 0xFF);

    // A request that arrives in pieces, each within the stall limit.
    Bytes apply = Request(BoxProtocol::kApplyEnd, 1);
    EXPECT_TRUE(box.Receive(Bytes(apply.begin(), apply.begin() + 1), 100).empty());
    EXPECT_TRUE(box.Receive(Bytes(apply.begin() + 1, apply.begin() + 10), 140).empty());
    events = box.Receive(Bytes(apply.begin() + 10, apply.end()), 180);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].code, BoxProtocol::kApplyEnd);
}

TEST(BoxModel, StalledFragmentIsDroppedAndFramingStartsAfresh)
{
    BoxConfig c = Config();
    c.stallMs = 50;
    BoxModel box(c);
    EXPECT_FALSE(box.StallDeadline());
    EXPECT_TRUE(box.Receive(Bytes{0x00, 0x54, 0x44}, 1000).empty());
    ASSERT_TRUE(box.StallDeadline());
    EXPECT_EQ(*box.StallDeadline(), 1050);
    EXPECT_FALSE(box.Expire(1050));  // idle for exactly the limit: still collecting
    auto dropped = box.Expire(1051);
    ASSERT_TRUE(dropped);
    EXPECT_EQ(dropped->kind, BoxEvent::Kind::Dropped);
    EXPECT_EQ(dropped->received, (Bytes{0x00, 0x54, 0x44}));
    EXPECT_FALSE(box.StallDeadline());

    // Without a timer call, the next bytes drop the stale fragment first; the
    // 0xFF that follows is then a query, not byte 2 of a request.
    box.Receive(Bytes{0x03, 0x54}, 2000);
    auto events = box.Receive(kQueryByte, 2100);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, BoxEvent::Kind::Dropped);
    EXPECT_TRUE(events[1].query);
    EXPECT_TRUE(events[1].answered);
}

TEST(BoxModel, FaultsShapeTheAnswer)
{
    struct Case {
        BoxFault fault;
        bool answered;
        uint8_t byte0;  // of the answer to a query
        uint8_t byte15;
    };
    const Case cases[] = {
        {BoxFault::None, true, 0xFF, 0xAA},  {BoxFault::NoAnswer, false, 0, 0},
        {BoxFault::NoEnd, true, 0xFF, 0x55}, {BoxFault::Resync, true, 0xFE, 0xAA},
        {BoxFault::Split, true, 0xFF, 0xAA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(FaultName(c.fault));
        BoxModel box(Config(c.fault));
        BoxEvent e = One(box, kQueryByte);
        EXPECT_EQ(e.answered, c.answered);
        EXPECT_EQ(e.fault, c.fault);
        if (!c.answered)
            continue;
        EXPECT_EQ(e.answer[0], c.byte0);
        EXPECT_EQ(e.answer[15], c.byte15);
        EXPECT_EQ(e.answer[3], 2);
    }
    // A wrong echo is never the right code, nor the resync marker.
    for (uint8_t code : {uint8_t(0xFF), uint8_t(0), uint8_t(1), uint8_t(100)}) {
        BoxModel box(Config(BoxFault::WrongEcho));
        BoxEvent e = One(box, code == 0xFF ? kQueryByte : Request(code, 2));
        EXPECT_NE(e.answer[0], code);
        EXPECT_NE(e.answer[0], BoxProtocol::kResync);
        EXPECT_EQ(e.answer[15], 0xAA);
    }
}

TEST(BoxModel, NoAnswerStillCarriesOutTheCommand)
{
    BoxModel box(Config(BoxFault::NoAnswer, 1));
    EXPECT_FALSE(One(box, Request(BoxProtocol::kSetId, 4)).answered);
    BoxEvent q = One(box, kQueryByte);
    EXPECT_TRUE(q.answered);
    EXPECT_EQ(q.answer[3], 4);
}

TEST(BoxModel, FaultCountLimitsSpoiledAnswers)
{
    BoxModel twice(Config(BoxFault::NoEnd, 2));
    EXPECT_EQ(One(twice, kQueryByte).answer[15], 0x55);
    EXPECT_EQ(One(twice, Request(BoxProtocol::kApplyEnd, 2)).answer[15], 0x55);
    BoxEvent third = One(twice, kQueryByte);
    EXPECT_EQ(third.answer[15], 0xAA);
    EXPECT_EQ(third.fault, BoxFault::None);

    BoxModel never(Config(BoxFault::NoAnswer, 0));
    EXPECT_TRUE(One(never, kQueryByte).answered);
}

TEST(BoxModel, FaultEveryFallsOnEveryNthAnswerAndCountsTowardsFaultCount)
{
    BoxConfig config = Config(BoxFault::WrongEcho, 2);
    config.faultEvery = 3;
    BoxModel box(config);
    std::vector<bool> spoiled;
    for (int i = 0; i < 9; ++i)
        spoiled.push_back(One(box, i % 2 ? kQueryByte : Request(BoxProtocol::kApplyEnd, 2)).fault ==
                          BoxFault::WrongEcho);
    // The third and sixth answers; the count of two is used up by then.
    EXPECT_EQ(spoiled, (std::vector<bool>{false, false, true, false, false, true, false, false, false}));

    // The follow-up query after a resync is exempt and does not count.
    BoxConfig resync = Config(BoxFault::Resync);
    resync.faultEvery = 2;
    BoxModel other(resync);
    EXPECT_EQ(One(other, kQueryByte).fault, BoxFault::None);
    EXPECT_EQ(One(other, kQueryByte).fault, BoxFault::Resync);
    EXPECT_EQ(One(other, kQueryByte).fault, BoxFault::None);  // the follow-up
    EXPECT_EQ(One(other, kQueryByte).fault, BoxFault::None);
    EXPECT_EQ(One(other, kQueryByte).fault, BoxFault::Resync);
}

TEST(BoxModel, QueryAfterResyncAnswerIsAnsweredNormally)
{
    BoxModel box(Config(BoxFault::Resync));  // every answer, except the follow-up query
    EXPECT_EQ(One(box, Request(BoxProtocol::kPatternOn, 2)).answer[0], 0xFE);
    EXPECT_TRUE(box.PatternOn());  // the command itself was carried out
    BoxEvent followUp = One(box, kQueryByte);
    EXPECT_EQ(followUp.answer[0], 0xFF);
    EXPECT_EQ(followUp.fault, BoxFault::None);
    EXPECT_EQ(One(box, kQueryByte).answer[0], 0xFE);  // the next one is spoiled again

    // A follow-up that is not a query gets no exemption.
    BoxModel other(Config(BoxFault::Resync));
    One(other, kQueryByte);
    EXPECT_EQ(One(other, Request(BoxProtocol::kApplyEnd, 2)).answer[0], 0xFE);
}
