// The hot-key latch on its own: a fake key source, a busy gate and a
// recorder in place of the main window.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "mainwindow/KeyboardHook.h"
#include "mainwindow/MainWindow.h"
#include "tests/unit/mainwindow/FakeKeySource.h"

namespace {

using hktest::FakeKeySource;

struct Post {
    unsigned message;
    WParam wParam;
    bool operator==(const Post&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Post& p)
{
    return os << "WM_USER+" << (p.message - WM_USER) << "/" << p.wParam;
}

class KeyboardHookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gate_.SetConnected(true);
        hook_.SetSource(&keys_);
        ASSERT_TRUE(hook_.Install());
    }

    std::vector<Post> TakePosts() { return std::exchange(posts_, {}); }

    std::vector<Post> posts_;
    FakeKeySource keys_;
    BusyGate gate_;
    KeyboardHook hook_{gate_, [] { return true; },
                       [this](unsigned m, WParam w, LParam l) {
                           EXPECT_EQ(l, 0);
                           posts_.push_back({m, w});
                       }};
};

constexpr uint32_t kKey1 = 0x31, kKey2 = 0x32, kKey3 = 0x33, kKey4 = 0x34, kKey5 = 0x35;

TEST_F(KeyboardHookTest, AHeldKeyPostsOnceAndAgainAfterItsRelease)
{
    for (int repeat = 0; repeat < 5; ++repeat)
        keys_.Down(kKey3);
    EXPECT_EQ(TakePosts(), (std::vector<Post>{{MainMsg::kPatternHotKey, 0x33}}));

    keys_.Up(kKey3);
    keys_.Down(kKey3);
    EXPECT_EQ(TakePosts(), (std::vector<Post>{{MainMsg::kPatternHotKey, 0x33}}));
}

TEST_F(KeyboardHookTest, OnlyTheReleaseOfTheLatchedKeyArmsTheHookAgain)
{
    keys_.Down(kKey1);
    keys_.Down(kKey2);  // while "1" is held
    keys_.Up(kKey2);    // changes nothing
    keys_.Down(kKey3);
    EXPECT_EQ(TakePosts(), (std::vector<Post>{{MainMsg::kPatternHotKey, 0x31}}));
    EXPECT_EQ(hook_.Latch(), kKey1);

    keys_.Up(kKey1);
    keys_.Down(kKey4);
    EXPECT_EQ(TakePosts(), (std::vector<Post>{{MainMsg::kPatternHotKey, 0x34}}));
}

// Every key is tried on a fresh press; a key that posts nothing still holds
// the hook until it is released.
TEST_F(KeyboardHookTest, KeyTable)
{
    struct Case {
        uint32_t vk;
        bool posts;
        Post post;
    };
    std::vector<Case> cases = {
        {0x1B, true, {MainMsg::kEscapeHotKey, 0}},
        {0x7B, true, {MainMsg::kHardwareReset, 1}},
        {0x30, false, {}},        // '0'
        {0x37, false, {}},        // '7'
        {0x7A, false, {}},        // F11
        {0x100 + 38, false, {}},  // a key without a virtual-key code
    };
    for (uint32_t vk = 0x31; vk <= 0x36; ++vk)
        cases.push_back({vk, true, {MainMsg::kPatternHotKey, vk}});
    for (uint32_t vk = 0x70; vk <= 0x75; ++vk)
        cases.push_back({vk, true, {MainMsg::kRgbwHotKey, vk}});
    for (uint32_t vk = 0x76; vk <= 0x7A; ++vk)  // F7..F11
        cases.push_back({vk, false, {}});
    for (uint32_t vk = 0x60; vk <= 0x69; ++vk)  // keypad digits
        cases.push_back({vk, false, {}});

    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key 0x" << std::hex << c.vk);
        keys_.Down(c.vk);
        keys_.Down(kKey5);  // held by the first key: posts nothing
        if (c.posts)
            EXPECT_EQ(TakePosts(), std::vector<Post>{c.post});
        else
            EXPECT_TRUE(TakePosts().empty());
        keys_.Up(c.vk);
        EXPECT_TRUE(hook_.Armed());
        keys_.Up(kKey5);
    }
}

// Keys pressed with Alt held come as system keys: they neither post, nor
// latch, nor re-arm.
TEST_F(KeyboardHookTest, SystemKeysAreIgnored)
{
    keys_.Send(0xA4, KeyTransition::SysDown);
    keys_.Send(kKey3, KeyTransition::SysDown);
    keys_.Send(kKey3, KeyTransition::SysUp);
    keys_.Send(0xA4, KeyTransition::Up);
    EXPECT_TRUE(TakePosts().empty());
    EXPECT_TRUE(hook_.Armed());

    keys_.Down(kKey1);
    keys_.Send(kKey1, KeyTransition::SysUp);  // released with Alt down: still latched
    keys_.Down(kKey2);
    EXPECT_EQ(TakePosts(), (std::vector<Post>{{MainMsg::kPatternHotKey, 0x31}}));
    EXPECT_EQ(hook_.Latch(), kKey1);
}

// Disconnected, or any operation running: presses pass by without posting or
// latching, but the release of the latched key still re-arms the hook, so a
// hot key that started an operation does not leave the hook deaf after it.
TEST_F(KeyboardHookTest, SilencedWhileDisconnectedOrAnOperationRuns)
{
    struct Silencer {
        const char* name;
        std::function<void(BusyGate&, bool silent)> set;
    };
    const Silencer silencers[] = {
        {"disconnected", [](BusyGate& g, bool silent) { g.SetConnected(!silent); }},
        {"worker busy", [](BusyGate& g, bool silent) { silent ? void(g.ClaimWorker()) : g.ReleaseWorker(); }},
        {"pattern active", [](BusyGate& g, bool silent) { g.SetPatternActive(silent); }},
        {"escape busy", [](BusyGate& g, bool silent) { silent ? void(g.ClaimEscape()) : g.ReleaseEscape(); }},
    };
    for (const Silencer& s : silencers) {
        SCOPED_TRACE(s.name);
        // Armed: nothing posted, nothing latched.
        s.set(gate_, true);
        keys_.Down(kKey2);
        EXPECT_TRUE(TakePosts().empty());
        EXPECT_EQ(hook_.Latch(), KeyboardHook::kNoKey);
        EXPECT_TRUE(hook_.Armed());

        // Latched on "1", which starts an operation and is released while it
        // runs: the next key posts once the operation is over.
        s.set(gate_, false);
        keys_.Up(kKey2);
        keys_.Down(kKey1);
        ASSERT_EQ(TakePosts().size(), 1u);
        s.set(gate_, true);
        keys_.Down(kKey3);  // pressed meanwhile: passed over
        keys_.Up(kKey3);
        keys_.Up(kKey1);
        EXPECT_TRUE(TakePosts().empty());
        EXPECT_TRUE(hook_.Armed());
        s.set(gate_, false);
        keys_.Down(kKey3);
        EXPECT_EQ(TakePosts(), (std::vector<Post>{{MainMsg::kPatternHotKey, 0x33}}));
        keys_.Up(kKey3);
    }
}

TEST_F(KeyboardHookTest, HoldsOneSubscriptionWhateverItHandles)
{
    for (int i = 0; i < 100; ++i)
        keys_.Tap(0x31 + uint32_t(i % 6));
    EXPECT_TRUE(hook_.Install());
    EXPECT_EQ(TakePosts().size(), 100u);
    EXPECT_EQ(keys_.Log().subscribes, 1);
    EXPECT_EQ(keys_.Held(), 1);

    // A new source takes the subscription over; none is left on the old one.
    FakeKeySource other;
    hook_.SetSource(&other);
    EXPECT_EQ(keys_.Held(), 0);
    EXPECT_EQ(other.Held(), 1);
    hook_.Uninstall();
    EXPECT_EQ(other.Held(), 0);
}

// The Alt rule of a source that only sees presses and releases.
TEST(SystemKeyTracker, AltMakesSystemKeysUnlessCtrlIsHeldToo)
{
    using T = KeyTransition;
    struct Step {
        bool press;
        uint32_t vk;
        T expected;
    };
    const Step steps[] = {
        {true, kKey3, T::Down},    {false, kKey3, T::Up},
        {true, 0xA5, T::SysDown},  // right Alt's own press
        {true, kKey3, T::SysDown}, {false, kKey3, T::SysUp},
        {true, 0xA4, T::SysDown},  {false, 0xA5, T::SysUp},  // left Alt still held
        {true, 0xA2, T::Down},                               // Ctrl with Alt: AltGr, not a system key
        {true, kKey4, T::Down},    {false, 0xA2, T::SysUp},
        {false, kKey4, T::SysUp},  {false, 0xA4, T::Up},
        {true, kKey4, T::Down},
    };
    SystemKeyTracker tracker;
    for (size_t i = 0; i < std::size(steps); ++i) {
        const Step& s = steps[i];
        EXPECT_EQ(s.press ? tracker.Press(s.vk) : tracker.Release(s.vk), s.expected) << "step " << i;
    }
}

}  // namespace
