// The message queue of the headless host and the 2500 ms pumping wait.
#include <gtest/gtest.h>
#include "tests/support/TestPlatform.h"

#include <thread>

#include "HostTestSupport.h"
#include "skin/WaitPumpingMessages.h"
#include "tests/support/HeadlessHost.h"

using hosttest::RecordingDialog;

TEST(MessageQueue, PostedMessagesWaitForTheLoopAndArriveInOrder)
{
    TestHost host;
    RecordingDialog dialog(host, 104);
    ASSERT_TRUE(dialog.Create());

    EXPECT_TRUE(dialog.PostMsg(WM_USER + 203, 4));
    EXPECT_TRUE(dialog.PostMsg(WM_USER + 1, 0));
    EXPECT_TRUE(dialog.userMessages.empty()) << "posting must not run the handler";
    ASSERT_EQ(host.QueuedMessages().size(), 2u);
    EXPECT_EQ(host.QueuedMessages()[0].message, WM_USER + 203);
    EXPECT_EQ(host.QueuedMessages()[0].wParam, 4u);

    EXPECT_EQ(host.DispatchPending(), 2u);
    EXPECT_EQ(dialog.userMessages, (std::vector<LResult>{203004, 1000}));
    // Sent messages run at once and return the handler's result.
    EXPECT_EQ(dialog.SendMsg(WM_USER + 11, 21), 42);

    // A message still queued for a window that goes away is dropped.
    dialog.PostMsg(WM_USER + 5, 0);
    const HostWindowId gone = dialog.WindowId();
    dialog.DestroyWindow();
    EXPECT_EQ(host.DispatchPending(), 1u);
    EXPECT_EQ(dialog.userMessages.size(), 3u);
    EXPECT_FALSE(host.PostWindowMessage(gone, WM_USER + 5, 0, 0));
}

TEST(MessageQueue, QuitEndsNestedLoopsAndOnlyTheOutermostTakesItOff)
{
    TestHost host;
    RecordingDialog dialog(host, 104);
    ASSERT_TRUE(dialog.Create());

    int inner = 0, outer = 0;
    host.ScheduleAfter(10, [&] {
        // A nested loop (a modal dialog inside a handler) sees the quit first.
        host.PostQuit(0);
        inner = host.RunModalLoop();
    });
    outer = host.RunModalLoop();
    EXPECT_EQ(inner, -1);
    EXPECT_EQ(outer, -1);
    EXPECT_FALSE(host.QuitQueued());
    EXPECT_FALSE(host.ModalLoopGaveUp());

    // The quit is gone: a later loop runs until it is ended.
    dialog.PostMsg(WM_USER + 7, 0);
    host.ScheduleAfter(5, [&] { host.EndModalLoop(IDOK); });
    EXPECT_EQ(host.RunModalLoop(), IDOK);
    EXPECT_EQ(dialog.userMessages.size(), 1u);
}

// A worker that posts its work goes on without the loop: work posted after
// the last loop ended never runs and never holds the worker.
TEST(MessageQueue, PostedWorkDoesNotWaitForTheLoop)
{
    TestHost host;
    std::vector<int> ran;
    std::thread worker([&] {
        host.PostToUiThread([&] { ran.push_back(1); });
        host.PostToUiThread([&] { ran.push_back(2); });
    });
    worker.join();  // returned though nothing was dispatched
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(host.DispatchPending(), 2u);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    std::thread late([&] { host.PostToUiThread([&] { ran.push_back(3); }); });
    late.join();
}

TEST(MessageQueue, WorkerThreadsHandWorkToTheUiThreadAndWait)
{
    TestHost host;
    RecordingDialog dialog(host, 104);
    ASSERT_TRUE(dialog.Create());
    const std::thread::id ui = std::this_thread::get_id();

    std::thread::id ranOn;
    LResult sent = 0;
    bool workerDone = false;
    std::thread worker([&] {
        host.RunOnUiThread([&] { ranOn = std::this_thread::get_id(); });
        sent = dialog.SendMsg(WM_USER + 9, 5);
        dialog.PostMsg(WM_USER + 8, 1);
        host.PostQuit(0);
        workerDone = true;
    });
    // The loop runs the closure and the sent message while the worker waits.
    EXPECT_EQ(host.RunModalLoop(), -1);
    worker.join();
    EXPECT_TRUE(workerDone);
    EXPECT_EQ(ranOn, ui);
    EXPECT_EQ(sent, 10);
    EXPECT_EQ(dialog.userMessages, (std::vector<LResult>{9005, 8001}));
}

// Counts how often the wait asks the loop to block.
class CountingLoop : public MessageLoop {
public:
    explicit CountingLoop(HeadlessHost& host) : host_(host) {}
    bool PostWindowMessage(HostWindowId w, unsigned m, WParam wp, LParam lp) override
    {
        return host_.PostWindowMessage(w, m, wp, lp);
    }
    LResult SendWindowMessage(HostWindowId w, unsigned m, WParam wp, LParam lp) override
    {
        return host_.SendWindowMessage(w, m, wp, lp);
    }
    void PostQuit(int code) override { host_.PostQuit(code); }
    int RunModalLoop() override { return host_.RunModalLoop(); }
    void EndModalLoop(int result) override { host_.EndModalLoop(result); }
    void PumpMessages(uint32_t maxWaitMs) override
    {
        ++pumps;
        host_.PumpMessages(maxWaitMs);
    }
    void RunOnUiThread(const std::function<void()>& fn) override { host_.RunOnUiThread(fn); }
    bool IsUiThread() const override { return host_.IsUiThread(); }
    Clock& GetClock() override { return host_.GetClock(); }
    int pumps = 0;

private:
    HeadlessHost& host_;
};

TEST(WaitPumpingMessages, LastsTwoAndAHalfSecondsAndKeepsDispatching)
{
    // Tick counts at the start: from zero, and close enough to 2^32 that the
    // counter wraps during the wait.
    for (uint32_t startTick : {0u, 0xFFFFFFFFu - 1000u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(startTick);
        VirtualClock clock(startTick);
        TestHost host(clock);
        CountingLoop loop(host);
        RecordingDialog dialog(host, 103);
        ASSERT_TRUE(dialog.Create());

        host.ScheduleAfter(1000, [&] { dialog.PostMsg(WM_USER + 10, 0); });
        host.ScheduleAfter(2499, [&] { dialog.PostMsg(WM_USER + 10, 1); });
        host.ScheduleAfter(3000, [&] { dialog.PostMsg(WM_USER + 10, 2); });
        dialog.PostMsg(WM_USER + 10, 9);

        WaitPumpingMessages(loop);

        EXPECT_EQ(clock.NowMs(), 2500u);
        EXPECT_EQ(dialog.userMessages, (std::vector<LResult>{10009, 10000, 10001}));
        // Blocking with a deadline: a handful of waits, not one per millisecond.
        EXPECT_LE(loop.pumps, 6);
    }
}

TEST(WaitPumpingMessages, WorksInStepsWhileWaitingAndStillEndsOnTime)
{
    VirtualClock clock;
    TestHost host(clock);
    CountingLoop loop(host);
    RecordingDialog dialog(host, 103);
    ASSERT_TRUE(dialog.Create());
    host.ScheduleAfter(1000, [&] { dialog.PostMsg(WM_USER + 10, 0); });
    dialog.PostMsg(WM_USER + 10, 9);

    // Ten steps of 30 ms each, messages handled between them.
    std::vector<size_t> handledBeforeStep;
    auto step = [&] {
        handledBeforeStep.push_back(dialog.userMessages.size());
        clock.AdvanceMs(30);
        return handledBeforeStep.size() < 10;
    };
    WaitPumpingMessages(loop, step);

    EXPECT_EQ(clock.NowMs(), 2500u) << "the work does not move the end of the wait";
    ASSERT_EQ(handledBeforeStep.size(), 10u) << "every step ran, and none after the last";
    EXPECT_EQ(handledBeforeStep.front(), 1u) << "what was waiting is handled before the first step";
    EXPECT_EQ(dialog.userMessages, (std::vector<LResult>{10009, 10000}));
    EXPECT_LE(loop.pumps, 10 + 6) << "once the work is done the loop blocks again";
}
