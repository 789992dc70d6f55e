/*
 * Exercises the box request and answer routines (QueryBox, AwaitAnswer, SendCommand) against fake
 * serial lines driven by a virtual clock, so every wait and time-out is measured in simulated
 * milliseconds. The fixture adds fake port 1 and opens a BoxLink on it. Each test scripts the
 * line's replies through onWrite, ArriveIn, HangUpIn or failure flags, then calls one routine. It
 * checks the packet handed out, the AnswerFailure reason, the bytes written and the clock reading.
 * The last test wraps the clock in one that raises a stop flag at a chosen time, to check that
 * waits are cut short.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "device/BoxTransaction.h"
#include "device/FailureText.h"
#include "tests/support/FakeSerial.h"

namespace {
class TransactionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The port must exist in the fake set before Open(1) is tried; the ASSERT aborts the test
        // if the link cannot open, so no test body runs on a closed link.
        line = ports.Add(1);
        ASSERT_TRUE(link.Open(1));
    }
    VirtualClock clock;
    FakePorts ports{clock};
    BoxLink link{&ports};
    std::shared_ptr<FakeLine> line;
};

// Copies b over the first bytes of a default BoxPacket and leaves the remaining bytes at their
// defaults; b must not be longer than the packet's byte array.
BoxPacket ToPacket(const Bytes& b)
{
    BoxPacket p;
    std::copy(b.begin(), b.end(), p.bytes.begin());
    return p;
}
}  // namespace

TEST_F(TransactionTest, QueryReturnsTheRecordAsSoonAsItArrives)
{
    BehaveLikeBox(*line, 31, 4, 3);
    BoxPacket out;
    // why starts as TimedOut, not None, so the check below proves that a successful query
    // overwrites it.
    AnswerFailure why = AnswerFailure::TimedOut;
    ASSERT_TRUE(QueryBox(&link, clock, out, &why));
    EXPECT_EQ(why, AnswerFailure::None);
    EXPECT_EQ(out, ToPacket(Answer(0xFF, 31, 4)));
    EXPECT_EQ(line->AllWritten(), Bytes{0xFF}) << "the query is the single byte 0xFF";
    EXPECT_EQ(clock.NowMs(), 3u) << "the wait wakes when the bytes arrive";
}

TEST_F(TransactionTest, AnswerSplitOverSeveralReadsIsAssembled)
{
    // The answer is split after its tenth byte: ten bytes come at 2 ms and the rest at 9 ms. The
    // query must keep waiting after the partial read and finishes at 9 ms.
    line->onWrite = [](FakeLine& l, const Bytes&) {
        Bytes a = Answer(0xFF, 7, 2);
        l.ArriveIn(2, Bytes(a.begin(), a.begin() + 10));
        l.ArriveIn(9, Bytes(a.begin() + 10, a.end()));
    };
    BoxPacket out;
    ASSERT_TRUE(QueryBox(&link, clock, out));
    EXPECT_EQ(out[2], 7);
    EXPECT_EQ(clock.NowMs(), 9u);
}

TEST_F(TransactionTest, FailuresAreJudgedOnTheFirstSixteenBytes)
{
    struct Case {
        const char* name;
        Bytes answer;
        AnswerFailure expected;
    };
    // In every case the bad answer lands 1 ms after the query and a good one at 6 ms. The
    // expectations below demand that only the first answer is judged: the clock moves exactly 1
    // ms, and out keeps its 0x77 fill.
    const Case cases[] = {
        {"wrong echo with a valid end marker", Answer(0x03), AnswerFailure::WrongCode},
        {"right echo without the end marker", Answer(0xFF, 30, 1, 0x55), AnswerFailure::NoEndMarker},
        {"resync answer", Answer(0xFE), AnswerFailure::Resync},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty line, so neither writes nor leftover bytes from the
        // previous case are counted.
        line->writes.clear();
        line->rx.clear();
        // The bad answer, then a good one 5 ms later that must not be looked at.
        line->onWrite = [&c](FakeLine& l, const Bytes& w) {
            // After a resync, QueryBox writes one more query byte. Leaving that write unanswered,
            // while the clock still shows 1 ms, proves the routine returns without awaiting a
            // second answer.
            if (l.writes.size() > 1)
                return;  // the query sent after a resync gets no answer here
            (void)w;
            l.ArriveIn(1, c.answer);
            l.ArriveIn(6, Answer(0xFF));
        };
        const uint64_t start = clock.NowMs();
        BoxPacket out;
        out.bytes.fill(0x77);
        AnswerFailure why = AnswerFailure::None;
        EXPECT_FALSE(QueryBox(&link, clock, out, &why));
        EXPECT_EQ(why, c.expected);
        EXPECT_EQ(clock.NowMs() - start, 1u) << "judged once, at once";
        EXPECT_EQ(out[0], 0x77) << "a failed answer is not handed out";
        if (c.expected == AnswerFailure::Resync)
            EXPECT_EQ(line->AllWritten(), (Bytes{0xFF, 0xFF})) << "one query byte follows a resync";
        else
            EXPECT_EQ(line->AllWritten(), Bytes{0xFF});
        // Moving 10 ms on and pumping delivers the scheduled good answer now, and the clears at
        // the top of the next iteration discard it.
        clock.AdvanceMs(10);
        line->Pump();
    }
}

TEST_F(TransactionTest, ResyncFlushesWhateverFollowedTheAnswer)
{
    // Only the first write is answered: a resync answer followed by five noise bytes. The empty rx
    // and the two writes show that the resync path drains everything queued before it sends its
    // single extra query byte.
    line->onWrite = [](FakeLine& l, const Bytes&) {
        if (l.writes.size() == 1) {
            Bytes a = Answer(0xFE);
            for (int i = 0; i < 5; ++i)
                a.push_back(0x42);  // trailing noise arrives with it
            l.ArriveIn(1, a);
        }
    };
    BoxPacket out;
    EXPECT_FALSE(QueryBox(&link, clock, out));
    EXPECT_TRUE(line->rx.empty());
    EXPECT_EQ(line->writes.size(), 2u);
}

TEST_F(TransactionTest, NoAnswerTimesOutAtTheFirstPollAfterTwentySeconds)
{
    BoxPacket out;
    AnswerFailure why = AnswerFailure::None;
    EXPECT_FALSE(QueryBox(&link, clock, out, &why));
    EXPECT_EQ(why, AnswerFailure::TimedOut);
    // With nothing ever arriving, the wait ends at the first poll once the virtual clock reaches
    // 20000 ms.
    EXPECT_EQ(clock.NowMs(), 20000u);
}

TEST_F(TransactionTest, TimeOutFollowsTheClockNotTheNumberOfPolls)
{
    line->waitStepMs = 7;  // each wait oversleeps
    BoxPacket out;
    EXPECT_FALSE(AwaitAnswer(&link, clock, out, 0xFF));
    EXPECT_GE(clock.NowMs(), 20000u);
    EXPECT_LT(clock.NowMs(), 20007u);
    // With each wait advancing 7 ms, poll 2857 ends at 19999 ms, still inside the wait, and poll
    // 2858 ends at 20006 ms, past the deadline. A limit counted in polls would not stop at this
    // number.
    EXPECT_EQ(line->waitCalls, 2858);  // ceil(20000 / 7)
}

TEST_F(TransactionTest, StaleBytesAreFlushedEvenBeyondThirtyTwo)
{
    line->rx.assign(100, 0xFF);  // would look like a query echo if judged
    // 100 stale bytes sit in rx before the query; the answer still yields 12 and 3, so all of them
    // are discarded before the query rather than judged as its echo.
    BehaveLikeBox(*line, 12, 3);
    BoxPacket out;
    ASSERT_TRUE(QueryBox(&link, clock, out));
    EXPECT_EQ(out[2], 12);
    EXPECT_EQ(out[3], 3);
}

TEST_F(TransactionTest, BytesBeyondTheAnswerStayQueuedForTheNextFlush)
{
    line->onWrite = [](FakeLine& l, const Bytes&) {
        // Four extra bytes ride behind the answer; the read takes only the answer's own length and
        // leaves them queued.
        Bytes a = Answer(0xFF);
        a.insert(a.end(), {1, 2, 3, 4});
        l.ArriveIn(1, a);
    };
    BoxPacket out;
    ASSERT_TRUE(QueryBox(&link, clock, out));
    EXPECT_EQ(line->rx.size(), 4u);
}

TEST_F(TransactionTest, SendCommandStampsTheRecordPausesAndAwaitsTheEcho)
{
    BehaveLikeBox(*line, 30, 2, 1);
    BoxPacket record;
    // Each byte gets a distinct value so the expected bytes show the stamp: byte 0 becomes the
    // code (0), bytes 1 and 2 a fixed pair, byte 3 the value (2), and bytes 4 to 15 keep 0xB4 to
    // 0xBF.
    for (size_t i = 0; i < 16; ++i)
        record[i] = uint8_t(0xB0 + i);
    ASSERT_TRUE(SendCommand(&link, clock, record, 0, 2, 1000));
    const Bytes expected = {0x00, 0x54, 0x44, 0x02, 0xB4, 0xB5, 0xB6, 0xB7,
                            0xB8, 0xB9, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF};
    EXPECT_EQ(line->AllWritten(), expected);
    EXPECT_EQ(Bytes(record.bytes.begin(), record.bytes.end()), expected) << "the stamp stays in the record";
    EXPECT_GE(clock.NowMs(), 1000u) << "the pause comes before the wait";
}

TEST_F(TransactionTest, FailedSendsKeepTheStampAndReportTheStep)
{
    BoxPacket record;
    record[3] = 9;
    // A null link still stamps the record: code 8 at byte 0 and value 5 at byte 3, replacing the
    // 9. It then returns false with no pause and no wait.
    EXPECT_FALSE(SendCommand(nullptr, clock, record, 8, 5, 1000));
    EXPECT_EQ(record[0], 8);
    EXPECT_EQ(record[1], 0x54);
    EXPECT_EQ(record[2], 0x44);
    EXPECT_EQ(record[3], 5);
    EXPECT_EQ(clock.NowMs(), 0u) << "no link: nothing is sent and nothing waited for";

    // A refused write reports WriteFailed but does not close the link, so a later retry can reuse
    // it.
    line->failWrites = true;
    AnswerFailure why = AnswerFailure::None;
    EXPECT_FALSE(SendCommand(&link, clock, record, 100, 1, 1000, &why));
    EXPECT_EQ(why, AnswerFailure::WriteFailed);
    EXPECT_TRUE(link.IsOpen()) << "a failure leaves the link open";
}

TEST_F(TransactionTest, APortThatFailsEndsTheTransactionAtOnceWithThatStepsFailureAndCause)
{
    struct Case {
        const char* name;
        std::function<void(FakeLine&)> spoil;
        AnswerFailure expected;
        uint64_t endsAtMs;
        const char* cause;  // the link's fault in words
    };
    const char* hungUp = "the port hung up (the box or its cable was removed)";
    // Each case must end at its own failure time, not at the 20 s answer time-out. For example,
    // half an answer arrives at 2 ms and the hang-up at 4 ms, so the transaction ends at 4 ms with
    // PortFailed.
    const Case cases[] = {
        {"hangs up while the answer is awaited", [](FakeLine& l) { l.HangUpIn(5); },
         AnswerFailure::PortFailed, 5, hungUp},
        {"hangs up after half an answer",
         [](FakeLine& l) {
             l.onWrite = [](FakeLine& w, const Bytes&) {
                 const Bytes a = Answer(3);
                 w.ArriveIn(2, Bytes(a.begin(), a.begin() + 8));
                 w.HangUpIn(4);
             };
         },
         AnswerFailure::PortFailed, 4, hungUp},
        {"was hung up before the request", [](FakeLine& l) { l.HangUpIn(0); }, AnswerFailure::WriteFailed, 0,
         hungUp},
        {"refuses the write", [](FakeLine& l) { l.failWrites = true; }, AnswerFailure::WriteFailed, 0,
         "write failed: Input/output error"},
        {"fails to count the answer's bytes",
         [](FakeLine& l) { l.onWrite = [](FakeLine& w, const Bytes&) { w.failReads = true; }; },
         AnswerFailure::PortFailed, 0, "read failed: Input/output error"},
        {"takes only part of the request", [](FakeLine& l) { l.acceptBytes = 9; }, AnswerFailure::WriteFailed,
         0, "the write did not finish within 1000 ms"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Port 1 is rebuilt and the link reopened for every case, so a hung-up or refusing line
        // from the previous case cannot carry over.
        ports.lines.clear();
        link.Close();
        line = ports.Add(1);
        ASSERT_TRUE(link.Open(1));
        const uint64_t start = clock.NowMs();
        c.spoil(*line);
        BoxPacket record;
        AnswerFailure why = AnswerFailure::None;
        // The pause argument is 0, so endsAtMs measures only the failure, not a pause before the
        // wait.
        EXPECT_FALSE(SendCommand(&link, clock, record, 3, 1, 0, &why));
        EXPECT_EQ(why, c.expected);
        EXPECT_EQ(clock.NowMs() - start, c.endsAtMs) << "not the 20 s time-out";
        EXPECT_EQ(DescribeLinkFault(link.LastFault()), c.cause);
    }
}

namespace {
// The test's clock, which sets a stop flag once its time reaches stopAtMs, as
// another thread would while the transaction waits.
class StoppingClock : public Clock {
public:
    StoppingClock(VirtualClock& inner, uint64_t stopAtMs) : inner_(inner), stopAtMs_(stopAtMs) {}
    uint64_t Ticks() override
    {
        // Checking on every tick read lets a routine that only polls the time see the flag, not
        // just one that sleeps.
        Look();
        return inner_.Ticks();
    }
    uint64_t TicksPerSecond() override { return inner_.TicksPerSecond(); }
    uint32_t TickCount32() override { return inner_.TickCount32(); }
    void SleepMs(uint32_t ms) override
    {
        inner_.SleepMs(ms);
        Look();
    }
    std::atomic<bool> stop{false};

private:
    // Look is called after every sleep and every tick read, so the flag rises at the first clock
    // access at or past stopAtMs.
    void Look()
    {
        if (inner_.NowMs() >= stopAtMs_)
            stop = true;
    }
    VirtualClock& inner_;
    uint64_t stopAtMs_;
};
}  // namespace

TEST_F(TransactionTest, AStopFlagCutsThePauseAndTheAnswerWaitShort)
{
    struct Case {
        const char* name;
        bool command;  // a command with its 1000 ms pause, else a query
        uint64_t stopAtMs;
    };
    const Case cases[] = {{"query", false, 500},
                          {"command, during the pause", true, 300},
                          {"command, during the answer wait", true, 4000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint64_t start = clock.NowMs();
        StoppingClock stopping(clock, start + c.stopAtMs);
        BoxPacket record;
        AnswerFailure why = AnswerFailure::None;
        // The query passes kAnswerWaitMs explicitly only because the stop flag is the parameter
        // after it.
        const bool ok = c.command ? SendCommand(&link, stopping, record, 0, 1, 1000, &why, &stopping.stop)
                                  : QueryBox(&link, stopping, record, &why, BoxTransaction::kAnswerWaitMs,
                                             &stopping.stop);
        EXPECT_FALSE(ok);
        EXPECT_EQ(why, AnswerFailure::Stopped);
        // The 2 ms slack means the flag must be noticed within a poll or two, whether during the
        // 1000 ms pause or during the 20 s answer wait.
        EXPECT_LE(clock.NowMs() - start, c.stopAtMs + 2);
    }
}
