// Hot keys through the main window on the headless host: when the window
// subscribes, where the keys go, and that they keep working across
// disconnects; and the application object handing its key source over.
#include <gtest/gtest.h>
#include "tests/support/TestPlatform.h"

#include <memory>
#include <vector>

#include "app/ZentileMasterApp.h"
#include "tests/unit/mainwindow/FakeKeySource.h"
#include "tests/unit/mainwindow/MainWindowTestSupport.h"

namespace {

using hktest::FakeKeySource;
using hktest::KeySourceLog;

using HotKeyWindow = MainWindow;

class HotKeyWindowTest : public ::testing::Test {
protected:
    void Start()
    {
        window_ = std::make_unique<HotKeyWindow>(host_, ports_, clock_);
        window_->OverrideProgramFolder(folder_.Path().wstring());
        window_->SetKeySource(&keys_);
        window_->Create(nullptr);
        host_.DispatchPending();
    }

    // Hot-key messages waiting for the window, taken off the queue.
    std::vector<std::pair<unsigned, WParam>> TakeHotKeyPosts()
    {
        std::vector<std::pair<unsigned, WParam>> out;
        for (const QueuedWindowMessage& m : host_.QueuedMessages())
            if (m.window == window_->WindowId() && m.lParam == 0 &&
                (m.message == MainMsg::kPatternHotKey || m.message == MainMsg::kRgbwHotKey ||
                 m.message == MainMsg::kEscapeHotKey || m.message == MainMsg::kHardwareReset))
                out.emplace_back(m.message, m.wParam);
        host_.DispatchPending();
        return out;
    }

    // What the connection handling does with the flag and the hook.
    void Connect() { Peek(*window_).Gate().SetConnected(true); }
    void Disconnect()
    {
        Peek(*window_).Gate().SetConnected(false);
        Peek(*window_).HotKeys().Rearm();
    }

    mwtest::ProgramFolder folder_;
    VirtualClock clock_;
    TestHost host_{clock_};
    mwtest::NoPorts ports_;
    FakeKeySource keys_;
    std::unique_ptr<HotKeyWindow> window_;
};

using Posts = std::vector<std::pair<unsigned, WParam>>;

TEST_F(HotKeyWindowTest, SubscribesAtStartUpAndPostsKeysToItselfOnlyWhileConnected)
{
    Start();
    EXPECT_EQ(keys_.Held(), 1);

    keys_.Tap(0x7B);
    EXPECT_TRUE(TakeHotKeyPosts().empty());  // not connected yet

    Connect();
    keys_.Tap(0x7B);
    keys_.Tap(0x1B);
    keys_.Tap(0x72);
    EXPECT_EQ(
        TakeHotKeyPosts(),
        (Posts{{MainMsg::kHardwareReset, 1}, {MainMsg::kEscapeHotKey, 0}, {MainMsg::kRgbwHotKey, 0x72}}));

    window_->DestroyWindow();
    EXPECT_EQ(keys_.Held(), 0);
}

TEST_F(HotKeyWindowTest, KeysWorkAfterEveryConnection)
{
    Start();

    // No key pressed before the disconnect.
    Connect();
    Disconnect();
    Connect();
    keys_.Tap(0x31);
    EXPECT_EQ(TakeHotKeyPosts(), (Posts{{MainMsg::kPatternHotKey, 0x31}}));

    // A key still down at the disconnect and released while disconnected.
    keys_.Down(0x32);
    Disconnect();
    keys_.Up(0x32);
    Connect();
    keys_.Tap(0x33);
    EXPECT_EQ(TakeHotKeyPosts(), (Posts{{MainMsg::kPatternHotKey, 0x32}, {MainMsg::kPatternHotKey, 0x33}}));

    // Many keys and connections later: still the one subscription.
    for (int i = 0; i < 20; ++i) {
        Disconnect();
        Connect();
        keys_.Tap(0x34);
    }
    EXPECT_EQ(TakeHotKeyPosts().size(), 20u);
    EXPECT_EQ(keys_.Log().subscribes, 1);
    EXPECT_EQ(keys_.Held(), 1);
}

TEST_F(HotKeyWindowTest, AFailedStartUpTakesNoSubscription)
{
    std::filesystem::remove(folder_.Skin("GUIFrameMain/GUIFrameMainBK.qmg"));
    Start();
    EXPECT_EQ(keys_.Log().subscribes, 0);
}

// The application object asks the platform for a key source and hands it to
// the main window, which gives it back before the source goes.
class KeyedPlatform : public ZentileMasterPlatform {
public:
    explicit KeyedPlatform(std::shared_ptr<KeySourceLog> log) : log_(std::move(log)) {}

    InstanceClaim ClaimInstance(const std::string&) override { return InstanceClaim::Acquired; }
    std::unique_ptr<UiHost> CreateWindowHost() override
    {
        auto host = std::make_unique<TestHost>(clock_);
        HeadlessHost* h = host.get();
        h->ScheduleAfter(4000, [this, h] {
            // The main window is the host's only window with a native one.
            for (HeadlessWindow* w : h->Windows())
                if (auto* main = dynamic_cast<MainWindow*>(&w->Target()))
                    Peek(*main).Gate().SetConnected(true);
            source_->Tap(0x7B);
            for (const QueuedWindowMessage& m : h->QueuedMessages())
                if (m.message == MainMsg::kHardwareReset && m.wParam == 1)
                    ++resetPosts;
            h->PostQuit(0);
        });
        return host;
    }
    std::unique_ptr<SerialPortProvider> CreateSerialPorts() override
    {
        return std::make_unique<mwtest::NoPorts>();
    }
    Clock& MonotonicClock() override { return clock_; }
    std::unique_ptr<KeySource> CreateKeySource() override
    {
        auto source = std::make_unique<FakeKeySource>(log_);
        source_ = source.get();
        return source;
    }
    void ReportStartFailure(const std::string&) override {}

    int resetPosts = 0;

private:
    std::shared_ptr<KeySourceLog> log_;
    VirtualClock clock_;
    FakeKeySource* source_ = nullptr;
};

TEST(HotKeyApplication, TheApplicationWiresItsPlatformsKeySourceToTheMainWindow)
{
    auto log = std::make_shared<KeySourceLog>();
    KeyedPlatform platform(log);
    ZentileMasterApp app;
    EXPECT_EQ(app.InitInstance(platform), ZentileMasterApp::kExitNormal);

    EXPECT_EQ(platform.resetPosts, 1);
    EXPECT_EQ(log->subscribes, 1);
    EXPECT_EQ(log->unsubscribes, 1);
    EXPECT_TRUE(log->destroyed);
}

}  // namespace
