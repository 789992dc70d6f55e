// ZentileMaster talking to two simulated boxes on a private X server: the
// Serial COM switch lists both boxes, Apply sends a changed display mode, ESC
// clears the pattern on every box. Checked by what the boxes received (the
// simulator's JSON log) and by screenshots in build/e2e-screens/<test>/.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <regex>

#include "E2eSupport.h"
#include "tests/support/JsonBoxSim.h"

using namespace e2e;

namespace {

constexpr int kMainWidth = 1127, kMainHeight = 679;
constexpr int kMainX = 236, kMainY = 185;

class ZentileMasterDevicesE2e : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(display_.Ready()) << "Xvfb did not start";
        setenv("XDG_RUNTIME_DIR", runtime_.Path().c_str(), 1);
        boxes_ =
            std::make_unique<JsonBoxSim>(std::vector<std::string>{"com=3,fw=30,id=1", "com=5,fw=31,id=2"});
        ASSERT_TRUE(boxes_->Ready()) << boxes_->Log();
    }
    void TearDown() override
    {
        if (master_ && master_->Running()) {
            Click(kMainX + 1093, kMainY + 15);
            EXPECT_EQ(master_->WaitExit(5s), 0);
        }
        master_.reset();
        boxes_.reset();
    }

    // Started, past the splash, main window shown.
    void StartToMainWindow()
    {
        master_ = std::make_unique<Process>(ZENTILE_MASTER_PATH, runtime_.Path(), "master");
        XWindow main;
        ASSERT_TRUE(WaitFor([&] { return FindShown(master_->Pid(), kMainWidth, kMainHeight, main); }, 15s))
            << master_->Err();
        std::this_thread::sleep_for(300ms);
    }
    // A click on the Serial COM switch; both boxes have been found and the
    // first queried.
    void ConnectBySwitch()
    {
        Click(kMainX + 86, kMainY + 71);
        ASSERT_TRUE(
            WaitFor([&] { return boxes_->Codes(3).size() == 2 && boxes_->Codes(5).size() == 1; }, 10s))
            << boxes_->Log();
        std::this_thread::sleep_for(300ms);
    }
    void StartAndConnect()
    {
        StartToMainWindow();
        ConnectBySwitch();
    }
    static fs::path Screen(const std::string& name)
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return fs::path(ZENTILE_E2E_SCREENS) / info->name() / (name + ".png");
    }

    Display display_;
    Scratch runtime_;
    std::unique_ptr<JsonBoxSim> boxes_;
    std::unique_ptr<Process> master_;
};

}  // namespace

TEST_F(ZentileMasterDevicesE2e, SerialComSwitchListsBothBoxes)
{
    StartToMainWindow();
    const Screenshot before = TakeScreenshot(Screen("disconnected"));
    ConnectBySwitch();
    const Screenshot after = TakeScreenshot(Screen("connected"));
    ASSERT_GT(before.width, 0);
    ASSERT_GT(after.width, 0);
    // The first two device-list slots (radio button and label) appear; the
    // third stays empty.
    auto slotChanged = [&](int slot) {
        int changed = 0;
        for (int y = 149 + 88 * slot; y < 217 + 88 * slot; y += 2)
            for (int x = 17; x < 146; x += 2)
                changed += before.At(kMainX + x, kMainY + y) != after.At(kMainX + x, kMainY + y);
        return changed;
    };
    EXPECT_GT(slotChanged(0), 100);
    EXPECT_GT(slotChanged(1), 100);
    EXPECT_EQ(slotChanged(2), 0);
    EXPECT_EQ(boxes_->Codes(3), (std::vector<int>{255, 255}));
    EXPECT_EQ(boxes_->Codes(5), (std::vector<int>{255}));
    EXPECT_TRUE(WindowsTitled("KorvanError").empty());
}

TEST_F(ZentileMasterDevicesE2e, ApplySendsTheChangedDisplayModeToTheSelectedBox)
{
    StartAndConnect();
    Click(kMainX + 180, kMainY + 198);  // "Stretch 2 x 2"
    Click(kMainX + 1040, kMainY + 71);  // Apply
    ASSERT_TRUE(WaitFor([&] { return boxes_->Codes(3).size() >= 5; }, 10s)) << boxes_->Log();
    TakeScreenshot(Screen("applied"));

    const std::vector<BoxRequest> requests = boxes_->Requests(3);
    ASSERT_EQ(boxes_->Codes(3), (std::vector<int>{255, 255, 0, 100, 255}));
    EXPECT_EQ(requests[2].value, 1);
    EXPECT_EQ(requests[3].value, 1);
    // Settings word byte 4: stretch layout 2 in bits 6 and 7.
    ASSERT_EQ(requests[2].bytes.size(), 32u);
    EXPECT_EQ(requests[2].bytes.substr(0, 6), "005444");
    EXPECT_EQ(requests[2].bytes.substr(8, 2), "80");
    EXPECT_EQ(boxes_->Codes(5), (std::vector<int>{255})) << "the other box is left alone";
    EXPECT_TRUE(WindowsTitled("KorvanError").empty());
}

TEST_F(ZentileMasterDevicesE2e, EscapeClearsThePatternOnBothBoxesThenQueriesTheSelectedOne)
{
    StartAndConnect();
    Shell("xdotool key Escape");
    ASSERT_TRUE(WaitFor([&] { return boxes_->Codes(3).size() >= 4 && boxes_->Codes(5).size() >= 2; }, 10s))
        << boxes_->Log();
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(boxes_->Codes(3), (std::vector<int>{255, 255, 4, 255}));
    EXPECT_EQ(boxes_->Codes(5), (std::vector<int>{255, 4}));
    EXPECT_EQ(boxes_->Requests(5)[1].value, 2);
}

// F12 typed into whatever has the focus starts a hardware reset of the
// selected box, like its button; once the reset is over, the next hot key
// ("2": test pattern on the second box) acts at once, although F12 was
// released while the reset ran.
TEST_F(ZentileMasterDevicesE2e, F12ResetsTheSelectedBoxAndTheNextHotKeyStillActs)
{
    StartAndConnect();
    Shell("xdotool keydown F12 sleep 0.3 keyup F12");  // released while the reset runs
    ASSERT_TRUE(WaitFor([&] { return boxes_->Codes(3).size() >= 4; }, 10s)) << boxes_->Log();
    EXPECT_EQ(boxes_->Codes(3), (std::vector<int>{255, 255, 1, 255}));
    EXPECT_EQ(boxes_->Requests(3)[2].value, 1);
    EXPECT_EQ(boxes_->Codes(5), (std::vector<int>{255})) << "the other box is left alone";
    std::this_thread::sleep_for(500ms);

    Shell("xdotool key 2");
    ASSERT_TRUE(WaitFor([&] { return boxes_->Codes(5).size() >= 2 && boxes_->Codes(3).size() >= 5; }, 10s))
        << boxes_->Log();
    EXPECT_EQ(boxes_->Codes(5), (std::vector<int>{255, 3}));
    EXPECT_EQ(boxes_->Codes(3), (std::vector<int>{255, 255, 1, 255, 255}));
    EXPECT_TRUE(WindowsTitled("KorvanError").empty());
}
