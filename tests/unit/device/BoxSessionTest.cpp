// The box session's sequences against model boxes on fake ports in virtual
// time: the requests each box receives, the records afterwards, the step that
// fails, and the changes handed to the owner's commit function.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include "device/BoxSession.h"
#include "device/SettingsRecord.h"
#include "tests/support/FakeBox.h"

namespace {

// Box IDs and firmware are set before Attach, so each box answers with its own record from the
// first request.
class BoxSessionTest : public ::testing::Test {
protected:
    // Two boxes, on COM3 (ID 1) and COM5 (ID 2).
    void SetUp() override
    {
        second.config.id = 2;
        second.config.firmware = 31;
        com3 = ports.Add(3);
        first.Attach(*com3);
        com5 = ports.Add(5);
        second.Attach(*com5);
    }
    // Connects, then clears both lines' writes so each test sees only its own requests; an
    // assertion failure here returns from this helper only.
    void Connect()
    {
        ASSERT_TRUE(session.Connect().Ok());
        com3->writes.clear();
        com5->writes.clear();
    }
    // The box answers its next n requests, then falls silent.
    static void SilenceAfter(FakeLine& line, FakeBox& box, int n)
    {
        // Wraps the line's existing write handler. Before each request is passed on, the box
        // answers only while its count of seen requests is at most n. With n = 1 the first request
        // is answered and every later one meets silence.
        auto answer = line.onWrite;
        line.onWrite = [answer, &box, n, seen = 0](FakeLine& l, const Bytes& w) mutable {
            box.answering = ++seen <= n;
            answer(l, w);
        };
    }

    // The session is declared last and so is built from the already constructed ports and clock.
    VirtualClock clock;
    FakePorts ports{clock};
    FakeBox first;
    FakeBox second;
    std::shared_ptr<FakeLine> com3;
    std::shared_ptr<FakeLine> com5;
    BoxSession session{ports, clock};
};

TEST_F(BoxSessionTest, ConnectListsTheBoxesSelectsTheFirstAndReadsItIntoTheRecords)
{
    EXPECT_EQ(session.Working(), Record::InitialWorkingRecord());
    ASSERT_TRUE(session.Connect().Ok());

    EXPECT_EQ(session.Count(), 2);
    EXPECT_EQ(session.Selected(), 0);
    EXPECT_EQ(session.Devices().CurrentSlot(), 0);
    EXPECT_EQ(session.Devices().entries[1].comNumber, 5);
    EXPECT_EQ(session.Devices().entries[1].firmwareVersion, 31);
    // COM3 gets one more query than COM5, which reads the selected first box after the listing.
    EXPECT_EQ(Requests(*com3), (std::vector<Request>{kQuery, kQuery}));
    EXPECT_EQ(Requests(*com5), (std::vector<Request>{kQuery}));
    EXPECT_EQ(session.Confirmed()[Record::kBoxId], 1);
    EXPECT_EQ(session.Working(), session.Confirmed());
    EXPECT_EQ(session.Answer(), session.Confirmed());

    // Disconnect empties the list and closes both lines.
    session.Disconnect();
    EXPECT_EQ(session.Count(), 0);
    EXPECT_FALSE(com3->open);
    EXPECT_FALSE(com5->open);
}

TEST_F(BoxSessionTest, SelectQueriesTheChosenBoxAndAClosedSlotOnlyBecomesCurrent)
{
    Connect();
    ASSERT_TRUE(session.Select(1).Ok());
    EXPECT_EQ(Requests(*com5), (std::vector<Request>{kQuery}));
    EXPECT_EQ(session.Confirmed()[Record::kBoxId], 2);
    EXPECT_EQ(session.Devices().CurrentSlot(), 1);

    // Slot 4 lies beyond the two listed boxes. Select still returns Ok and moves the selection,
    // but it sends no query and keeps box ID 2 confirmed.
    ASSERT_TRUE(session.Select(4).Ok());
    EXPECT_EQ(session.Selected(), 4);
    EXPECT_EQ(session.Confirmed()[Record::kBoxId], 2) << "nothing was read";
}

TEST_F(BoxSessionTest, ResetsSendTheirCodeWithTheBoxIdThenQueryAfterTheirPause)
{
    Connect();
    ASSERT_TRUE(session.Select(1).Ok());
    // Hardware sends code 1 and Software code 2, each with box ID 2 and followed by a query.
    // Virtual time must advance by 1000 ms to under 1100 ms between them.
    for (auto [kind, code] : {std::pair{ResetKind::Hardware, 1}, std::pair{ResetKind::Software, 2}}) {
        com5->writes.clear();
        const uint64_t started = clock.NowMs();
        ASSERT_TRUE(session.Reset(kind).Ok());
        EXPECT_EQ(Requests(*com5), (std::vector<Request>{{code, 2}, kQuery}));
        EXPECT_GE(clock.NowMs() - started, 1000u);
        EXPECT_LT(clock.NowMs() - started, 1100u);
    }
    EXPECT_TRUE(com3->writes.empty());
}

TEST_F(BoxSessionTest, ApplySendsWhatChangedAndTheNewIdTakesOverFromTheSetIdOn)
{
    Connect();
    // With nothing changed, Apply sends only the request with code 100 and then the read-back
    // query.
    ASSERT_TRUE(session.Apply().Ok());
    EXPECT_EQ(Requests(*com3), (std::vector<Request>{{100, 1}, kQuery}));

    com3->writes.clear();
    Record::SetModeIndex(session.Working(), 2);
    session.Working()[Record::kBoxId] = 3;
    ASSERT_TRUE(session.Apply().Ok());
    // With a new mode and ID 3, the request with code 8 carries the new ID, and every request
    // after it is addressed to 3.
    EXPECT_EQ(Requests(*com3), (std::vector<Request>{{0, 1}, {8, 3}, {100, 3}, kQuery}));
    EXPECT_EQ(Record::StretchLayout(first.Record()), 2u);
    // Both the device list and the confirmed record adopt ID 3.
    EXPECT_EQ(session.Devices().entries[0].boxId, 3);
    EXPECT_EQ(session.Confirmed()[Record::kBoxId], 3);
    EXPECT_EQ(session.Working(), session.Confirmed());
}

TEST_F(BoxSessionTest, ApplyToEveryBoxVisitsEachBoxThenReadsTheSelectedOneAgain)
{
    Connect();
    ASSERT_TRUE(session.Select(1).Ok());
    com5->writes.clear();
    Record::SetModeIndex(session.Working(), 2);
    session.Working()[Record::kBoxId] = 6;

    // Each box receives requests carrying its own ID, and no set-ID is sent even though the
    // working ID is 6. COM5 gets a second query because it is the selected box and is read again
    // at the end.
    ASSERT_TRUE(session.ApplyToEveryBox().Ok());
    EXPECT_EQ(Requests(*com3), (std::vector<Request>{{0, 1}, {100, 1}, kQuery}));
    EXPECT_EQ(Requests(*com5), (std::vector<Request>{{0, 2}, {100, 2}, kQuery, kQuery})) << "no set-ID";
    EXPECT_EQ(Record::StretchLayout(first.Record()), 2u);
    EXPECT_EQ(session.Devices().CurrentSlot(), 1);
    // After the run the confirmed ID is still 2, not 6.
    EXPECT_EQ(session.Confirmed()[Record::kBoxId], 2);
    EXPECT_EQ(session.Working(), session.Confirmed());
}

// The session sends its plan, byte for byte, to the ports the plan names.
TEST_F(BoxSessionTest, ApplyCarriesOutItsPlanByteForByte)
{
    Connect();
    // The changes add up in turn on the working record; the first changes nothing.
    const std::function<void(BoxPacket&)> changes[] = {
        [](BoxPacket&) {},
        [](BoxPacket& r) { r[Record::kHBezel] = 9; },
        [](BoxPacket& r) { Record::SetModeIndex(r, 3); },
        [](BoxPacket& r) {
            Record::SetClockSync(r, 2);
            r[Record::kBoxId] = 5;
        },
    };
    for (bool everyBox : {false, true}) {
        for (const auto& change : changes) {
            change(session.Working());
            const ApplyPlan plan = everyBox ? session.PlanApplyToEveryBox() : session.PlanApply();
            // Both ports are seeded with empty lists, so a port the plan leaves out must receive
            // no bytes at all.
            std::map<int, std::vector<Bytes>> expected = {{3, {}}, {5, {}}};
            for (size_t i = 0; i < plan.requests.size(); ++i)
                expected[plan.requests[i].com].push_back(plan.Bytes(i));
            com3->writes.clear();
            com5->writes.clear();
            // Bytes written per port, in order, must match the plan computed just before the run.
            ASSERT_TRUE((everyBox ? session.ApplyToEveryBox() : session.Apply()).Ok());
            EXPECT_EQ(com3->writes, expected[3]) << "every box: " << everyBox;
            EXPECT_EQ(com5->writes, expected[5]) << "every box: " << everyBox;
        }
    }
}

TEST_F(BoxSessionTest, PatternsGoToTheirSlotAndTheHotKeyFormsReadTheSelectedBoxAgain)
{
    Connect();
    const uint64_t started = clock.NowMs();
    ASSERT_TRUE(session.PatternOn(0, BoxProtocol::kPatternOn).Ok());
    ASSERT_TRUE(session.PatternOff(0).Ok());
    // Pattern commands send no read-back query, and the virtual clock moves less than 100 ms.
    EXPECT_EQ(Requests(*com3), (std::vector<Request>{{3, 1}, {4, 1}}));
    EXPECT_LT(clock.NowMs() - started, 100u) << "the pattern commands wait for no pause";

    com3->writes.clear();
    // The listed box on COM5 gets code 11, and the selected box on COM3 is queried again. The
    // current slot stays 0.
    session.PatternOnListedBox(1, BoxProtocol::kRgbwOn);
    EXPECT_EQ(Requests(*com5), (std::vector<Request>{{11, 2}}));
    EXPECT_EQ(Requests(*com3), (std::vector<Request>{kQuery}));
    EXPECT_EQ(session.Devices().CurrentSlot(), 0);

    com3->writes.clear();
    com5->writes.clear();
    // Every box gets code 4 with its own ID, and then only the selected box on COM3 is queried.
    session.PatternOffEveryBox();
    EXPECT_EQ(Requests(*com3), (std::vector<Request>{{4, 1}, kQuery}));
    EXPECT_EQ(Requests(*com5), (std::vector<Request>{{4, 2}}));
}

// Each sequence with its first box falling silent after a number of answers:
// the step named, the box it addressed, what the box received, and the
// failed request's stamp kept in the working record.
TEST_F(BoxSessionTest, EachSequenceNamesTheStepThatFailed)
{
    // answered is the n given to SilenceAfter, and received is the exact request list the box
    // sees.
    struct Case {
        const char* name;
        int answered;
        std::function<SessionResult(BoxSession&)> run;
        SessionStep step;
        std::vector<Request> received;
        int stamp;  // byte 0 of the working record afterwards, -1: unchanged
    };
    // Changing both the mode and the ID makes Apply send settings and set-ID requests as well as
    // the end request.
    const auto changed = [](BoxSession& s) {
        Record::SetModeIndex(s.Working(), 2);
        s.Working()[Record::kBoxId] = 4;
    };
    // For example, "set-ID" with one answer: the request with code 0 is answered and the one with
    // code 8 meets silence, so ApplySetId fails and the working record's byte 0 becomes 8.
    const Case cases[] = {
        {"select", 0, [](BoxSession& s) { return s.Select(0); }, SessionStep::SelectQuery, {kQuery}, -1},
        {"reset",
         0,
         [](BoxSession& s) { return s.Reset(ResetKind::Hardware); },
         SessionStep::ResetCommand,
         {{1, 1}},
         1},
        {"reset read-back",
         1,
         [](BoxSession& s) { return s.Reset(ResetKind::Software); },
         SessionStep::ResetQuery,
         {{2, 1}, kQuery},
         2},
        {"settings",
         0,
         [&](BoxSession& s) {
             changed(s);
             return s.Apply();
         },
         SessionStep::ApplySettings,
         {{0, 1}},
         0},
        {"set-ID",
         1,
         [&](BoxSession& s) {
             changed(s);
             return s.Apply();
         },
         SessionStep::ApplySetId,
         {{0, 1}, {8, 4}},
         8},
        {"apply-end",
         2,
         [&](BoxSession& s) {
             changed(s);
             return s.Apply();
         },
         SessionStep::ApplyEnd,
         {{0, 1}, {8, 4}, {100, 4}},
         100},
        {"apply read-back",
         1,
         [](BoxSession& s) { return s.Apply(); },
         SessionStep::ApplyQuery,
         {{100, 1}, kQuery},
         100},
        {"every box",
         1,
         [](BoxSession& s) { return s.ApplyToEveryBox(); },
         SessionStep::ApplyEnd,
         {{0, 1}, {100, 1}},
         100},
        {"pattern on",
         0,
         [](BoxSession& s) { return s.PatternOn(0, BoxProtocol::kPatternOn); },
         SessionStep::PatternOn,
         {{3, 1}},
         3},
        {"pattern off",
         0,
         [](BoxSession& s) { return s.PatternOff(0); },
         SessionStep::PatternOff,
         {{4, 1}},
         4},
    };
    // Each case builds its own clock, ports, box and session on COM1, so no case sees another's
    // requests or time.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeBox box;
        VirtualClock caseClock;
        FakePorts casePorts{caseClock};
        auto line = casePorts.Add(1);
        box.Attach(*line);
        BoxSession s{casePorts, caseClock};
        ASSERT_TRUE(s.Connect().Ok());
        line->writes.clear();
        // Silence is installed after Connect, so the connect queries are still answered.
        SilenceAfter(*line, box, c.answered);
        const BoxPacket before = s.Working();

        const SessionResult result = c.run(s);

        EXPECT_EQ(result.failed, c.step);
        EXPECT_EQ(result.slot, 0);
        EXPECT_EQ(result.why, AnswerFailure::TimedOut);
        EXPECT_EQ(Requests(*line), c.received);
        // A stamp of -1 requires byte 0 to equal its value from before the run.
        EXPECT_EQ(s.Working()[0], c.stamp < 0 ? before[0] : c.stamp);
        EXPECT_EQ(s.Confirmed()[Record::kBoxId], 1) << "the confirmed record stays";
    }
}

TEST_F(BoxSessionTest, ConnectFailsAtDiscoveryWithoutBoxesAndAtTheFirstQueryWhenItGoesSilent)
{
    VirtualClock emptyClock;
    FakePorts none{emptyClock};
    BoxSession empty{none, emptyClock};
    // With no ports at all, Connect fails at Discovery.
    EXPECT_EQ(empty.Connect().failed, SessionStep::Discovery);

    // The one answer goes to the listing query, so the follow-up read of the selected box times
    // out as FirstQuery.
    SilenceAfter(*com3, first, 1);
    const SessionResult result = session.Connect();
    EXPECT_EQ(result.failed, SessionStep::FirstQuery);
    EXPECT_EQ(result.why, AnswerFailure::TimedOut);
}

// The changes reach the owner's commit function in the order they happen,
// and a session told to stop sends nothing more.
TEST_F(BoxSessionTest, ChangesGoThroughTheCommitAndAStopEndsTheSequence)
{
    Connect();
    std::vector<SessionChange> seen;
    // The stub records each change and runs the handed function at once.
    session.SetCommit([&](SessionChange change, const SessionResult&, const std::function<void()>& apply) {
        seen.push_back(change);
        apply();
    });
    session.Working()[Record::kBoxId] = 5;
    ASSERT_TRUE(session.Apply().Ok());
    EXPECT_EQ(seen, (std::vector<SessionChange>{SessionChange::ReadRecords, SessionChange::BoxIdChanged,
                                                SessionChange::RecordsRead}));

    com3->writes.clear();
    seen.clear();
    session.RequestStop();
    session.Working()[Record::kHBezel] = 9;
    // Stopped before it starts, Apply reports ApplyEnd with no answer failure and writes nothing.
    // The commit sees ReadRecords and then RequestFailed.
    const SessionResult stopped = session.Apply();
    EXPECT_EQ(stopped.failed, SessionStep::ApplyEnd);
    EXPECT_EQ(stopped.why, AnswerFailure::None);
    EXPECT_TRUE(com3->writes.empty());
    EXPECT_EQ(seen, (std::vector<SessionChange>{SessionChange::ReadRecords, SessionChange::RequestFailed}));
    // After ClearStop, a later sequence runs normally again.
    session.ClearStop();
    EXPECT_TRUE(session.Reset(ResetKind::Software).Ok());
}

}  // namespace
