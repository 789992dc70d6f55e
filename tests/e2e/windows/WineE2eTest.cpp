// The Windows programs under Wine on a private X server, against two
// simulated boxes reached as COM3 and COM5: the prefix's COM n is
// <prefix>/ports/COM<n> (scripts/wine-run sets Wine's port table so, and Wine
// links dosdevices/com<n> there), linked here to the simulator's
// pseudo-terminals. ZentileMaster.exe shows the splash and the main window,
// connects, applies a changed display mode and answers a hot key typed into
// its focused window; KorvanInstaller.exe starts the x64 driver installer (a
// stand-in); zentilectl.exe lists and shows the boxes. Checked by what the
// boxes received and by screenshots in build/e2e-screens/windows/<test>/.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <thread>

#include "tests/e2e/app/E2eSupport.h"
#include "tests/e2e/windows/WinePorts.h"
#include "tests/support/JsonBoxSim.h"

using namespace e2e;

namespace {

const fs::path kBin = ZENTILE_WINDOWS_BIN;

constexpr int kSplashWidth = 520, kSplashHeight = 340;
constexpr int kSplashX = (1600 - kSplashWidth) / 2, kSplashY = (1050 - kSplashHeight) / 2;
constexpr int kMainWidth = 1127, kMainHeight = 679;
constexpr int kMainX = 236, kMainY = 185;
constexpr int kLauncherWidth = 620, kLauncherHeight = 404;
constexpr int kLauncherX = 490, kLauncherY = 323;

// Whether the pixels around (x, y) of the window differ between two shots.
bool ChangedAround(const Screenshot& a, const Screenshot& b, int x, int y)
{
    for (int dy = -6; dy <= 6; ++dy)
        for (int dx = -6; dx <= 6; ++dx)
            if (a.At(kMainX + x + dx, kMainY + y + dy) != b.At(kMainX + x + dx, kMainY + y + dy))
                return true;
    return false;
}

bool ShownAt(int x, int y, int width, int height, XWindow* found = nullptr)
{
    // Wine's windows carry the process id of the Wine loader, not of the
    // program started here: every shown window is looked at.
    for (const XWindow& w : SearchShownWindows("--name ''"))
        if (w.x == x && w.y == y && w.width == width && w.height == height) {
            if (found)
                *found = w;
            return true;
        }
    return false;
}

class WineE2e : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(display_.Ready()) << "Xvfb did not start";
        setenv("ZENTILE_WINEPREFIX", ZENTILE_WINE_PREFIX, 1);
        ASSERT_EQ(std::system(ZENTILE_WINE_RUN " --prepare"), 0);
        boxes_ =
            std::make_unique<JsonBoxSim>(std::vector<std::string>{"com=3,fw=30,id=1", "com=5,fw=31,id=2"});
        ASSERT_TRUE(boxes_->Ready()) << boxes_->Log();
        // COM3 and COM5 are the boxes.
        LinkWinePorts(*boxes_, {3, 5});
    }
    void TearDown() override
    {
        // Ends every Windows process of the prefix, whatever state the test left.
        std::system(ZENTILE_WINE_RUN " --stop");
        UnlinkWinePorts({3, 5});
        boxes_.reset();
    }

    std::unique_ptr<Process> Start(const fs::path& program, const std::string& tag,
                                   std::vector<std::string> arguments = {})
    {
        std::vector<std::string> argv{ZENTILE_WINE_RUN, program.string()};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return std::make_unique<Process>(argv, scratch_.Path(), tag);
    }
    static fs::path Screen(const std::string& name)
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return fs::path(ZENTILE_E2E_SCREENS) / info->name() / (name + ".png");
    }

    Display display_;
    Scratch scratch_;
    std::unique_ptr<JsonBoxSim> boxes_;
};

}  // namespace

TEST_F(WineE2e, ControlCentreConnectsAppliesAndAnswersAHotKey)
{
    auto master = Start(kBin / "ZentileMaster.exe", "master");
    ASSERT_TRUE(WaitFor([&] { return ShownAt(kSplashX, kSplashY, kSplashWidth, kSplashHeight); }, 60s))
        << master->Err();
    TakeScreenshot(Screen("splash"));
    XWindow main;
    ASSERT_TRUE(WaitFor([&] { return ShownAt(kMainX, kMainY, kMainWidth, kMainHeight, &main); }, 15s))
        << master->Err();
    EXPECT_TRUE(WaitFor([&] { return !ShownAt(kSplashX, kSplashY, kSplashWidth, kSplashHeight); }, 5s))
        << "the splash goes when the main window comes";
    EXPECT_FALSE(WindowsTitled("Korvan Control Center").empty()) << "the task bar names the window";
    std::this_thread::sleep_for(500ms);
    const Screenshot before = TakeScreenshot(Screen("main"));
    ASSERT_GT(before.width, 0);
    EXPECT_NE(before.At(kMainX + 560, kMainY + 340), 0xFFFFFFu) << "the window's face is drawn";

    // Serial COM on: both boxes found, the first one queried for its settings.
    Click(kMainX + 86, kMainY + 71);
    ASSERT_TRUE(WaitFor([&] { return boxes_->Codes(3).size() == 2 && boxes_->Codes(5).size() == 1; }, 20s))
        << boxes_->Log() << master->Err();
    // The window ignores input until the connection has run to its end and
    // the panel shows enabled; Wine under load can take a while for that.
    constexpr int kStretch2x2X = 180, kStretch2x2Y = 198;
    Screenshot connected;
    ASSERT_TRUE(WaitFor(
        [&] {
            connected = TakeScreenshot(Screen("connected"));
            return connected.width > 0 && ChangedAround(before, connected, kStretch2x2X, kStretch2x2Y);
        },
        15s))
        << "the panel never showed enabled";
    std::this_thread::sleep_for(300ms);

    // "Stretch 2 x 2", then Apply: the mode and the apply-end go to COM3 only.
    Click(kMainX + kStretch2x2X, kMainY + kStretch2x2Y);
    ASSERT_TRUE(WaitFor(
        [&] {
            const Screenshot chosen = TakeScreenshot(Screen("stretch-2x2"));
            return chosen.width > 0 && ChangedAround(connected, chosen, kStretch2x2X, kStretch2x2Y);
        },
        10s))
        << "the mode radio button never showed chosen";
    Click(kMainX + 1040, kMainY + 71);
    ASSERT_TRUE(WaitFor([&] { return boxes_->Codes(3).size() >= 5; }, 15s)) << boxes_->Log();
    const std::vector<BoxRequest> requests = boxes_->Requests(3);
    ASSERT_EQ(boxes_->Codes(3), (std::vector<int>{255, 255, 0, 100, 255}));
    ASSERT_EQ(requests[2].bytes.size(), 32u);
    EXPECT_EQ(requests[2].bytes.substr(8, 2), "80") << "stretch layout 2 in bits 6 and 7 of byte 4";
    EXPECT_EQ(boxes_->Codes(5), (std::vector<int>{255}));
    std::this_thread::sleep_for(500ms);

    // "2" typed into the focused control centre: the test pattern on the
    // second box. Under Wine a low-level hook sees keys only while a Wine
    // window has the focus.
    Shell("xdotool windowfocus --sync " + std::to_string(main.id) + " sleep 0.3 key 2");
    // The pattern goes on, then the selected box is read again.
    ASSERT_TRUE(WaitFor([&] { return boxes_->Codes(5).size() >= 2 && boxes_->Codes(3).size() >= 6; }, 15s))
        << boxes_->Log();
    EXPECT_EQ(boxes_->Codes(5), (std::vector<int>{255, 3})) << boxes_->Log();
    EXPECT_EQ(boxes_->Codes(3).back(), 255) << boxes_->Log();
    EXPECT_TRUE(WindowsTitled("KorvanError").empty());

    // Exit ends the program.
    std::this_thread::sleep_for(500ms);
    Click(kMainX + 1093, kMainY + 15);
    EXPECT_EQ(master->WaitExit(15s), 0) << master->Err();
}

TEST_F(WineE2e, LauncherStartsTheX64DriverInstaller)
{
    // The installation medium: the launcher with the programs it starts.
    const fs::path medium = scratch_.Path() / "medium";
    fs::create_directories(medium / "CP210xVCPInstaller");
    fs::create_directories(medium / "KorvanControlCenter");
    fs::copy_file(kBin / "KorvanInstaller.exe", medium / "KorvanInstaller.exe");
    for (const char* name :
         {"CP210xVCPInstaller/CP210xVCPInstaller_x64.exe", "CP210xVCPInstaller/CP210xVCPInstaller_x86.exe",
          "KorvanControlCenter/setup.exe"})
        fs::copy_file(kBin / "zt-stand-in.exe", medium / name);

    auto launcher = Start(medium / "KorvanInstaller.exe", "launcher");
    XWindow window;
    ASSERT_TRUE(WaitFor(
        [&] { return ShownAt(kLauncherX, kLauncherY, kLauncherWidth, kLauncherHeight, &window); }, 60s))
        << launcher->Err();
    std::this_thread::sleep_for(500ms);
    const Screenshot shot = TakeScreenshot(Screen("launcher"));
    ASSERT_GT(shot.width, 0);
    EXPECT_NE(shot.At(kLauncherX + 310, kLauncherY + 200), 0xFFFFFFu) << "the window's face is drawn";

    Click(kLauncherX + 458, kLauncherY + 243);  // Driver
    const fs::path x64 = medium / "CP210xVCPInstaller/CP210xVCPInstaller_x64.exe.ran";
    ASSERT_TRUE(WaitFor([&] { return fs::exists(x64); }, 20s)) << launcher->Err();
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(ReadAll(x64.string()), "CP210xVCPInstaller_x64.exe 0\n");
    EXPECT_FALSE(fs::exists(medium / "CP210xVCPInstaller/CP210xVCPInstaller_x86.exe.ran"))
        << "Wine's 64-bit prefix is a 64-bit Windows";

    Click(kLauncherX + 586, kLauncherY + 17);  // Close
    EXPECT_EQ(launcher->WaitExit(15s), 0) << launcher->Err();
}

// ZentileAlign.exe covers the screen (no monitor is the box's 3840 x 1080,
// so the primary one), a key typed into it applies the bezel, Esc puts the
// box back as it was.
TEST_F(WineE2e, AlignmentAppliesAKeyAndEscPutsTheBoxBack)
{
    auto ready = Start(kBin / "zentilectl.exe", "ready", {"set", "--com", "3", "--clock-sync", "OFF"});
    ASSERT_EQ(ready->WaitExit(60s), 0) << ready->Err();
    const size_t before = boxes_->Codes(3).size();

    auto align = Start(kBin / "ZentileAlign.exe", "align", {"--com", "3"});
    XWindow pattern;
    ASSERT_TRUE(WaitFor([&] { return ShownAt(0, 0, 1600, 1050, &pattern); }, 60s)) << align->Err();
    // The pattern's dark background, not the white root, once it is drawn.
    EXPECT_TRUE(WaitFor(
        [&] {
            const Screenshot shot = TakeScreenshot(Screen("pattern"));
            return shot.width > 0 && shot.At(40, 1010) != 0xFFFFFFu;
        },
        10s))
        << "the pattern is drawn";
    Shell("xdotool windowfocus --sync " + std::to_string(pattern.id) + " sleep 0.3 key Right");
    ASSERT_TRUE(WaitFor([&] { return boxes_->Codes(3).size() >= before + 3; }, 20s)) << boxes_->Log();
    std::vector<int> codes = boxes_->Codes(3);
    EXPECT_EQ(std::vector<int>(codes.begin() + long(before), codes.end()), (std::vector<int>{255, 100, 255}));
    EXPECT_EQ(boxes_->Requests(3)[before + 1].bytes.substr(26, 2), "01") << "H bezel 1 in byte 13";

    Shell("xdotool windowfocus --sync " + std::to_string(pattern.id) + " sleep 0.3 key Escape");
    EXPECT_EQ(align->WaitExit(30s), 0) << align->Err();
    codes = boxes_->Codes(3);
    ASSERT_EQ(codes.size(), before + 5) << boxes_->Log();
    EXPECT_EQ(boxes_->Requests(3)[before + 3].bytes.substr(26, 2), "00") << "the start record back";
}

TEST_F(WineE2e, ZentilectlListsAndShowsTheBoxes)
{
    auto list = Start(kBin / "zentilectl.exe", "list", {"list", "--json"});
    ASSERT_EQ(list->WaitExit(60s), 0) << list->Err();
    const std::string listed = list->Out();
    EXPECT_NE(listed.find("\"com\": 3,"), std::string::npos) << listed;
    EXPECT_NE(listed.find("\"com\": 5,"), std::string::npos) << listed;
    EXPECT_EQ(listed.find("\"com\": 1,"), std::string::npos) << listed;

    auto show = Start(kBin / "zentilectl.exe", "show", {"show", "--com", "5"});
    ASSERT_EQ(show->WaitExit(30s), 0) << show->Err();
    EXPECT_NE(show->Out().find("31"), std::string::npos) << "firmware 31: " << show->Out();

    auto missing = Start(kBin / "zentilectl.exe", "missing", {"show", "--com", "7"});
    EXPECT_EQ(missing->WaitExit(30s), 1);
    EXPECT_NE(missing->Err().find("COM7"), std::string::npos) << missing->Err();
}

// A box pulled while zentilectl.exe waits for its answer: Wine reports the
// closed terminal as a broken pipe, which the tool words as a hang-up; the
// wire trace holds the query and the failure.
TEST_F(WineE2e, ZentilectlReportsAPortThatHangsUpMidWait)
{
    std::error_code ignored;
    fs::remove(kPorts / "COM3", ignored);
    auto silent = std::make_unique<JsonBoxSim>(std::vector<std::string>{"com=3,fault=noanswer"});
    ASSERT_TRUE(silent->Ready()) << silent->Log();
    fs::create_symlink(fs::read_symlink(fs::path(silent->Dir()) / "COM3"), kPorts / "COM3");
    const fs::path trace = scratch_.Path() / "trace.txt";
    auto show = Start(kBin / "zentilectl.exe", "hangup",
                      {"show", "--com", "3", "--json", "--trace", "Z:" + trace.string()});
    std::this_thread::sleep_for(2s);
    silent.reset();  // the box goes away mid-wait
    EXPECT_EQ(show->WaitExit(30s), 1) << show->Err();
    EXPECT_EQ(show->Err().rfind(
                  "zentilectl: COM3: query: the port hung up (the box or its cable was removed)\r\n", 0),
              0u)
        << show->Err();
    EXPECT_NE(show->Out().find(R"("outcome": "hung-up")"), std::string::npos) << show->Out();
    std::ifstream in(trace);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find(" COM3 tx ff  query\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" COM3 fail "), std::string::npos) << text;
}
