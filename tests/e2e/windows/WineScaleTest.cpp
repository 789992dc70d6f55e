// ZentileMaster.exe under Wine at 200 % (192 DPI) and 125 % (120 DPI), the
// scales of a high-density laptop screen: the main window keeps its place
// and size in window units, so its pixels are those times the monitor's
// scale, and a click at a control's scaled place presses that control. Wine
// takes the DPI from LogPixels under HKCU\Control Panel\Desktop when each
// process starts; the test sets it in the shared prefix and puts 96 back, so
// the other Wine tests keep 100 %. Screenshots in
// build/e2e-screens/windows/<test>/.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/e2e/app/E2eSupport.h"
#include "tests/e2e/windows/WinePorts.h"
#include "tests/support/JsonBoxSim.h"

using namespace e2e;

namespace {

const fs::path kBin = ZENTILE_WINDOWS_BIN;

struct Scale {
    int dpi;
    int x, y, width, height;  // the main window in screen pixels
};

// 1127 x 679 at (236, 185) at 100 %, rounded to the nearest pixel.
const Scale kScales[] = {
    {192, 472, 370, 2254, 1358},
    {120, 295, 231, 1409, 849},
};

std::string Name(const ::testing::TestParamInfo<Scale>& info)
{
    return "Dpi" + std::to_string(info.param.dpi);
}

bool SetLogPixels(int dpi)
{
    const std::string command = std::string(ZENTILE_WINE_RUN) +
                                " reg add 'HKCU\\Control Panel\\Desktop' /v LogPixels /t REG_DWORD /d " +
                                std::to_string(dpi) + " /f >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

class WineScale : public ::testing::TestWithParam<Scale> {
protected:
    // Room for the window at 200 %, which reaches to (2726, 1728).
    WineScale() : display_(ztest::XServerOptions{"2800x1800x24"}) {}

    void SetUp() override
    {
        ASSERT_TRUE(display_.Ready()) << "Xvfb did not start";
        setenv("ZENTILE_WINEPREFIX", ZENTILE_WINE_PREFIX, 1);
        ASSERT_EQ(std::system(ZENTILE_WINE_RUN " --prepare"), 0);
        ASSERT_TRUE(SetLogPixels(GetParam().dpi));
        boxes_ =
            std::make_unique<JsonBoxSim>(std::vector<std::string>{"com=3,fw=30,id=1", "com=5,fw=31,id=2"});
        ASSERT_TRUE(boxes_->Ready()) << boxes_->Log();
        LinkWinePorts(*boxes_, {3, 5});
    }
    void TearDown() override
    {
        SetLogPixels(96);
        std::system(ZENTILE_WINE_RUN " --stop");
        UnlinkWinePorts({3, 5});
        boxes_.reset();
    }

    // A point of the window given in its units, in screen pixels.
    int ScreenX(double units) const { return GetParam().x + int(std::floor(units * GetParam().dpi / 96.0)); }
    int ScreenY(double units) const { return GetParam().y + int(std::floor(units * GetParam().dpi / 96.0)); }
    fs::path Screen(const std::string& name) const
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string test = info->name();
        std::replace(test.begin(), test.end(), '/', '-');
        return fs::path(ZENTILE_E2E_SCREENS) / test / (name + ".png");
    }

    Display display_;
    Scratch scratch_;
    std::unique_ptr<JsonBoxSim> boxes_;
};

}  // namespace

TEST_P(WineScale, MainWindowTakesTheScaledPlaceAndAClickThereReachesTheControl)
{
    const Scale s = GetParam();
    auto master = std::make_unique<Process>(
        std::vector<std::string>{ZENTILE_WINE_RUN, (kBin / "ZentileMaster.exe").string()}, scratch_.Path(),
        "master");
    const auto shown = [&] {
        for (const XWindow& w : SearchShownWindows("--name ''"))
            if (w.x == s.x && w.y == s.y && w.width == s.width && w.height == s.height)
                return true;
        return false;
    };
    ASSERT_TRUE(WaitFor(shown, 60s)) << master->Err();
    std::this_thread::sleep_for(500ms);
    const Screenshot before = TakeScreenshot(Screen("main"));
    ASSERT_GT(before.width, 0);

    // Serial COM at its place in units (86, 71), scaled: both boxes are found.
    Click(ScreenX(86), ScreenY(71));
    EXPECT_TRUE(WaitFor([&] { return boxes_->Codes(3).size() == 2 && boxes_->Codes(5).size() == 1; }, 20s))
        << boxes_->Log() << master->Err();
    // The device list shows them once the connection has run to its end.
    EXPECT_TRUE(WaitFor(
        [&] {
            const Screenshot now = TakeScreenshot(Screen("connected"));
            return now.width > 0 &&
                   now.At(ScreenX(180), ScreenY(198)) != before.At(ScreenX(180), ScreenY(198));
        },
        15s))
        << "the panel never showed enabled";
    std::this_thread::sleep_for(500ms);

    Click(ScreenX(1093), ScreenY(15));  // Exit
    EXPECT_EQ(master->WaitExit(15s), 0) << master->Err();
}

INSTANTIATE_TEST_SUITE_P(HighDensity, WineScale, ::testing::ValuesIn(kScales), Name);

// ZentileAlign.exe covers the monitor in its device pixels at any scale: its
// frame runs on the screen's outermost pixels.
TEST_P(WineScale, AlignmentPatternCoversTheMonitorPixelForPixel)
{
    // The bezel is adjustable only without clock sync.
    Process ready(
        {ZENTILE_WINE_RUN, (kBin / "zentilectl.exe").string(), "set", "--com", "3", "--clock-sync", "OFF"},
        scratch_.Path(), "ready");
    ASSERT_EQ(ready.WaitExit(60s), 0) << ready.Err();
    auto align = std::make_unique<Process>(
        std::vector<std::string>{ZENTILE_WINE_RUN, (kBin / "ZentileAlign.exe").string(), "--com", "3"},
        scratch_.Path(), "align");
    XWindow pattern;
    const auto shown = [&] {
        for (const XWindow& w : SearchShownWindows("--name ''"))
            if (w.x == 0 && w.y == 0 && w.width == 2800 && w.height == 1800) {
                pattern = w;
                return true;
            }
        return false;
    };
    ASSERT_TRUE(WaitFor(shown, 60s)) << align->Err();
    // The frame's white lines on the screen's first and last columns, the
    // dark background beside them.
    Screenshot shot;
    EXPECT_TRUE(WaitFor(
        [&] {
            shot = TakeScreenshot(Screen("pattern"));
            return shot.width == 2800 && shot.At(0, 1000) == 0xFFFFFFu && shot.At(2799, 1000) == 0xFFFFFFu &&
                   shot.At(2, 1000) != 0xFFFFFFu && shot.At(2797, 1000) != 0xFFFFFFu;
        },
        10s))
        << "the pattern's frame on the monitor's outermost pixels";
    Shell("xdotool windowfocus --sync " + std::to_string(pattern.id) + " sleep 0.3 key Escape");
    EXPECT_EQ(align->WaitExit(30s), 0) << align->Err();
}
