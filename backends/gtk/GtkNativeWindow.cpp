#include "backends/gtk/GtkNativeWindow.h"

#include <algorithm>

#include "backends/shared/Utf8Text.h"

GtkNativeWindow::GtkNativeWindow(GtkHost::Impl& host, WindowMessageTarget& target, HostWindowId id,
                                 GtkWindow* owner)
    : host_(host), target_(target), id_(id), window_(gtk_window_new(GTK_WINDOW_TOPLEVEL))
{
    g_object_ref_sink(window_);
    GtkWindow* window = GTK_WINDOW(window_);
    gtk_window_set_decorated(window, FALSE);
    gtk_window_set_resizable(window, FALSE);
    gtk_window_set_title(window, "");
    gtk_widget_set_app_paintable(window_, TRUE);
    if (owner) {
        // An owned window is the owner's splash: it stays off the task bar and
        // the pager and never takes the focus from the window it belongs to.
        gtk_window_set_transient_for(window, owner);
        gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_SPLASHSCREEN);
        gtk_window_set_skip_taskbar_hint(window, TRUE);
        gtk_window_set_skip_pager_hint(window, TRUE);
        gtk_window_set_accept_focus(window, FALSE);
        gtk_window_set_focus_on_map(window, FALSE);
    }

    GdkScreen* screen = gtk_widget_get_screen(window_);
    if (GdkVisual* visual = gdk_screen_get_rgba_visual(screen))
        gtk_widget_set_visual(window_, visual);

    gtk_widget_add_events(window_, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                       GDK_KEY_PRESS_MASK | GDK_STRUCTURE_MASK);
    g_signal_connect(window_, "draw", G_CALLBACK(OnDraw), this);
    g_signal_connect(window_, "button-press-event", G_CALLBACK(OnButtonPress), this);
    g_signal_connect(window_, "button-release-event", G_CALLBACK(OnButtonRelease), this);
    g_signal_connect(window_, "motion-notify-event", G_CALLBACK(OnMotion), this);
    g_signal_connect(window_, "key-press-event", G_CALLBACK(OnKeyPress), this);
    g_signal_connect(window_, "configure-event", G_CALLBACK(OnConfigure), this);
    g_signal_connect(window_, "delete-event", G_CALLBACK(OnDelete), this);
    compositedHandler_ =
        g_signal_connect(screen, "composited-changed", G_CALLBACK(OnCompositedChanged), this);

    width_ = 1;
    height_ = 1;
    gtk_widget_set_size_request(window_, width_, height_);
    gtk_window_move(window, 0, 0);
    gtk_widget_realize(window_);
}

GtkNativeWindow::~GtkNativeWindow()
{
    ReleaseCapture();
    {
        std::lock_guard<std::mutex> lock(host_.mutex);
        host_.windows.erase(id_);
    }
    g_signal_handler_disconnect(gtk_widget_get_screen(window_), compositedHandler_);
    g_signal_handlers_disconnect_by_data(window_, this);
    gtk_widget_destroy(window_);
    g_object_unref(window_);
    if (face_)
        cairo_surface_destroy(face_);
}

void GtkNativeWindow::Show()
{
    gtk_widget_show(window_);
    if (GdkWindow* gdkWindow = gtk_widget_get_window(window_))
        gdk_window_raise(gdkWindow);
}

void GtkNativeWindow::SetKeepAbove(bool above)
{
    gtk_window_set_keep_above(GTK_WINDOW(window_), above);
    if (above)
        gtk_window_set_type_hint(GTK_WINDOW(window_), GDK_WINDOW_TYPE_HINT_NORMAL);
}

void GtkNativeWindow::Hide()
{
    gtk_widget_hide(window_);
}

void GtkNativeWindow::Move(int32_t x, int32_t y)
{
    x_ = x;
    y_ = y;
    moveRequested_ = true;
    gtk_window_move(GTK_WINDOW(window_), x, y);
}

gboolean GtkNativeWindow::OnConfigure(GtkWidget*, GdkEventConfigure* event, gpointer self)
{
    auto* me = static_cast<GtkNativeWindow*>(self);
    if (me->moveRequested_) {
        if (event->x == me->x_ && event->y == me->y_)
            me->moveRequested_ = false;
    } else {
        // Moved by someone else: a window manager or its move-drag.
        me->x_ = event->x;
        me->y_ = event->y;
    }
    return FALSE;
}

gboolean GtkNativeWindow::OnDelete(GtkWidget*, GdkEvent*, gpointer self)
{
    // The close command of a dialog is its IDCANCEL command.
    static_cast<GtkNativeWindow*>(self)->target_.WindowProc(WM_COMMAND, WParam(IDCANCEL), 0);
    return TRUE;
}

void GtkNativeWindow::SetCursor(HostCursor shape)
{
    if (cursorSet_ && cursor_ == shape)
        return;
    GdkWindow* gdkWindow = gtk_widget_get_window(window_);
    if (!gdkWindow)
        return;
    GdkDisplay* display = gtk_widget_get_display(window_);
    GdkCursor* cursor = gdk_cursor_new_from_name(display, shape == HostCursor::Hand ? "pointer" : "default");
    if (!cursor)
        cursor = gdk_cursor_new_for_display(display, shape == HostCursor::Hand ? GDK_HAND2 : GDK_LEFT_PTR);
    gdk_window_set_cursor(gdkWindow, cursor);
    if (cursor)
        g_object_unref(cursor);
    cursor_ = shape;
    cursorSet_ = true;
}

bool GtkNativeWindow::LeftButtonHeld() const
{
    GdkWindow* gdkWindow = gtk_widget_get_window(window_);
    if (!gdkWindow)
        return false;
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gtk_widget_get_display(window_)));
    GdkModifierType mask = GdkModifierType(0);
    gdk_window_get_device_position(gdkWindow, pointer, nullptr, nullptr, &mask);
    return (mask & GDK_BUTTON1_MASK) != 0;
}

void GtkNativeWindow::BeginMoveDrag()
{
    if (!LeftButtonHeld())
        return;
    ReleaseCapture();
    // From here on the window follows the pointer; positions come back through
    // configure notifications.
    moveRequested_ = false;
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gtk_widget_get_display(window_)));
    gint rootX = 0, rootY = 0;
    gdk_device_get_position(pointer, nullptr, &rootX, &rootY);
    // A window manager that supports _NET_WM_MOVERESIZE moves the window
    // itself; without one GDK grabs the pointer and moves the window until the
    // release.
    gtk_window_begin_move_drag(GTK_WINDOW(window_), 1, rootX, rootY, lastPressTime_);
}

// The capture takes no grab of its own: while the left button is held, X's
// implicit grab already sends every pointer event to the window that took the
// press, and once the button is up other programs get their clicks at once,
// even while a handler of this program still runs. The flag only keeps the
// window from being asked for a pointer shape during the drag.
void GtkNativeWindow::SetCapture()
{
    captured_ = true;
}

void GtkNativeWindow::ReleaseCapture()
{
    captured_ = false;
}

void GtkNativeWindow::SetTitle(const std::wstring& title)
{
    gtk_window_set_title(GTK_WINDOW(window_), Utf8FromWide(title).c_str());
}

bool GtkNativeWindow::SetIcon(const uint8_t* png, size_t size)
{
    if (!png || size == 0)
        return false;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
    if (!loader)
        return false;
    const bool written = gdk_pixbuf_loader_write(loader, png, size, nullptr);
    const bool closed = gdk_pixbuf_loader_close(loader, nullptr);
    GdkPixbuf* icon = written && closed ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
    if (icon)
        gtk_window_set_icon(GTK_WINDOW(window_), icon);
    g_object_unref(loader);
    return icon != nullptr;
}
