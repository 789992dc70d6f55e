// The display-mode panel as a user meets it: disabled and grey until a box is
// connected, then "Stretch 2 x 2" with clock sync OFF greys the DP2 column and
// opens the bezel sliders, a bezel drag shrinks the preview, and Apply sends
// the chosen settings to the simulated box. Screenshots land in
// build/e2e-screens/<test>/.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "E2eSupport.h"

using namespace e2e;

namespace {

constexpr int kMainWidth = 1127, kMainHeight = 679;
constexpr int kMainX = 236, kMainY = 185;

int Red(uint32_t rgb)
{
    return int(rgb >> 16) & 0xFF;
}
int Green(uint32_t rgb)
{
    return int(rgb >> 8) & 0xFF;
}
int Blue(uint32_t rgb)
{
    return int(rgb) & 0xFF;
}

// Brightest red channel in a window rectangle: white text near 255, greyed
// text near 150.
int BrightestRed(const Screenshot& shot, int left, int top, int right, int bottom)
{
    int best = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            best = std::max(best, Red(shot.At(kMainX + x, kMainY + y)));
    return best;
}

// A preview panel pixel in the live colours (between 0, 170, 255 and 0, 78, 195).
bool LivePanel(uint32_t rgb)
{
    return Red(rgb) <= 6 && Green(rgb) >= 72 && Blue(rgb) >= 189;
}

// Bytes of the last settings request (code 0) the box on that port logged.
std::string LastSettingsBytes(const std::string& log, int com)
{
    const std::string prefix = "COM" + std::to_string(com) + " settings code=0";
    std::string found;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind(prefix, 0) != 0)
            continue;
        const size_t at = line.find(" bytes=");
        if (at != std::string::npos)
            found = line.substr(at + 7, 32);
    }
    return found;
}

class DisplayModeE2e : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(display_.Ready()) << "Xvfb did not start";
        setenv("XDG_RUNTIME_DIR", runtime_.Path().c_str(), 1);
        simulator_ = std::make_unique<Simulator>(std::vector<std::string>{"com=3,fw=30,id=1"});
        ASSERT_TRUE(simulator_->Ready()) << simulator_->Log();
    }
    void TearDown() override { simulator_.reset(); }

    static fs::path Screen(const std::string& name)
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return fs::path(ZENTILE_E2E_SCREENS) / info->name() / (name + ".png");
    }
    static void ClickWindow(int x, int y)
    {
        Click(kMainX + x, kMainY + y);
        std::this_thread::sleep_for(300ms);
    }

    Display display_;
    Scratch runtime_;
    std::unique_ptr<Simulator> simulator_;
};

}  // namespace

TEST_F(DisplayModeE2e, Stretch2x2WithBezelReachesTheBox)
{
    auto master = std::make_unique<Process>(ZENTILE_MASTER_PATH, runtime_.Path(), "master");
    XWindow main;
    ASSERT_TRUE(WaitFor([&] { return FindShown(master->Pid(), kMainWidth, kMainHeight, main); }, 15s))
        << master->Err();
    std::this_thread::sleep_for(300ms);

    // Not connected: the preview is grey and the mode buttons do nothing.
    const Screenshot idle = TakeScreenshot(Screen("disconnected"));
    ASSERT_GT(idle.width, 0);
    EXPECT_FALSE(LivePanel(idle.At(kMainX + 594, kMainY + 460)));

    ClickWindow(86, 71);  // Serial COM on
    ASSERT_TRUE(WaitFor([&] { return simulator_->Log().find("COM3 query") != std::string::npos; }, 20s))
        << simulator_->Log();
    std::this_thread::sleep_for(500ms);
    const Screenshot connected = TakeScreenshot(Screen("connected"));
    EXPECT_TRUE(LivePanel(connected.At(kMainX + 594, kMainY + 460)));  // 1 x 2 panel L

    ClickWindow(303, 198);  // clock sync "OFF"
    ClickWindow(180, 198);  // "Stretch 2 x 2"
    const Screenshot mode = TakeScreenshot(Screen("stretch-2x2"));
    EXPECT_GT(BrightestRed(mode, 219, 322, 333, 341), 200) << "DP1 column white";
    EXPECT_LT(BrightestRed(mode, 385, 322, 500, 341), 175) << "DP2 column grey";
    EXPECT_TRUE(LivePanel(mode.At(kMainX + 616, kMainY + 400)));  // 2 x 2 panel TL near its left edge

    // H bezel to 40 (limit 50): 2 preview pixels, so the outer edges move in by
    // 4. Stops lie 10 px apart from x 475 and the thumb takes the first stop
    // within 20 px of the pointer, so the pointer ends at 890 (stop 40 at 875).
    Drag(kMainX + 500, kMainY + 620, 390, 0);
    std::this_thread::sleep_for(300ms);
    const Screenshot bezel = TakeScreenshot(Screen("bezel"));
    EXPECT_FALSE(LivePanel(bezel.At(kMainX + 617, kMainY + 400)));
    EXPECT_TRUE(LivePanel(bezel.At(kMainX + 618, kMainY + 400)));

    ClickWindow(1040, 71);  // Apply
    std::string bytes;
    ASSERT_TRUE(WaitFor(
        [&] {
            bytes = LastSettingsBytes(simulator_->Log(), 3);
            return !bytes.empty();
        },
        20s))
        << simulator_->Log();
    // Settings word: clock sync 2, stretch layout 2, 60 Hz; H bezel 40.
    EXPECT_EQ(bytes.substr(8, 8), "82000000") << bytes;
    EXPECT_EQ(bytes.substr(26, 2), "28") << bytes;
    // The apply ends with the apply-end command and a query; the window takes
    // clicks again once the worker is done.
    ASSERT_TRUE(WaitFor(
        [&] {
            const std::string log = simulator_->Log();
            const size_t end = log.rfind("COM3 apply-end");
            return end != std::string::npos && log.find("COM3 query", end) != std::string::npos;
        },
        20s))
        << simulator_->Log();
    std::this_thread::sleep_for(300ms);
    TakeScreenshot(Screen("applied"));

    ClickWindow(1093, 15);  // Exit
    EXPECT_EQ(master->WaitExit(5s), 0);
}
