// zentilectl monitors on a real X server (Xorg on the dummy driver; Xvfb
// cannot hold RandR monitors) against a simulated box in Stretch 1 x 2 at
// 3840 x 1080: what the server lists after --apply and --remove, and where a
// window manager puts a full-screen GTK window afterwards.
#include <gtest/gtest.h>

#include <memory>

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

// A window manager of its own for the test (openbox: it places full-screen
// windows on the Xinerama screen the server derives from RandR monitors).
class WindowManager {
public:
    WindowManager()
    {
        std::vector<std::string> argv = {"openbox"};
        char* args[] = {argv[0].data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&pid_, "openbox", &actions, nullptr, args, environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~WindowManager()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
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
    WindowManager manager;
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

}  // namespace
