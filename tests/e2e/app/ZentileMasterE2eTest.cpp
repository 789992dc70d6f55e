// ZentileMaster as a user meets it, on a private X server with two simulated
// boxes: the splash first, then the main window; one copy per log-on; Exit;
// the drag strip; a broken skin folder; the Serial COM switch reaching the
// boxes. Screenshots land in build/e2e-screens/<test>/ for people to look at.
#include <gtest/gtest.h>

#include <algorithm>

#include "E2eSupport.h"

using namespace e2e;

namespace {

constexpr int kSplashWidth = 520, kSplashHeight = 340;
constexpr int kSplashX = (1600 - kSplashWidth) / 2, kSplashY = (1050 - kSplashHeight) / 2;
constexpr int kMainWidth = 1127, kMainHeight = 679;
constexpr int kMainX = 236, kMainY = 185;
constexpr uint32_t kWhite = 0xFFFFFF;  // the bare root window

bool Bright(uint32_t rgb)
{
    return (rgb >> 16) >= 0xD0 && ((rgb >> 8) & 0xFF) >= 0xD0 && (rgb & 0xFF) >= 0xD0;
}

class ZentileMasterE2e : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(display_.Ready()) << "Xvfb did not start";
        // A lock folder of the test's own: parallel tests never see each
        // other's copy of the program.
        setenv("XDG_RUNTIME_DIR", runtime_.Path().c_str(), 1);
        simulator_ =
            std::make_unique<Simulator>(std::vector<std::string>{"com=3,fw=30,id=1", "com=5,fw=31,id=2"});
        ASSERT_TRUE(simulator_->Ready()) << simulator_->Log();
    }
    void TearDown() override { simulator_.reset(); }

    std::unique_ptr<Process> Start(const std::string& program = ZENTILE_MASTER_PATH,
                                   const std::string& tag = "master")
    {
        return std::make_unique<Process>(program, runtime_.Path(), tag);
    }
    static bool WaitShown(Process& p, int width, int height, XWindow& found, std::chrono::milliseconds limit)
    {
        return WaitFor([&] { return FindShown(p.Pid(), width, height, found); }, limit);
    }
    // Started, past the splash, main window shown.
    std::unique_ptr<Process> StartToMainWindow(XWindow& main)
    {
        auto p = Start();
        EXPECT_TRUE(WaitShown(*p, kMainWidth, kMainHeight, main, 15s)) << p->Err();
        return p;
    }
    static fs::path Screen(const std::string& name)
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return fs::path(ZENTILE_E2E_SCREENS) / info->name() / (name + ".png");
    }

    Display display_;
    Scratch runtime_;
    std::unique_ptr<Simulator> simulator_;
};

}  // namespace

TEST_F(ZentileMasterE2e, SplashComesFirstCentredThenTheMainWindowReplacesIt)
{
    // The wait starts once the splash is up, so the main window cannot show
    // before 2500 ms after the launch; measured from the launch, a splash
    // noticed late by the polling below cannot shorten the figure.
    const auto launched = Clock::now();
    auto master = Start();
    XWindow splash, main;
    ASSERT_TRUE(WaitShown(*master, kSplashWidth, kSplashHeight, splash, 10s)) << master->Err();
    // The placement message follows the first show within a moment.
    EXPECT_TRUE(WaitFor(
        [&] {
            return FindShown(master->Pid(), kSplashWidth, kSplashHeight, splash) && splash.x == kSplashX &&
                   splash.y == kSplashY;
        },
        2s))
        << splash.x << ", " << splash.y;
    EXPECT_FALSE(FindShown(master->Pid(), kMainWidth, kMainHeight, main));

    const Screenshot shot = TakeScreenshot(Screen("splash"));
    ASSERT_GT(shot.width, 0);
    EXPECT_NE(shot.At(kSplashX + 260, kSplashY + 170), kWhite) << "the picture is shown";
    EXPECT_EQ(shot.At(kSplashX - 5, kSplashY - 5), kWhite);
    // The version text: bright pixels near the right end of its rectangle,
    // none at the left end of the same rows.
    int textLeft = kSplashWidth, textRight = -1;
    for (int y = 313; y < 330; ++y)
        for (int x = 6; x < 300; ++x)
            if (Bright(shot.At(kSplashX + x, kSplashY + y))) {
                textLeft = std::min(textLeft, x);
                textRight = std::max(textRight, x);
            }
    EXPECT_GE(textRight, 256);
    EXPECT_LE(textRight, 263);
    EXPECT_GE(textLeft, 200);

    ASSERT_TRUE(WaitShown(*master, kMainWidth, kMainHeight, main, 15s)) << master->Err();
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - launched);
    EXPECT_GE(waited.count(), 2500) << "the splash stays up for the start-up wait";
    EXPECT_EQ(main.x, kMainX);
    EXPECT_EQ(main.y, kMainY);
    EXPECT_TRUE(WaitFor([&] { return !FindShown(master->Pid(), kSplashWidth, kSplashHeight, splash); }, 2s))
        << "the splash is hidden once the main window shows";
    const Screenshot mainShot = TakeScreenshot(Screen("main"));
    ASSERT_GT(mainShot.width, 0);
    EXPECT_NE(mainShot.At(kMainX + 560, kMainY + 340), kWhite);
    EXPECT_EQ(mainShot.At(kMainX - 5, kMainY - 5), kWhite);
    EXPECT_TRUE(master->Running());
}

TEST_F(ZentileMasterE2e, SecondCopyEndsSilentlyAndTheNextStartAfterExitWorks)
{
    XWindow main;
    auto first = StartToMainWindow(main);
    ASSERT_TRUE(first->Running());

    const auto started = Clock::now();
    auto second = Start(ZENTILE_MASTER_PATH, "second");
    EXPECT_EQ(second->WaitExit(5s), 0);
    EXPECT_LT(Clock::now() - started, 2s) << "ended before any start-up wait";
    EXPECT_EQ(second->Out(), "");
    EXPECT_EQ(second->Err(), "");
    EXPECT_TRUE(WindowsTitled("KorvanError").empty());
    XWindow still;
    EXPECT_TRUE(FindShown(first->Pid(), kMainWidth, kMainHeight, still));
    EXPECT_EQ(still.x, kMainX);
    EXPECT_EQ(ShownWindows(first->Pid()).size(), 1u);

    Click(kMainX + 1093, kMainY + 15);
    ASSERT_EQ(first->WaitExit(5s), 0);
    auto third = Start(ZENTILE_MASTER_PATH, "third");
    XWindow splash;
    EXPECT_TRUE(WaitShown(*third, kSplashWidth, kSplashHeight, splash, 10s)) << third->Err();
}

TEST_F(ZentileMasterE2e, ExitButtonEndsTheProcess)
{
    XWindow main;
    auto master = StartToMainWindow(main);
    Click(kMainX + 1093, kMainY + 15);
    EXPECT_EQ(master->WaitExit(5s), 0);
    EXPECT_EQ(master->Err(), "");
}

TEST_F(ZentileMasterE2e, DragStripMovesTheWindowWithThePointer)
{
    XWindow main;
    auto master = StartToMainWindow(main);
    Drag(kMainX + 500, kMainY + 15, 100, 60);
    EXPECT_TRUE(WaitFor(
        [&] {
            return FindShown(master->Pid(), kMainWidth, kMainHeight, main) && main.x == kMainX + 100 &&
                   main.y == kMainY + 60;
        },
        3s))
        << "window at " << main.x << ", " << main.y;
    TakeScreenshot(Screen("moved"));
    // Exit still sits where the window now is.
    Click(kMainX + 100 + 1093, kMainY + 60 + 15);
    EXPECT_EQ(master->WaitExit(5s), 0);
}

TEST_F(ZentileMasterE2e, ExtraSkinFileGivesOneErrorBoxAndTheProcessEndsWhenItIsDismissed)
{
    // The program finds GUISkin beside itself.
    const fs::path copy = runtime_.Path() / "copy";
    const fs::path built = fs::path(ZENTILE_MASTER_PATH).parent_path();
    fs::create_directories(copy);
    fs::copy_file(ZENTILE_MASTER_PATH, copy / "ZentileMaster");
    fs::copy(built / "GUISkin", copy / "GUISkin", fs::copy_options::recursive);
    fs::copy_file(copy / "GUISkin/GUIFrameMain/GUIFrameMainBK.qmg", copy / "GUISkin/GUIFrameMain/Extra.qmg");

    auto master = Start((copy / "ZentileMaster").string());
    std::vector<unsigned long> boxes;
    ASSERT_TRUE(WaitFor([&] { return !(boxes = WindowsTitled("KorvanError")).empty(); }, 15s))
        << master->Err();
    std::this_thread::sleep_for(300ms);
    boxes = WindowsTitled("KorvanError");
    EXPECT_EQ(boxes.size(), 1u);
    XWindow splash, main;
    EXPECT_TRUE(FindShown(master->Pid(), kSplashWidth, kSplashHeight, splash)) << "the splash stays up";
    EXPECT_FALSE(FindShown(master->Pid(), kMainWidth, kMainHeight, main));
    TakeScreenshot(Screen("error"));

    PressKey(boxes.front(), "Return");
    EXPECT_EQ(master->WaitExit(5s), 0) << "no second box, no hang";
}

TEST_F(ZentileMasterE2e, SerialComSwitchReachesBothSimulatedBoxes)
{
    XWindow main;
    auto master = StartToMainWindow(main);
    Click(kMainX + 86, kMainY + 71);
    EXPECT_TRUE(WaitFor(
        [&] {
            const std::string log = simulator_->Log();
            return log.find("COM3 query") != std::string::npos && log.find("COM5 query") != std::string::npos;
        },
        20s))
        << simulator_->Log();
    std::this_thread::sleep_for(500ms);
    TakeScreenshot(Screen("connected"));
    Click(kMainX + 1093, kMainY + 15);
    EXPECT_EQ(master->WaitExit(5s), 0);
    EXPECT_TRUE(WaitFor(
        [&] {
            const std::string log = simulator_->Log();
            return log.find("COM3 closed") != std::string::npos &&
                   log.find("COM5 closed") != std::string::npos;
        },
        3s))
        << "the links are closed at exit\n"
        << simulator_->Log();
}

TEST_F(ZentileMasterE2e, SerialComErrorBoxClosesWithTheMouseAndExitTakesTheFirstClick)
{
    // No ports at all: Serial COM on fails with an error box.
    const fs::path noPorts = runtime_.Path() / "no-ports";
    fs::create_directories(noPorts);
    setenv("ZENTILE_COM_DIR", noPorts.c_str(), 1);
    XWindow main;
    auto master = StartToMainWindow(main);
    Click(kMainX + 86, kMainY + 71);
    std::vector<unsigned long> boxes;
    ASSERT_TRUE(WaitFor([&] { return !(boxes = WindowsTitled("KorvanError")).empty(); }, 15s))
        << master->Err();
    std::this_thread::sleep_for(300ms);
    XWindow box;
    for (const XWindow& shown : ShownWindows(master->Pid())) {
        if (shown.id == boxes.front())
            box = shown;
    }
    ASSERT_GT(box.width, 0);
    TakeScreenshot(Screen("error-box"));

    // OK is the dialog's only button, along its bottom edge at the right.
    Click(box.x + box.width - 30, box.y + box.height - 20);
    EXPECT_TRUE(WaitFor([] { return WindowsTitled("KorvanError").empty(); }, 3s))
        << "the box does not take the mouse";

    // The next click, on Exit, ends the program, and it is gone as soon as
    // its window is.
    Click(kMainX + 1093, kMainY + 15);
    ASSERT_TRUE(WaitFor([&] { return !FindShown(master->Pid(), kMainWidth, kMainHeight, main); }, 3s))
        << "the first click after the box was swallowed";
    const auto windowGone = Clock::now();
    EXPECT_EQ(master->WaitExit(5s), 0);
    const auto lingered = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - windowGone);
    EXPECT_LT(lingered.count(), 500) << "the process outlives its window";
}

// On a screen that GTK scales by 2 (GDK_SCALE=2) the main window takes twice
// the pixels at twice the place and is drawn at the screen's resolution from
// the twice-size skins: a skin's edge is a hard step, where a 1x frame
// stretched by the toolkit ramps over about 3 pixels.
TEST(ZentileMasterHighDensity, UnderGdkScale2TheFrameIsDrawnAtTheScreensResolution)
{
    ztest::XServerOptions options;
    options.screen = "3200x2100x24";
    Display display(options);
    ASSERT_TRUE(display.Ready()) << "Xvfb did not start";
    Scratch runtime;
    setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
    setenv("GDK_SCALE", "2", 1);
    Process master(ZENTILE_MASTER_PATH, runtime.Path(), "master");
    unsetenv("GDK_SCALE");
    XWindow main;
    ASSERT_TRUE(WaitFor([&] { return FindShown(master.Pid(), 2 * kMainWidth, 2 * kMainHeight, main); }, 20s))
        << master.Err();
    EXPECT_EQ(main.x, 2 * kMainX);
    EXPECT_EQ(main.y, 2 * kMainY);
    // The first frames may still be on their way to the screen.
    Screenshot shot;
    const auto switchEdge = [&](int shift) {
        std::vector<int> profile;
        for (int x = 2 * (24 - 6); x < 2 * (24 + 4); ++x)
            profile.push_back(int((shot.At(main.x + x, main.y + 2 * 71) >> shift) & 0xFF));
        return profile;
    };
    ASSERT_TRUE(WaitFor(
        [&] {
            shot = TakeScreenshot(fs::path(ZENTILE_E2E_SCREENS) / "UnderGdkScale2" / "main.png");
            return shot.width > 0 && shot.At(main.x + 1120, main.y + 680) != kWhite;
        },
        10s));
    // The Serial COM switch's left edge (x 24 at 100 %) on its middle row (y
    // 71): in the channel that steps most, from the level left of it to its
    // top within 2 pixels.
    int best = -1, bestStep = 0;
    for (int shift : {0, 8, 16}) {
        const std::vector<int> p = switchEdge(shift);
        const int step = *std::max_element(p.begin(), p.end()) - p.front();
        if (step > bestStep) {
            bestStep = step;
            best = shift;
        }
    }
    ASSERT_GT(bestStep, 40) << "no edge at the Serial COM switch's left side";
    const std::vector<int> p = switchEdge(best);
    const int high = *std::max_element(p.begin(), p.end());
    const double at10 = p.front() + 0.1 * (high - p.front()), at90 = p.front() + 0.9 * (high - p.front());
    const size_t first90 =
        size_t(std::find_if(p.begin(), p.end(), [&](int v) { return v >= at90; }) - p.begin());
    size_t last10 = first90;
    while (last10 > 0 && p[last10] > at10)
        --last10;
    EXPECT_LE(first90 - last10, 2u) << "the edge ramps: the frame is stretched, not drawn at 2x";
}

TEST(ZentileMasterDisplay, ADisplayThatGoesAwayEndsTheProgramWithOneLine)
{
    Scratch scratch;
    setenv("XDG_RUNTIME_DIR", scratch.Path().c_str(), 1);
    auto server = std::make_unique<Display>();
    ASSERT_TRUE(server->Ready()) << "Xvfb did not start";
    if (!server->Own())
        GTEST_SKIP() << "the display is the user's, not ours to end";
    Process master(ZENTILE_MASTER_PATH, scratch.Path(), "master");
    XWindow main;
    ASSERT_TRUE(WaitFor([&] { return FindShown(master.Pid(), kMainWidth, kMainHeight, main); }, 15s))
        << master.Err();
    const std::string name = server->Display();
    server.reset();
    EXPECT_EQ(master.WaitExit(10s), 1);
    EXPECT_EQ(master.Err(), "ZentileMaster: the X display " + name + " went away\n");
}

TEST(ZentileMasterCommandLine, ArgumentsAndAMissingDisplayEndAtOnceWithAClearLine)
{
    Scratch scratch;
    struct Case {
        std::vector<std::string> args;
        const char* display;  // null: unset
        int status;
        const char* stdoutHas;
        const char* stderrHas;
    } cases[] = {
        {{"--help"}, nullptr, 0, "usage: ZentileMaster", ""},
        {{"--bogus"}, nullptr, 2, "", "unexpected argument '--bogus'; usage: ZentileMaster"},
        {{"--help", "x"}, nullptr, 2, "", "unexpected argument '--help'"},
        {{}, nullptr, 1, "", "cannot open an X11 display"},
        {{}, ":987", 1, "", "(DISPLAY=:987)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? std::string("no arguments") : c.args.front());
        std::vector<std::string> argv{ZENTILE_MASTER_PATH};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        if (c.display)
            setenv("DISPLAY", c.display, 1);
        else
            unsetenv("DISPLAY");
        setenv("XDG_RUNTIME_DIR", scratch.Path().c_str(), 1);
        const RunResult r = RunProgram(argv, scratch.Path().string(), 10);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.out.find(c.stdoutHas), std::string::npos) << r.out;
        EXPECT_NE(r.err.find(c.stderrHas), std::string::npos) << r.err;
        EXPECT_LE(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line at most";
    }
}
