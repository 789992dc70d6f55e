// zentile-align on the desktops walls are run from: Xorg on the dummy driver
// under openbox, i3 and xfwm4, and Weston's XWayland. Each desktop starts once
// for its cases, on one 3840 x 1080 monitor, against a simulated box in
// Stretch 1 x 2 at 3840 x 1080, whose seam runs between columns 1919 and 1920.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "tests/integration/align/AlignRun.h"
#include "tests/support/DummyXorg.h"
// After gtest: Xlib defines macros such as None and Bool.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

constexpr const char* kWallBox = "com=3,record=00001e01020000000c0c00320f0000aa";
constexpr int kWallWidth = 3840, kWallHeight = 1080;

// A program of the desktop (window manager, compositor) in the background,
// its output in a file; ended with the desktop, with whatever it started in
// its process group (a session bus).
class Background {
public:
    Background(std::vector<std::string> argv, const std::string& log)
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        std::vector<char*> args;
        for (auto& a : argv)
            args.push_back(a.data());
        args.push_back(nullptr);
        if (posix_spawnp(&pid_, args[0], &actions, &attributes, args.data(), environ) != 0)
            pid_ = -1;
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Background()
    {
        if (pid_ > 0) {
            kill(-pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;
    bool Alive() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }

private:
    pid_t pid_ = -1;
};

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Geometry&) const = default;
};

void PrintTo(const Geometry& g, std::ostream* os)
{
    *os << g.width << "x" << g.height << "+" << g.x << "+" << g.y;
}

// What any X client of DISPLAY reads: whether a window manager runs, a
// window's place on the screen and its pixels.
class XClient {
public:
    XClient() : display_(XOpenDisplay(nullptr)) {}
    ~XClient()
    {
        if (display_)
            XCloseDisplay(display_);
    }
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    bool WindowManagerRuns() const
    {
        if (!display_)
            return false;
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, left = 0;
        unsigned char* data = nullptr;
        const Atom check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
        XGetWindowProperty(display_, DefaultRootWindow(display_), check, 0, 1, False, XA_WINDOW, &type,
                           &format, &items, &left, &data);
        if (data)
            XFree(data);
        return items == 1;
    }
    Geometry Of(Window window) const
    {
        Geometry g;
        XWindowAttributes attributes{};
        Window child = 0;
        if (!XGetWindowAttributes(display_, window, &attributes) ||
            !XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &g.x, &g.y, &child))
            return {};
        g.width = attributes.width;
        g.height = attributes.height;
        return g;
    }
    // The columns of one row of the window whose colour (0xRRGGBB) is rgb.
    std::vector<int> ColumnsOf(Window window, int row, uint32_t rgb) const
    {
        std::vector<int> columns;
        const Geometry g = Of(window);
        XImage* image = XGetImage(display_, window, 0, row, unsigned(g.width), 1, AllPlanes, ZPixmap);
        if (!image)
            return columns;
        for (int x = 0; x < g.width; ++x)
            if ((XGetPixel(image, x, 0) & 0xFFFFFFu) == rgb)
                columns.push_back(x);
        XDestroyImage(image);
        return columns;
    }

private:
    Display* display_;
};

// The desktop of one kind: its X display (DISPLAY is set to it) or why it
// did not start.
class RunningDesktop {
public:
    explicit RunningDesktop(const std::string& kind)
    {
        char tmpl[] = "/tmp/zentile-desktop-XXXXXX";
        if (!mkdtemp(tmpl)) {
            reason_ = "no scratch folder";
            return;
        }
        dir_ = tmpl;
        // No accessibility bus: GTK programs would start one that outlives
        // the desktop.
        setenv("NO_AT_BRIDGE", "1", 1);
        if (kind == "weston")
            StartWeston();
        else
            StartXorg(kind);
        if (!reason_.empty())
            return;
        setenv("DISPLAY", display_.c_str(), 1);
        // Until the window manager runs (Weston's starts with XWayland, on
        // the first client), at most 20 s.
        for (int i = 0; i < 400 && !ready_; ++i) {
            XClient client;
            ready_ = client.WindowManagerRuns();
            if (!ready_)
                usleep(50000);
        }
        if (!ready_)
            reason_ = kind + " did not take the display (see " + dir_ + ")";
    }
    ~RunningDesktop()
    {
        manager_.reset();
        xorg_.reset();
        if (ready_) {
            std::error_code ec;
            std::filesystem::remove_all(dir_, ec);
        }
    }
    bool Ready() const { return ready_; }
    const std::string& Reason() const { return reason_; }

private:
    void StartXorg(const std::string& manager)
    {
        xorg_ = std::make_unique<ztest::DummyXorg>(kWallWidth, kWallHeight);
        if (!xorg_->Ready()) {
            reason_ = xorg_->Reason();
            return;
        }
        display_ = xorg_->Display();
        setenv("DISPLAY", display_.c_str(), 1);
        std::vector<std::string> argv = {manager};
        if (manager == "i3") {
            // A configuration of its own keeps i3 from asking for one.
            std::ofstream(dir_ + "/i3.config") << "font pango:monospace 8\n";
            argv = {"i3", "-c", dir_ + "/i3.config"};
        } else if (manager == "xfwm4") {
            // xfwm4 reads its settings through xfconf, on a session bus.
            argv = {"dbus-run-session", "--", "xfwm4"};
        }
        manager_ = std::make_unique<Background>(argv, dir_ + "/" + manager + ".log");
    }
    void StartWeston()
    {
        if (access("/usr/bin/weston", X_OK) != 0 || access("/usr/bin/Xwayland", X_OK) != 0) {
            reason_ = "weston or Xwayland is not installed";
            return;
        }
        chmod(dir_.c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
        const std::string log = dir_ + "/weston.log";
        manager_ = std::make_unique<Background>(
            std::vector<std::string>{"weston", "--backend=headless-backend.so", "--xwayland",
                                     "--width=" + std::to_string(kWallWidth),
                                     "--height=" + std::to_string(kWallHeight), "--socket=zentile-wayland",
                                     "--idle-time=0", "--log=" + log},
            dir_ + "/weston.out");
        // Weston names XWayland's display once it listens there.
        const std::regex listening("xserver listening on display (:[0-9]+)");
        for (int i = 0; i < 300 && display_.empty() && manager_->Alive(); ++i) {
            std::smatch match;
            const std::string text = ReadAll(log);
            if (std::regex_search(text, match, listening))
                display_ = match[1];
            else
                usleep(50000);
        }
        if (display_.empty())
            reason_ = "weston did not start XWayland (see " + log + ")";
    }

    std::string dir_, display_, reason_;
    bool ready_ = false;
    std::unique_ptr<ztest::DummyXorg> xorg_;
    std::unique_ptr<Background> manager_;
};

RunResult Tool(const std::string& dir, std::vector<std::string> argv)
{
    return RunProgram(std::move(argv), dir, 30);
}

// The pattern's window once mapped, or 0.
Window WaitForPattern(const std::string& dir)
{
    for (int i = 0; i < 300; ++i) {
        RunResult r =
            Tool(dir, {"/usr/bin/xdotool", "search", "--onlyvisible", "--name", "Zentile Wall Alignment"});
        if (r.status == 0 && !r.out.empty())
            return Window(std::stoul(r.out.substr(0, r.out.find('\n'))));
        usleep(50000);
    }
    return 0;
}

// The window's place once the window manager has settled it on the wall's
// size, or where it is after 10 s.
Geometry SettledGeometry(const XClient& x, Window window)
{
    const Geometry wall{0, 0, kWallWidth, kWallHeight};
    Geometry g;
    for (int i = 0; i < 200 && !((g = x.Of(window)) == wall); ++i)
        usleep(50000);
    // A window manager may still move it once more.
    usleep(300000);
    return x.Of(window);
}

// The pattern's circles on a seam are centred on it: the yellow inner
// circle crosses the panel's middle row at the same distance either side.
void ExpectSeamBetween1919And1920(const XClient& x, Window window)
{
    std::vector<int> yellow;
    for (int i = 0; i < 50 && yellow.empty(); ++i) {
        yellow = x.ColumnsOf(window, kWallHeight / 2, 0xFFD200u);
        if (yellow.empty())
            usleep(100000);
    }
    ASSERT_FALSE(yellow.empty()) << "no seam circle on the middle row";
    EXPECT_GE(yellow.front() + yellow.back(), 2 * 1919) << yellow.front() << " .. " << yellow.back();
    EXPECT_LE(yellow.front() + yellow.back(), 2 * 1920) << yellow.front() << " .. " << yellow.back();
}

struct Openbox {
    static constexpr const char* kName = "openbox";
};
struct I3 {
    static constexpr const char* kName = "i3";
};
struct Xfwm4 {
    static constexpr const char* kName = "xfwm4";
};
struct WestonXwayland {
    static constexpr const char* kName = "weston";
};

template <class Kind>
class AlignOnDesktop : public ::testing::Test {
protected:
    static void SetUpTestSuite() { desktop = std::make_unique<RunningDesktop>(Kind::kName); }
    static void TearDownTestSuite() { desktop.reset(); }
    void SetUp() override
    {
        if (!desktop->Ready())
            GTEST_SKIP() << desktop->Reason();
        sim = std::make_unique<Simulator>(std::vector<std::string>{kWallBox});
        ASSERT_TRUE(sim->Ready()) << sim->Log();
    }
    void TearDown() override
    {
        if (sim && std::string(Kind::kName) != "weston")
            Tool(sim->Dir(), {ZENTILECTL_PATH, "monitors", "--com", "3", "--remove"});
    }

    // zentile-align's pattern covers the wall, 3840 x 1080 at 0,0, with the
    // seam where the box puts it, and takes the keys: Esc ends it.
    void ExpectPatternOnTheWall()
    {
        AlignRun align(sim->Dir(), {"--com", "3"});
        const Window window = WaitForPattern(sim->Dir());
        ASSERT_NE(window, 0u) << align.Err();
        XClient x;
        EXPECT_EQ(SettledGeometry(x, window), (Geometry{0, 0, kWallWidth, kWallHeight}));
        ExpectSeamBetween1919And1920(x, window);
        Tool(sim->Dir(), {"/usr/bin/xdotool", "key", "Escape"});
        EXPECT_EQ(align.Wait(10), 0) << align.Err();
    }

    static inline std::unique_ptr<RunningDesktop> desktop;
    std::unique_ptr<Simulator> sim;
};

class DesktopNames {
public:
    template <class Kind>
    static std::string GetName(int)
    {
        return Kind::kName;
    }
};

using Desktops = ::testing::Types<Openbox, I3, Xfwm4, WestonXwayland>;
TYPED_TEST_SUITE(AlignOnDesktop, Desktops, DesktopNames);

TYPED_TEST(AlignOnDesktop, ThePatternCoversTheMonitorWithTheSeamWhereTheBoxPutsIt)
{
    this->ExpectPatternOnTheWall();
}

TYPED_TEST(AlignOnDesktop, AfterMonitorsApplyThePatternCoversBothPanels)
{
    RunResult apply = Tool(this->sim->Dir(), {ZENTILECTL_PATH, "monitors", "--com", "3", "--apply"});
    if (std::string(TypeParam::kName) == "weston") {
        // The compositor places X windows by its own outputs: monitors refuses.
        EXPECT_EQ(apply.status, 2) << apply.err;
        return;
    }
    ASSERT_EQ(apply.status, 0) << apply.err;
    RunResult list = Tool(this->sim->Dir(), {ZENTILE_ALIGN_PATH, "--list-monitors"});
    EXPECT_EQ(list.out,
              "0: 1920 x 1080 at 0,0 ZENTILE-COM3-1 (primary)\n"
              "1: 1920 x 1080 at 1920,0 ZENTILE-COM3-2\n")
        << list.err;
    this->ExpectPatternOnTheWall();
}

}  // namespace
