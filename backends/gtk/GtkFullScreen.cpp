// A window made full screen by the window manager: over one monitor GTK's
// own request does it; over several the window manager is told which
// monitors the window spans (_NET_WM_FULLSCREEN_MONITORS).
#include <gdk/gdkx.h>

#include <X11/extensions/Xrandr.h>

#include "backends/gtk/GtkNativeWindow.h"

namespace {

bool WindowManagerSupports(GdkScreen* screen, const char* hint)
{
    // False as well where no window manager runs: GDK reads the supported
    // hints from the window manager's _NET_SUPPORTING_WM_CHECK window.
    return gdk_x11_screen_supports_net_wm_hint(screen, gdk_atom_intern_static_string(hint));
}

// The GDK monitor whose device pixels are the rectangle, or -1.
int GdkMonitorAt(GdkDisplay* display, int32_t x, int32_t y, int32_t width, int32_t height)
{
    for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
        GdkMonitor* monitor = gdk_display_get_monitor(display, i);
        GdkRectangle g{};
        gdk_monitor_get_geometry(monitor, &g);
        const int scale = std::max(1, gdk_monitor_get_scale_factor(monitor));
        if (g.x * scale == x && g.y * scale == y && g.width * scale == width && g.height * scale == height)
            return i;
    }
    return -1;
}

// The monitors that tile the rectangle, by their place in the server's list
// of active RandR monitors (the Xinerama screens window managers count):
// the top, bottom, left and right one. Empty unless monitors inside the
// rectangle cover all of it.
std::vector<long> MonitorsTiling(Display* display, int32_t x, int32_t y, int32_t width, int32_t height)
{
    int count = 0;
    XRRMonitorInfo* list = XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
    if (!list)
        return {};
    std::vector<long> edges(4, -1);
    long long area = 0;
    for (int i = 0; i < count; ++i) {
        const XRRMonitorInfo& m = list[i];
        if (m.x < x || m.y < y || m.x + m.width > x + width || m.y + m.height > y + height)
            continue;
        area += (long long)m.width * m.height;
        const auto take = [i](long& edge) {
            if (edge < 0)
                edge = i;
        };
        if (m.y == y)
            take(edges[0]);
        if (m.y + m.height == y + height)
            take(edges[1]);
        if (m.x == x)
            take(edges[2]);
        if (m.x + m.width == x + width)
            take(edges[3]);
    }
    XRRFreeMonitors(list);
    for (long edge : edges)
        if (edge < 0)
            return {};
    return area == (long long)width * height ? edges : std::vector<long>{};
}

}  // namespace

void GtkNativeWindow::ShowFullScreen(int32_t x, int32_t y, int32_t width, int32_t height)
{
    GdkScreen* screen = gtk_widget_get_screen(window_);
    GdkDisplay* display = gtk_widget_get_display(window_);
    // Where no window manager runs, nobody would act on the request: the
    // window stays where Present put it, over the monitor.
    if (!WindowManagerSupports(screen, "_NET_WM_STATE_FULLSCREEN")) {
        Show();
        return;
    }
    fullScreenMonitors_.clear();
    const int one = GdkMonitorAt(display, x, y, width, height);
    if (one < 0) {
        std::vector<long> edges = MonitorsTiling(gdk_x11_display_get_xdisplay(display), x, y, width, height);
        // A window manager that cannot span monitors (i3) would make the
        // window full screen on one of them, or tile it there: the window
        // places itself over them all, out of the window manager's hands,
        // and takes the keyboard once shown, since nobody gives it focus.
        if (edges.empty() || !WindowManagerSupports(screen, "_NET_WM_FULLSCREEN_MONITORS")) {
            if (GdkWindow* gdkWindow = gtk_widget_get_window(window_))
                gdk_window_set_override_redirect(gdkWindow, TRUE);
            grabKeyboard_ = true;
            g_signal_connect(window_, "map-event", G_CALLBACK(OnMap), this);
            Show();
            return;
        }
        fullScreenMonitors_ = std::move(edges);
    }
    // The window manager gives a full-screen window the monitor's size.
    gtk_window_set_resizable(GTK_WINDOW(window_), TRUE);
    if (one >= 0)
        gtk_window_fullscreen_on_monitor(GTK_WINDOW(window_), screen, one);
    else
        gtk_window_fullscreen(GTK_WINDOW(window_));
    g_signal_connect(window_, "map-event", G_CALLBACK(OnMap), this);
    Show();
}

gboolean GtkNativeWindow::OnMap(GtkWidget*, GdkEvent*, gpointer self)
{
    auto* me = static_cast<GtkNativeWindow*>(self);
    GdkWindow* gdkWindow = gtk_widget_get_window(me->window_);
    if (me->grabKeyboard_ && gdkWindow)
        gdk_seat_grab(gdk_display_get_default_seat(gtk_widget_get_display(me->window_)), gdkWindow,
                      GDK_SEAT_CAPABILITY_KEYBOARD, FALSE, nullptr, nullptr, nullptr, nullptr);
    if (me->fullScreenMonitors_.size() != 4 || !gdkWindow)
        return FALSE;
    // The request goes to the root window once the window manager manages
    // the window; the last item says it comes from a normal program.
    Display* display = GDK_WINDOW_XDISPLAY(gdkWindow);
    XClientMessageEvent message{};
    message.type = ClientMessage;
    message.window = GDK_WINDOW_XID(gdkWindow);
    message.message_type = XInternAtom(display, "_NET_WM_FULLSCREEN_MONITORS", False);
    message.format = 32;
    for (size_t i = 0; i < 4; ++i)
        message.data.l[i] = me->fullScreenMonitors_[i];
    message.data.l[4] = 1;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               reinterpret_cast<XEvent*>(&message));
    XFlush(display);
    return FALSE;
}
