// The low-level key source's life cycle: subscribing installs the hook,
// keys injected with SendInput reach the sink on this thread, and nothing
// reaches it after Unsubscribe, not even an event already posted. Wine hands
// injected keys to a low-level hook only while one of its windows has the
// focus; where none reach the hook the delivery checks are skipped.
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "backends/win32/LowLevelKeySource.h"

namespace {

class RecordingSink : public KeySink {
public:
    void OnGlobalKey(const KeyEvent& event) override { events.push_back(event); }
    std::vector<KeyEvent> events;
};

void Inject(WORD key, bool up)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &input, sizeof input);
}

// Runs this thread's messages for a while, as the user-interface loop would.
void Pump(DWORD ms)
{
    const ULONGLONG end = GetTickCount64() + ms;
    MSG msg;
    while (GetTickCount64() < end) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

TEST(LowLevelKeySource, SubscribeAndUnsubscribeRepeatedly)
{
    LowLevelKeySource source;
    RecordingSink first, second;
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(source.Subscribe(first)) << round;
        ASSERT_TRUE(source.Subscribe(second)) << round;  // replaces the sink
        source.Unsubscribe();
        source.Unsubscribe();  // harmless when not subscribed
    }
    Pump(50);
    EXPECT_TRUE(first.events.empty());
}

TEST(LowLevelKeySource, DeliversInjectedKeysAndNothingAfterUnsubscribe)
{
    LowLevelKeySource source;
    RecordingSink sink;
    ASSERT_TRUE(source.Subscribe(sink));
    Inject(VK_F7, false);
    Inject(VK_F7, true);
    Pump(300);
    const bool delivered = !sink.events.empty();
    if (delivered) {
        ASSERT_EQ(sink.events.size(), 2u);
        EXPECT_EQ(sink.events[0].virtualKey, uint32_t(VK_F7));
        EXPECT_EQ(sink.events[0].transition, KeyTransition::Down);
        EXPECT_EQ(sink.events[1].transition, KeyTransition::Up);
    }

    // Events the hook has already posted when Unsubscribe runs are dropped.
    sink.events.clear();
    Inject(VK_F8, false);
    Inject(VK_F8, true);
    source.Unsubscribe();
    Pump(300);
    EXPECT_TRUE(sink.events.empty());

    // A new subscription delivers again, and only its own events.
    RecordingSink next;
    ASSERT_TRUE(source.Subscribe(next));
    Inject(VK_F9, false);
    Inject(VK_F9, true);
    Pump(300);
    source.Unsubscribe();
    EXPECT_TRUE(sink.events.empty());
    if (!delivered)
        GTEST_SKIP() << "injected keys do not reach a low-level hook here (no focused window)";
    ASSERT_EQ(next.events.size(), 2u);
    EXPECT_EQ(next.events[0].virtualKey, uint32_t(VK_F9));
}

}  // namespace
