// zentilectl monitors on a real X server (Xorg on the dummy driver; Xvfb
// cannot hold RandR monitors) against a simulated box in Stretch 1 x 2 at
// 3840 x 1080: what the server lists after --apply and --remove, the RandR
// event that tells the desktop, and where window managers put full-screen and
// maximised windows afterwards; and the refusal in a Wayland session, on
// Xwayland under a headless Weston.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "tests/support/DummyXorg.h"
#include "tests/support/SimulatorFixture.h"
// After gtest: Xlib defines macros such as None and Bool.
#include <X11/Xlib.h>
#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace {

// Stretch 1 x 2, 60 Hz, clock sync DP1, DP1 "3840 x 1080" (position 12).
constexpr const char* kWallBox = "com=3,id=1,record=ff001e01000000000c0c00320f0000aa";

struct Listed {
    std::string name;
    int x, y, width, height;
    bool operator==(const Listed&) const = default;
};

void PrintTo(const Listed& m, std::ostream* os)
{
    *os << m.name << " " << m.width << "x" << m.height << "+" << m.x << "+" << m.y;
}

// The screens the server's Xinerama derives from its monitors, which window
// managers place windows by.
std::vector<Listed> XineramaScreens()
{
    std::vector<Listed> listed;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return listed;
    int count = 0;
    XineramaScreenInfo* screens = XineramaQueryScreens(display, &count);
    for (int i = 0; i < count; ++i)
        listed.push_back({"screen " + std::to_string(i), screens[i].x_org, screens[i].y_org, screens[i].width,
                          screens[i].height});
    if (screens)
        XFree(screens);
    XCloseDisplay(display);
    return listed;
}

// The monitors the server lists, as any client reads them.
std::vector<Listed> ServerMonitors()
{
    std::vector<Listed> listed;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return listed;
    int count = 0;
    XRRMonitorInfo* monitors = XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
    for (int i = 0; i < count; ++i) {
        char* name = XGetAtomName(display, monitors[i].name);
        listed.push_back({name, monitors[i].x, monitors[i].y, monitors[i].width, monitors[i].height});
        XFree(name);
    }
    XRRFreeMonitors(monitors);
    XCloseDisplay(display);
    return listed;
}

class ZentileCtlMonitorsXorg : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        xorg = std::make_unique<ztest::DummyXorg>(3840, 1080);
        if (xorg->Ready())
            setenv("DISPLAY", xorg->Display().c_str(), 1);
        // No accessibility bus for the test's GTK or the window managers.
        setenv("NO_AT_BRIDGE", "1", 1);
    }
    static void TearDownTestSuite() { xorg.reset(); }
    void SetUp() override
    {
        if (!xorg->Ready())
            GTEST_SKIP() << xorg->Reason();
        sim = std::make_unique<Simulator>(std::vector<std::string>{kWallBox});
        ASSERT_TRUE(sim->Ready()) << sim->Log();
    }
    void TearDown() override
    {
        if (sim)
            Ctl({"monitors", "--com", "3", "--remove"});
    }
    RunResult Ctl(std::vector<std::string> args)
    {
        args.insert(args.begin(), ZENTILECTL_PATH);
        return RunProgram(args, sim->Dir(), 60);
    }

    static inline std::unique_ptr<ztest::DummyXorg> xorg;
    std::unique_ptr<Simulator> sim;
};

TEST_F(ZentileCtlMonitorsXorg, ApplyListsOneMonitorPerPanelAndRemoveTheOutputsOwnAgain)
{
    const std::vector<Listed> own = {{"DUMMY0", 0, 0, 3840, 1080}};
    ASSERT_EQ(ServerMonitors(), own);

    RunResult apply = Ctl({"monitors", "--com", "3", "--apply"});
    ASSERT_EQ(apply.status, 0) << apply.err;
    const std::vector<Listed> panels = {{"ZENTILE-COM3-1", 0, 0, 1920, 1080},
                                        {"ZENTILE-COM3-2", 1920, 0, 1920, 1080}};
    EXPECT_EQ(ServerMonitors(), panels);
    EXPECT_EQ(XineramaScreens(),
              (std::vector<Listed>{{"screen 0", 0, 0, 1920, 1080}, {"screen 1", 1920, 0, 1920, 1080}}));
    RunResult again = Ctl({"monitors", "--com", "3", "--apply"});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(ServerMonitors(), panels) << "a second run replaces the panels";

    RunResult remove = Ctl({"monitors", "--com", "3", "--remove"});
    ASSERT_EQ(remove.status, 0) << remove.err;
    EXPECT_EQ(ServerMonitors(), own);
    EXPECT_EQ(XineramaScreens(), (std::vector<Listed>{{"screen 0", 0, 0, 3840, 1080}}));
}

TEST_F(ZentileCtlMonitorsXorg, ApplyAndRemoveEndWithTheScreenChangeThatToolkitsFollow)
{
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    int eventBase = 0, errorBase = 0;
    ASSERT_TRUE(XRRQueryExtension(display, &eventBase, &errorBase));
    const int widthMm = DisplayWidthMM(display, DefaultScreen(display));
    XRRSelectInput(display, DefaultRootWindow(display), RRScreenChangeNotifyMask);
    XSync(display, False);
    for (const char* action : {"--apply", "--remove"}) {
        SCOPED_TRACE(action);
        RunResult run = Ctl({"monitors", "--com", "3", action});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        XSync(display, False);
        int changes = 0, lastWidthMm = -1;
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == eventBase + RRScreenChangeNotify) {
                ++changes;
                lastWidthMm = reinterpret_cast<XRRScreenChangeNotifyEvent&>(event).mwidth;
            }
        }
        EXPECT_GT(changes, 0);
        EXPECT_EQ(lastWidthMm, widthMm) << "the screen keeps its physical size";
    }
    XCloseDisplay(display);
}

// A window manager of its own for a test, in a process group of its own so
// that the helpers it starts end with it.
class WindowManager {
public:
    explicit WindowManager(std::vector<std::string> argv)
    {
        std::vector<char*> args;
        for (std::string& arg : argv)
            args.push_back(arg.data());
        args.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        if (posix_spawnp(&pid_, args[0], &actions, &attributes, args.data(), environ) != 0)
            pid_ = -1;
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    ~WindowManager()
    {
        if (pid_ > 0) {
            kill(-pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    // Waits (at most 10 s) until it manages the screen.
    bool Running(GdkScreen* screen) const
    {
        for (int i = 0; i < 1000 && pid_ > 0; ++i) {
            if (waitpid(pid_, nullptr, WNOHANG) != 0)
                return false;
            if (gdk_x11_screen_supports_net_wm_hint(
                    screen, gdk_atom_intern_static_string("_NET_WM_STATE_FULLSCREEN")))
                return true;
            usleep(10000);
        }
        return false;
    }

private:
    pid_t pid_ = -1;
};

TEST_F(ZentileCtlMonitorsXorg, AFullScreenWindowOnTheFirstPanelGetsThatPanelsSize)
{
    RunResult apply = Ctl({"monitors", "--com", "3", "--apply"});
    ASSERT_EQ(apply.status, 0) << apply.err;
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
    // openbox places full-screen windows on the Xinerama screen the server
    // derives from RandR monitors.
    WindowManager manager({"openbox"});
    GdkScreen* screen = gdk_screen_get_default();
    if (!manager.Running(screen))
        GTEST_SKIP() << "no window manager (openbox) to make a window full screen";

    // GTK 3 lists only the monitors that name an output: the first panel.
    GdkRectangle first{};
    gdk_monitor_get_geometry(gdk_display_get_monitor(gdk_display_get_default(), 0), &first);
    EXPECT_EQ(first.width, 1920);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_fullscreen_on_monitor(GTK_WINDOW(window), screen, 0);
    gtk_widget_show_all(window);
    int x = 0, y = 0, width = 0, height = 0;
    // Until the window manager has placed it (at most 30 s). A window manager
    // still starting up can map the window before it takes requests, so the
    // request is made again every 2 s.
    for (int i = 0; i < 3000 && !(width == 1920 && height == 1080); ++i) {
        if (i > 0 && i % 200 == 0)
            gtk_window_fullscreen_on_monitor(GTK_WINDOW(window), screen, 0);
        while (gtk_events_pending())
            gtk_main_iteration();
        usleep(10000);
        gdk_window_get_geometry(gtk_widget_get_window(window), &x, &y, &width, &height);
    }
    int originX = 0, originY = 0;
    gdk_window_get_origin(gtk_widget_get_window(window), &originX, &originY);
    EXPECT_EQ(width, 1920);
    EXPECT_EQ(height, 1080);
    EXPECT_EQ(originX, 0);
    EXPECT_EQ(originY, 0);
    gtk_widget_destroy(window);
}

// The frame of a new window once the window manager has maximised it (at
// most 20 s); empty when it never does.
Listed MaximisedFrame()
{
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 320, 200);
    gtk_window_maximize(GTK_WINDOW(window));
    gtk_widget_show_all(window);
    GdkRectangle frame{};
    int settled = 0;
    for (int i = 0; i < 2000 && settled < 20; ++i) {
        while (gtk_events_pending())
            gtk_main_iteration();
        usleep(10000);
        GdkRectangle now{};
        if (gtk_window_is_maximized(GTK_WINDOW(window)))
            gdk_window_get_frame_extents(gtk_widget_get_window(window), &now);
        settled = now.width > 320 && now.x == frame.x && now.y == frame.y && now.width == frame.width &&
                          now.height == frame.height
                      ? settled + 1
                      : 0;
        frame = now;
    }
    gtk_widget_destroy(window);
    while (gtk_events_pending())
        gtk_main_iteration();
    return settled ? Listed{"frame", frame.x, frame.y, frame.width, frame.height}
                   : Listed{"frame", 0, 0, 0, 0};
}

// xfwm4 follows RandR through GTK, which does not re-read the monitors on a
// root ConfigureNotify alone: it takes the panels while it runs only when
// monitors announces the change.
TEST_F(ZentileCtlMonitorsXorg, XfwmMaximisesToOnePanelAfterApplyAndToTheWholeScreenAfterRemove)
{
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
    // xfwm4 reads its settings through Xfconf, on a session bus.
    WindowManager xfwm4(
        {"dbus-run-session", "--", "xfwm4", "--replace", "--compositor=off", "--sm-client-disable"});
    if (!xfwm4.Running(gdk_screen_get_default()))
        GTEST_SKIP() << "xfwm4 did not start (xfwm4 and dbus-run-session are needed)";
    const Listed screen = {"frame", 0, 0, 3840, 1080};
    EXPECT_EQ(MaximisedFrame(), screen);

    RunResult apply = Ctl({"monitors", "--com", "3", "--apply"});
    ASSERT_EQ(apply.status, 0) << apply.err;
    const Listed frame = MaximisedFrame();
    EXPECT_TRUE(frame == (Listed{"frame", 0, 0, 1920, 1080}) ||
                frame == (Listed{"frame", 1920, 0, 1920, 1080}))
        << ::testing::PrintToString(frame);

    RunResult remove = Ctl({"monitors", "--com", "3", "--remove"});
    ASSERT_EQ(remove.status, 0) << remove.err;
    EXPECT_EQ(MaximisedFrame(), screen);
}

TEST_F(ZentileCtlMonitorsXorg, WithWaylandDisplaySetApplyAndRemoveAreRefused)
{
    ASSERT_EQ(Ctl({"monitors", "--com", "3", "--apply"}).status, 0);
    const std::vector<Listed> panels = ServerMonitors();
    setenv("WAYLAND_DISPLAY", "wayland-0", 1);
    for (const char* action : {"--apply", "--remove"}) {
        RunResult run = Ctl({"monitors", "--com", "3", action});
        EXPECT_EQ(run.status, 2) << action;
        EXPECT_NE(run.err.find("a Wayland compositor"), std::string::npos) << run.err;
    }
    unsetenv("WAYLAND_DISPLAY");
    EXPECT_EQ(ServerMonitors(), panels);
}

// A headless Weston of the test's own with Xwayland, the way a Wayland
// session runs X programs. Display() is Xwayland's, empty when it did not
// start.
class HeadlessWeston {
public:
    HeadlessWeston()
    {
        char tmpl[] = "/tmp/zentile-weston-XXXXXX";
        if (!mkdtemp(tmpl))
            return;
        dir_ = tmpl;
        const std::string log = dir_ + "/weston.log", runtime = "XDG_RUNTIME_DIR=" + dir_;
        std::vector<std::string> argv = {"weston",        "--backend=headless-backend.so",
                                         "--xwayland",    "--socket=zentile-test",
                                         "--idle-time=0", "--log=" + log};
        std::vector<char*> args, env;
        for (std::string& arg : argv)
            args.push_back(arg.data());
        args.push_back(nullptr);
        for (char** e = environ; *e; ++e)
            if (std::string_view(*e).rfind("XDG_RUNTIME_DIR=", 0) != 0)
                env.push_back(*e);
        env.push_back(const_cast<char*>(runtime.c_str()));
        env.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&pid_, "weston", &actions, nullptr, args.data(), env.data()) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        // Weston says where Xwayland listens once it is ready (at most 15 s).
        const std::string ready = "xserver listening on display ";
        for (int i = 0; i < 1500 && pid_ > 0 && display_.empty(); ++i) {
            std::ifstream in(log);
            for (std::string line; std::getline(in, line);)
                if (const size_t at = line.find(ready); at != std::string::npos)
                    display_ = line.substr(at + ready.size());
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~HeadlessWeston()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        std::error_code ec;
        if (!dir_.empty())
            std::filesystem::remove_all(dir_, ec);
    }
    HeadlessWeston(const HeadlessWeston&) = delete;
    HeadlessWeston& operator=(const HeadlessWeston&) = delete;

    const std::string& Display() const { return display_; }

private:
    std::string dir_, display_;
    pid_t pid_ = -1;
};

TEST(ZentileCtlMonitorsXwayland, ApplyAndRemoveSayThatTheCompositorIgnoresRandrMonitors)
{
    HeadlessWeston weston;
    if (weston.Display().empty())
        GTEST_SKIP() << "a headless Weston with Xwayland did not start (weston, xwayland)";
    Simulator sim({kWallBox});
    ASSERT_TRUE(sim.Ready()) << sim.Log();
    const char* before = getenv("DISPLAY");
    const std::string display = before ? before : "";
    setenv("DISPLAY", weston.Display().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");  // Xwayland's output names alone tell
    for (const char* action : {"--apply", "--remove"}) {
        RunResult run = RunProgram({ZENTILECTL_PATH, "monitors", "--com", "3", action}, sim.Dir(), 60);
        EXPECT_EQ(run.status, 2) << action;
        EXPECT_EQ(
            run.err,
            "zentilectl: a Wayland compositor runs this desktop and ignores RandR monitors, so monitors "
            "cannot split it\n");
    }
    if (before)
        setenv("DISPLAY", display.c_str(), 1);
    else
        unsetenv("DISPLAY");
}

}  // namespace
