// KorvanInstaller on a private X server: the window's place, size and icon, each
// button starting its stand-in program (once per click, reaped), the missing
// file message with the launcher staying open, one copy per log-on, the drag
// strip, the About menu, Escape and Close. The launcher runs from a scratch
// folder laid out like the installation medium. Screenshots land in
// build/e2e-screens/installer/<test>/ for people to look at.
#include <gtest/gtest.h>

#include <sys/utsname.h>

#include <fstream>

#include "backends/posix/PosixLauncherSystem.h"
#include "tests/e2e/app/E2eSupport.h"

using namespace e2e;

namespace {

constexpr int kWidth = 620, kHeight = 404;
constexpr int kX = 490, kY = 323;
constexpr uint32_t kWhite = 0xFFFFFF;  // the bare root window
// Centres of the buttons in screen pixels.
constexpr int kControlCenterX = kX + 427, kControlCenterY = kY + 128;
constexpr int kDriverX = kX + 458, kDriverY = kY + 243;
constexpr int kCloseX = kX + 586, kCloseY = kY + 17;

// A click at (x, y). The pointer is moved without waiting for the motion:
// xdotool's waiting move never returns when the pointer is already there, as
// it is for a second click on the same button.
void ClickAt(int x, int y)
{
    Shell("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.2 click 1");
}

class KorvanInstallerE2e : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(display_.Ready()) << "Xvfb did not start";
        setenv("XDG_RUNTIME_DIR", runtime_.Path().c_str(), 1);
        launcher_ = medium_.Path() / "KorvanInstaller";
        fs::copy_file(KORVAN_INSTALLER_PATH, launcher_);
        log_ = runtime_.Path() / "started.log";
    }

    // An executable stand-in at the path beside the launcher that logs its
    // name and its argument count.
    void AddStandIn(const std::string& relative, const std::string& name)
    {
        const fs::path file = medium_.Path() / relative;
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "#!/bin/sh\necho \"" << name << " $#\" >> '" << log_.string() << "'\n";
        fs::permissions(file, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
    }
    void AddAllStandIns()
    {
        AddStandIn("KorvanControlCenter/setup.exe", "setup");
        AddStandIn("CP210xVCPInstaller/CP210xVCPInstaller_x64.exe", "x64");
        AddStandIn("CP210xVCPInstaller/CP210xVCPInstaller_x86.exe", "x86");
    }
    std::string Log() const { return ReadAll(log_.string()); }

    std::unique_ptr<Process> Start(const std::string& tag = "launcher")
    {
        return std::make_unique<Process>(launcher_.string(), runtime_.Path(), tag);
    }
    static bool WaitShown(Process& p, XWindow& found)
    {
        return WaitFor([&] { return FindShown(p.Pid(), kWidth, kHeight, found); }, 10s);
    }
    static fs::path Screen(const std::string& name)
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return fs::path(ZENTILE_E2E_SCREENS) / info->name() / (name + ".png");
    }
    // Children of the process that have ended without being reaped.
    static bool HasZombieChildren(pid_t pid)
    {
        return Shell("ps -o stat= --ppid " + std::to_string(pid)).find('Z') != std::string::npos;
    }
    static bool WaitForTitled(const std::string& title, bool shown)
    {
        return WaitFor([&] { return WindowsTitled(title).empty() != shown; }, 5s);
    }

    Display display_;
    Scratch runtime_;
    Scratch medium_;
    fs::path launcher_;
    fs::path log_;
};

}  // namespace

TEST_F(KorvanInstallerE2e, ButtonsStartTheirProgramsOncePerClickAndCloseEndsIt)
{
    AddAllStandIns();
    auto launcher = Start();
    XWindow window;
    ASSERT_TRUE(WaitShown(*launcher, window)) << launcher->Err();
    EXPECT_TRUE(WaitFor(
        [&] {
            return FindShown(launcher->Pid(), kWidth, kHeight, window) && window.x == kX && window.y == kY;
        },
        2s))
        << window.x << ", " << window.y;

    // The task bar shows the program icon and no title.
    const std::string id = std::to_string(window.id);
    EXPECT_EQ(Shell("xprop -id " + id + " -notype 32c _NET_WM_ICON | head -c 24"),
              "_NET_WM_ICON = 256, 256,");
    EXPECT_EQ(Shell("xprop -id " + id + " -notype _NET_WM_NAME"), "_NET_WM_NAME = \n");

    const Screenshot shot = TakeScreenshot(Screen("launcher"));
    ASSERT_GT(shot.width, 0);
    EXPECT_NE(shot.At(kX + 310, kY + 300), kWhite) << "the picture is shown";
    EXPECT_EQ(shot.At(kX - 5, kY - 5), kWhite);

    // Pressed and held: the pressed frame; let go off the button: nothing starts.
    Shell("xdotool mousemove --sync " + std::to_string(kControlCenterX) + " " +
          std::to_string(kControlCenterY) + " sleep 0.1 mousedown 1 sleep 0.3");
    const Screenshot pressed = TakeScreenshot(Screen("pressed"));
    Shell("xdotool mousemove --sync " + std::to_string(kX + 300) + " " + std::to_string(kY + 380) +
          " sleep 0.1 mouseup 1 sleep 0.3");
    ASSERT_GT(pressed.width, 0);
    int differing = 0;
    for (int y = kY + 100; y < kY + 157; y += 3)
        for (int x = kX + 274; x < kX + 580; x += 3)
            differing += pressed.At(x, y) != shot.At(x, y);
    EXPECT_GT(differing, 50) << "the pressed frame differs from the normal one";
    const Screenshot released = TakeScreenshot(Screen("released"));
    ASSERT_GT(released.width, 0);
    EXPECT_EQ(released.At(kControlCenterX, kControlCenterY), shot.At(kControlCenterX, kControlCenterY));

    ClickAt(kControlCenterX, kControlCenterY);
    Shell("sleep 0.6");
    ClickAt(kControlCenterX, kControlCenterY);
    EXPECT_TRUE(WaitFor([&] { return Log() == "setup 0\nsetup 0\n"; }, 5s)) << Log();

    ClickAt(kDriverX, kDriverY);
    utsname names{};
    uname(&names);
    const std::string driver = IsMachine64Bit(names.machine) ? "x64 0\n" : "x86 0\n";
    EXPECT_TRUE(WaitFor([&] { return Log() == "setup 0\nsetup 0\n" + driver; }, 5s)) << Log();
    EXPECT_TRUE(WaitFor([&] { return !HasZombieChildren(launcher->Pid()); }, 3s));
    EXPECT_TRUE(launcher->Running());

    ClickAt(kCloseX, kCloseY);
    EXPECT_EQ(launcher->WaitExit(5s), 0);
}

TEST_F(KorvanInstallerE2e, MissingFileShowsTheMessageAndTheLauncherStaysOpen)
{
    auto launcher = Start();
    XWindow window;
    ASSERT_TRUE(WaitShown(*launcher, window)) << launcher->Err();

    for (const auto& [x, y] : {std::pair{kControlCenterX, kControlCenterY}, std::pair{kDriverX, kDriverY}}) {
        ClickAt(x, y);
        ASSERT_TRUE(WaitForTitled("KorvanError...", true));
        TakeScreenshot(Screen(x == kDriverX ? "missing-driver" : "missing-setup"));
        PressKey(WindowsTitled("KorvanError...").front(), "Return");
        EXPECT_TRUE(WaitForTitled("KorvanError...", false));
        EXPECT_TRUE(launcher->Running());
        EXPECT_TRUE(FindShown(launcher->Pid(), kWidth, kHeight, window));
    }
    EXPECT_TRUE(Log().empty());

    PressKey(window.id, "Return");
    Shell("sleep 0.3");
    EXPECT_TRUE(launcher->Running()) << "Enter does nothing";
    PressKey(window.id, "Escape");
    EXPECT_EQ(launcher->WaitExit(5s), 0);
}

TEST_F(KorvanInstallerE2e, OneCopyPerLogOnDragStripAndAboutMenu)
{
    auto first = Start();
    XWindow window;
    ASSERT_TRUE(WaitShown(*first, window)) << first->Err();
    auto second = Start("second");
    EXPECT_EQ(second->WaitExit(5s), 0);
    EXPECT_TRUE(second->Err().empty()) << second->Err();
    EXPECT_TRUE(first->Running());

    // The top strip drags the window.
    Drag(kX + 100, kY + 20, 120, 60);
    EXPECT_TRUE(WaitFor(
        [&] {
            return FindShown(first->Pid(), kWidth, kHeight, window) && window.x == kX + 120 &&
                   window.y == kY + 60;
        },
        3s))
        << window.x << ", " << window.y;

    // A right click opens the menu; its one item opens the About box.
    const int menuX = window.x + 200, menuY = window.y + 300;
    Shell("xdotool mousemove --sync " + std::to_string(menuX) + " " + std::to_string(menuY) +
          " sleep 0.1 click 3 sleep 0.5");
    TakeScreenshot(Screen("menu"));
    ClickAt(menuX + 40, menuY + 12);
    ASSERT_TRUE(WaitForTitled("About KorvanInstaller", true));
    TakeScreenshot(Screen("about"));
    PressKey(WindowsTitled("About KorvanInstaller").front(), "Return");
    EXPECT_TRUE(WaitForTitled("About KorvanInstaller", false));

    PressKey(window.id, "Escape");
    EXPECT_EQ(first->WaitExit(5s), 0);
}
