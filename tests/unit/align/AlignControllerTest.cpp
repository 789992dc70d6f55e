// The keys of zentile-align against the fake box in virtual time: what each
// key sends, that a held key never queues applies, what leaving sends back,
// and how a failed apply ends the run.
#include <gtest/gtest.h>

#include <sstream>

#include "align/AlignController.h"
#include "device/FailureText.h"
#include "device/SettingsRecord.h"
#include "tests/support/FakeBox.h"
#include "tools/zentilectl/ZentileCtl.h"

namespace {

// The box settings an alignment starts from: 60 Hz, clock sync OFF, the
// given stretch, H limit 50, V limit 15.
void MakeStretch(FakeBox& box, uint32_t layout)
{
    SetSettings(box.Record(), 2, false, layout, false);
    box.Record()[Record::kDp1Resolution] = 12;
    box.Record()[Record::kDp2Resolution] = 12;
}

// Everything runs on one thread in virtual time. The controller's jobs wait in jobs until RunJob,
// so a test decides exactly which keys arrive while an apply is still running.
class AlignControllerTest : public ::testing::Test {
protected:
    // A box on COM3 read into a session, and a controller whose worker is
    // the test: jobs wait in `jobs` until RunJob.
    void Open(uint32_t layout = 0, uint8_t hLimit = 50)
    {
        // Each Open adds a new COM3 line, so cases that open again first disconnect the session
        // and clear ports.lines.
        line = ports.Add(3);
        box.Attach(*line);
        MakeStretch(box, layout);
        box.Record()[Record::kHLimit] = hLimit;
        std::string problem;
        ASSERT_TRUE(ReadOneBox(session, 3, problem)) << problem;
        AlignController::Hooks hooks;
        hooks.startWork = [this](std::function<void()> job) { jobs.push_back(std::move(job)); };
        hooks.toUi = [this](std::function<void()> work) {
            if (deferUi)
                uiWork.push_back(std::move(work));
            else
                work();
        };
        hooks.finished = [this] { ++finished; };
        hooks.clock = &clock;
        controller = std::make_unique<AlignController>(session, 0, hooks);
        // Cleared after the read, so request and query counts cover only what the controller
        // sends.
        box.requests.clear();
        box.queries = 0;
    }
    // Runs the waiting job, as the worker would.
    void RunJob()
    {
        // An ASSERT inside a helper returns only from the helper, not from the test.
        ASSERT_FALSE(jobs.empty());
        auto job = std::move(jobs.front());
        // The job leaves the queue before it runs, so any job it starts goes to the back of the
        // queue.
        jobs.erase(jobs.begin());
        job();
    }
    void RunAll()
    {
        // The limit of 100 keeps a controller that queues job after job from hanging the test.
        for (int guard = 0; !jobs.empty() && guard < 100; ++guard)
            RunJob();
    }
    void Press(AlignKey key, int times = 1, bool shift = false)
    {
        for (int i = 0; i < times; ++i)
            controller->OnKey(key, shift);
    }
    const Bytes& LastApplyEnd() const
    {
        static const Bytes none;
        for (auto it = box.requests.rbegin(); it != box.requests.rend(); ++it)
            if ((*it)[0] == 100)
                return *it;
        return none;
    }

    // Members are built in declaration order. The clock comes first because ports and session are
    // built from it, and ports comes before session for the same reason.
    VirtualClock clock;
    FakePorts ports{clock};
    std::shared_ptr<FakeLine> line;
    FakeBox box;
    BoxSession session{ports, clock};
    std::unique_ptr<AlignController> controller;
    std::vector<std::function<void()>> jobs;
    // With deferUi, what the worker hands back waits in uiWork (a loop that
    // no longer runs).
    bool deferUi = false;
    std::vector<std::function<void()>> uiWork;
    // Counts calls of the finished hook; the tests expect exactly one per run.
    int finished = 0;
};

TEST_F(AlignControllerTest, EachStepSendsWhatZentilectlSetSends)
{
    // The requests of the last step's apply, compared byte for byte with
    // `zentilectl set --com 3 ...` on a box that holds what ours held before
    // that step.
    struct Case {
        const char* name;
        uint32_t layout;
        std::vector<std::pair<AlignKey, bool>> keys;
        std::vector<std::string> options;
        // Pairs of byte 0 and byte 3 of each request; a new limit sends (0, 1) before (100, 1).
        std::vector<std::pair<int, int>> codes;  // the last apply's commands
    };
    // Worked examples: shift Right from 0 gives 10, and in layout 2 shift Up followed by Down
    // gives 9. So a step is 1 and a shifted step is 10.
    const Case cases[] = {
        {"right three times",
         0,
         {{AlignKey::Right, false}, {AlignKey::Right, false}, {AlignKey::Right, false}},
         {"--h-bezel", "3"},
         {{100, 1}}},
        {"shift right", 0, {{AlignKey::Right, true}}, {"--h-bezel", "10"}, {{100, 1}}},
        {"V bezel in 2 x 2",
         2,
         {{AlignKey::Up, true}, {AlignKey::Down, false}},
         {"--v-bezel", "9"},
         {{100, 1}}},
        {"new H limit",
         0,
         {{AlignKey::Right, false}, {AlignKey::HLimitUp, false}},
         {"--h-limit", "100"},
         {{0, 1}, {100, 1}}},
        {"new V limit", 2, {{AlignKey::VLimitUp, false}}, {"--v-limit", "30"}, {{0, 1}, {100, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session.Disconnect();
        ports.lines.clear();
        Open(c.layout);
        BoxPacket before{};
        size_t first = 0;
        for (size_t i = 0; i < c.keys.size(); ++i) {
            // This is taken before each key, so after the loop before holds the record the last
            // key started from, and first indexes that key's requests.
            before = box.QueryAnswerNow();
            first = box.requests.size();
            controller->OnKey(c.keys[i].first, c.keys[i].second);
            RunAll();
        }
        const std::vector<Bytes> ours(box.requests.begin() + long(first), box.requests.end());
        std::vector<std::pair<int, int>> codes;
        for (const Bytes& r : ours)
            codes.emplace_back(r[0], r[3]);
        EXPECT_EQ(codes, c.codes);

        VirtualClock ctlClock;
        FakePorts ctlPorts{ctlClock};
        FakeBox ctlBox;
        // zentilectl runs on a clock, ports and box of its own, starting from before, so only the
        // two request lists are compared.
        ctlBox.config.record = before;
        auto ctlLine = ctlPorts.Add(3);
        ctlBox.Attach(*ctlLine);
        std::ostringstream out, err;
        std::vector<std::string> args = {"set", "--com", "3"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        ASSERT_EQ(RunZentileCtl(args, ctlPorts, ctlClock, out, err), 0) << err.str();
        EXPECT_EQ(ctlBox.requests, ours);
    }
}

TEST_F(AlignControllerTest, KeysWhileAnApplyRunsOnlyMoveTheTarget)
{
    Open();
    Press(AlignKey::Right);  // the first apply starts at once
    ASSERT_EQ(jobs.size(), 1u);
    // The 49 presses land while the first job still waits, so only the target moves: 1 + 49 = 50.
    Press(AlignKey::Right, 49);  // held: the apply has not ended
    EXPECT_EQ(jobs.size(), 1u);
    EXPECT_EQ(controller->TargetRecord()[Record::kHBezel], 50);
    // Ending the first apply queues one follow-up apply for the target of 50, not one per press.
    RunJob();  // its end sends the latest target, once
    ASSERT_EQ(jobs.size(), 1u);
    RunJob();
    EXPECT_TRUE(jobs.empty());
    std::vector<int> sent;
    // Byte 13 of each request, which the expectation reads as the H bezel sent: 1, then 50.
    for (const Bytes& r : box.requests)
        sent.push_back(r[13]);
    EXPECT_EQ(sent, (std::vector<int>{1, 50}));

    // Back and forth while one runs: nothing new once it ends.
    Press(AlignKey::Left);
    Press(AlignKey::Left);
    Press(AlignKey::Right);
    RunAll();
    // The first Left starts an apply of 49, the second Left moves the target to 48 and Right moves
    // it back to 49. That value was already sent, so only one request is added, making 3.
    EXPECT_EQ(box.requests.size(), 3u);
}

TEST_F(AlignControllerTest, KeysFollowTheLimitsAndWhatTheSettingsOffer)
{
    struct Case {
        const char* name;
        uint32_t layout;
        uint8_t hLimit;
        std::vector<std::pair<AlignKey, bool>> keys;
        int hLimitAfter, hBezelAfter, vLimitAfter, vBezelAfter;
        size_t requests;
    };
    // "shift stops at the limit": the shifted steps go 10, 20, 30, 40, 50 and the sixth adds
    // nothing, giving 5 requests. A new limit costs two requests, so layout 2 gets 1 + 1 + 2 = 4.
    // With H limit 0 the first Right sends nothing, giving 2 + 1 = 3.
    const Case cases[] = {
        {"left at 0 sends nothing", 0, 50, {{AlignKey::Left, false}}, 50, 0, 15, 0, 0},
        {"shift stops at the limit",
         0,
         50,
         {{AlignKey::Right, true},
          {AlignKey::Right, true},
          {AlignKey::Right, true},
          {AlignKey::Right, true},
          {AlignKey::Right, true},
          {AlignKey::Right, true}},
         50,
         50,
         15,
         0,
         5},
        {"no V bezel beside one another",
         0,
         50,
         {{AlignKey::Up, false}, {AlignKey::VLimitUp, false}},
         50,
         0,
         15,
         0,
         0},
        {"a new limit puts the bezel to 0",
         2,
         50,
         {{AlignKey::Right, false}, {AlignKey::Up, false}, {AlignKey::HLimitDown, false}},
         0,
         0,
         15,
         0,
         4},
        {"H limit 0: the arrows wait for PgUp",
         0,
         0,
         {{AlignKey::Right, false}, {AlignKey::HLimitUp, false}, {AlignKey::Right, false}},
         50,
         1,
         15,
         0,
         3},
        {"no limit beyond the last", 0, 250, {{AlignKey::HLimitUp, false}}, 250, 0, 15, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session.Disconnect();
        ports.lines.clear();
        Open(c.layout, c.hLimit);
        for (auto [key, shift] : c.keys) {
            controller->OnKey(key, shift);
            RunAll();
        }
        const BoxPacket& held = box.QueryAnswerNow();
        EXPECT_EQ(held[Record::kHLimit], c.hLimitAfter);
        EXPECT_EQ(held[Record::kHBezel], c.hBezelAfter);
        EXPECT_EQ(held[Record::kVLimit], c.vLimitAfter);
        EXPECT_EQ(held[Record::kVBezel], c.vBezelAfter);
        // The request codes are printed when the count differs.
        EXPECT_EQ(box.requests.size(), c.requests) << testing::PrintToString(box.Codes());
    }
}

TEST_F(AlignControllerTest, LeavingKeepsOrPutsTheStartRecordBack)
{
    struct Case {
        const char* name;
        bool change;
        std::function<void(AlignController&)> leave;
        int status;
        bool startRecordAfter;
        size_t requestsAfterChange;
    };
    // Esc and SIGINT after changes send two requests that restore the start record; Enter sends
    // none and keeps the changed record.
    const Case cases[] = {
        {"Esc after changes", true, [](AlignController& c) { c.OnKey(AlignKey::Undo, false); }, 0, true, 2},
        {"Esc without any", false, [](AlignController& c) { c.OnKey(AlignKey::Undo, false); }, 0, true, 0},
        {"Enter keeps", true, [](AlignController& c) { c.OnKey(AlignKey::Keep, false); }, 0, false, 0},
        {"SIGINT", true, [](AlignController& c) { c.Quit(130); }, 130, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session.Disconnect();
        ports.lines.clear();
        finished = 0;
        Open();
        const BoxPacket start = box.QueryAnswerNow();
        // Three steps, a new H limit and seven more steps, all applied before leaving.
        if (c.change) {
            Press(AlignKey::Right, 3);
            Press(AlignKey::HLimitUp);
            Press(AlignKey::Right, 7);
            RunAll();
        }
        const size_t sent = box.requests.size();
        c.leave(*controller);
        RunAll();
        EXPECT_TRUE(controller->Finished());
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(controller->ExitStatus(), c.status);
        EXPECT_EQ(box.requests.size() - sent, c.requestsAfterChange);
        EXPECT_EQ(box.QueryAnswerNow() == start, c.startRecordAfter);
        // A clean leave, including a write-back, produces no exit message.
        EXPECT_TRUE(controller->ExitMessage().empty());
    }
}

TEST_F(AlignControllerTest, EnterWhileAnApplyRunsSendsTheLatestTargetFirst)
{
    Open();
    Press(AlignKey::Right);
    Press(AlignKey::Right, 4);
    Press(AlignKey::Keep);
    Press(AlignKey::Right);  // ignored once leaving
    RunAll();
    EXPECT_TRUE(controller->Finished());
    // 5 is the first press plus the four held ones; the press after Keep is not counted.
    EXPECT_EQ(box.QueryAnswerNow()[Record::kHBezel], 5);
}

TEST_F(AlignControllerTest, ASignalWhileEnterIsBeingKeptStillPutsTheBoxBack)
{
    Open();
    const BoxPacket start = box.QueryAnswerNow();
    Press(AlignKey::Right);
    Press(AlignKey::Keep);
    // A signal after Keep still restores the start record and ends with the signal's status, 143.
    controller->Quit(143);
    RunAll();
    EXPECT_TRUE(controller->Finished());
    EXPECT_EQ(controller->ExitStatus(), 143);
    EXPECT_EQ(box.QueryAnswerNow(), start);
}

TEST_F(AlignControllerTest, AFailedApplyIsShownAndEndsTheRunWithItsCause)
{
    Open();
    Press(AlignKey::Right);
    RunAll();
    line->HangUpIn(0);  // the box is pulled
    Press(AlignKey::Right);
    RunAll();
    EXPECT_FALSE(controller->Finished());
    // The failure is shown while the run goes on.
    EXPECT_EQ(controller->Status().failure,
              "the end of the apply was not confirmed: the port hung up (the box or its cable was removed)");

    Press(AlignKey::Undo);  // tries the write-back: the box is still gone
    RunAll();
    ASSERT_TRUE(controller->Finished());
    EXPECT_EQ(controller->ExitStatus(), 1);
    // Both failures are listed in order, each prefixed with the program name and port, and the
    // exit status is 1.
    EXPECT_EQ(
        controller->ExitMessage(),
        "zentile-align: COM3: the end of the apply was not confirmed: the port hung up (the box or its "
        "cable was removed)\n"
        "zentile-align: COM3: the start record was not written back: the selected box did not answer: the "
        "port hung up (the box or its cable was removed)\n");
}

TEST_F(AlignControllerTest, AfterAFailureTheWriteBackReadsTheBoxFirst)
{
    Open();
    box.answerCommands = false;  // the box takes the command but does not confirm it
    Press(AlignKey::Right);
    RunAll();
    // A command the box never confirms counts as a failed apply.
    EXPECT_FALSE(controller->Status().failure.empty());
    box.answerCommands = true;
    const int queries = box.queries;
    Press(AlignKey::Undo);
    RunAll();
    EXPECT_EQ(box.queries - queries, 2);  // the read before, the query after
    EXPECT_EQ(box.QueryAnswerNow()[Record::kHBezel], 0);
    EXPECT_EQ(controller->ExitStatus(), 1);
    // Only the apply failure is named because the write-back succeeded, yet the status is still 1.
    EXPECT_EQ(controller->ExitMessage(),
              "zentile-align: COM3: the end of the apply was not confirmed: no answer within 20 s\n");
}

TEST_F(AlignControllerTest, StartingFromMillimetresAppliesAtOnce)
{
    Open();
    // Starts with a chosen H bezel of 36, which is applied without any key press.
    controller->StartWithHBezel(36);
    RunAll();
    EXPECT_EQ(box.QueryAnswerNow()[Record::kHBezel], 36);
}

TEST_F(AlignControllerTest, ASecondEscOrSignalLeavesASilentBoxAtOnceNamingWhatItMayHold)
{
    struct Case {
        const char* name;
        std::function<void(AlignController&)> leave;
        bool repeats;  // a key held down repeats its first press
        int status;
    };
    const Case cases[] = {
        {"Esc", [](AlignController& c) { c.OnKey(AlignKey::Undo, false); }, true, 1},
        {"SIGTERM", [](AlignController& c) { c.Quit(143); }, false, 143},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session.Disconnect();
        ports.lines.clear();
        // Clears the stop request the previous case left in the session; answering is turned back
        // on so that Open's read works.
        session.ClearStop();
        box.answering = true;
        finished = 0;
        Open();
        Press(AlignKey::Right);  // the apply waits for a box that has gone silent
        box.answering = false;
        c.leave(*controller);
        EXPECT_TRUE(controller->Status().leaving);
        EXPECT_FALSE(controller->Status().keeping);
        // Esc leaves with status 1. A second Esc right away is taken as key repeat and ignored,
        // and only one after kSecondEscMs leaves. A second signal leaves at once.
        if (c.repeats) {
            c.leave(*controller);
            EXPECT_FALSE(controller->Finished());
            clock.AdvanceMs(AlignController::kSecondEscMs);
        }
        c.leave(*controller);
        ASSERT_TRUE(controller->Finished());
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(controller->ExitStatus(), c.status);
        // The message names the value sent (1) and the start value (0), because the outcome of the
        // apply is unknown.
        EXPECT_EQ(
            controller->ExitMessage(),
            "zentile-align: COM3: left before the box answered: not put back, it may still hold H bezel "
            "1 (0 at start)\n");
        EXPECT_TRUE(session.StopRequested());
        // The worker's job ends without waiting, and what it hands back after
        // the end changes nothing.
        const uint64_t before = clock.NowMs();
        RunAll();
        // Less than 100 ms of virtual time shows that the job gave up without waiting for an
        // answer.
        EXPECT_LT(clock.NowMs() - before, 100u);
        EXPECT_EQ(finished, 1);
        // The silent box never took the apply, so it still holds 0.
        EXPECT_EQ(box.QueryAnswerNow()[Record::kHBezel], 0);
    }
}

TEST_F(AlignControllerTest, TheLightQueryShowsABoxThatWentAwayAndThatCameBack)
{
    Open();
    controller->Probe();
    RunJob();
    // A probe is one query and sends no request; an empty missing means the box answered.
    EXPECT_EQ(box.queries, 1);
    EXPECT_TRUE(box.requests.empty());
    EXPECT_EQ(controller->Status().missing, "");

    box.answering = false;
    controller->Probe();
    Press(AlignKey::Right);  // pressed while the query runs: sent after it
    controller->Probe();     // one at a time
    // Only the first probe's job waits; the key press and the second probe added none.
    ASSERT_EQ(jobs.size(), 1u);
    const uint64_t before = clock.NowMs();
    RunJob();
    // The time fits the 1500 ms wait of the light query, not the 20 s wait of an apply.
    EXPECT_LT(clock.NowMs() - before, 2000u);
    EXPECT_EQ(controller->Status().missing, "no answer within 1500 ms");
    ASSERT_EQ(jobs.size(), 1u);
    box.answering = true;
    RunJob();  // after a missing answer the box is read before the apply
    EXPECT_EQ(controller->Status().missing, "");
    // The Right pressed during the query was applied once the box answered.
    EXPECT_EQ(box.QueryAnswerNow()[Record::kHBezel], 1);

    line->HangUpIn(0);  // pulled
    controller->Probe();
    RunJob();
    EXPECT_EQ(controller->Status().missing, kHungUpText);
    Press(AlignKey::Undo);
    controller->Probe();  // not while leaving
    RunAll();
    EXPECT_TRUE(controller->Finished());
    // Leaving after a hang-up fails the write-back, so the status is 1.
    EXPECT_EQ(controller->ExitStatus(), 1);
}

TEST_F(AlignControllerTest, PutBackNowWritesTheStartRecordOnTheCallingThread)
{
    struct Case {
        const char* name;
        bool change;
        bool outcomeLost;  // the apply ran, but its outcome never came back
        size_t requests;
    };
    const Case cases[] = {
        {"nothing sent", false, false, 0},
        {"after an apply", true, false, 1},
        {"an apply whose outcome never came back", true, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session.Disconnect();
        ports.lines.clear();
        finished = 0;
        uiWork.clear();
        Open();
        const BoxPacket start = box.QueryAnswerNow();
        // With deferUi the apply's outcome waits in uiWork, so the controller never learns it.
        deferUi = c.outcomeLost;
        if (c.change) {
            Press(AlignKey::Right);
            RunJob();
        }
        box.requests.clear();
        const int queries = box.queries;
        // PutBackNow(1) writes the start record before it returns, without queueing a job, and
        // ends the run with status 1.
        controller->PutBackNow(1);
        EXPECT_TRUE(controller->Finished());
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(controller->ExitStatus(), 1);
        EXPECT_EQ(box.requests.size(), c.requests);
        // The box is read first where the last outcome is unknown.
        EXPECT_EQ(box.queries - queries, c.outcomeLost ? 2 : c.change ? 1 : 0);
        EXPECT_EQ(box.QueryAnswerNow(), start);
        // Running the late outcomes after the end must not call the finished hook again.
        for (auto& work : uiWork)
            work();
        EXPECT_EQ(finished, 1);
        deferUi = false;
    }
}

}  // namespace
