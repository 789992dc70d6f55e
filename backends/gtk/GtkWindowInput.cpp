// Pointer and key input of a window, turned into the window messages the
// portable dialogs take.
#include <cmath>

#include "backends/gtk/GtkNativeWindow.h"

namespace {

// Turns the GDK modifier state into the MK_ flags the dialogs read; only the left button, Shift
// and Control carry over, and every other button or modifier is dropped.
WParam KeyFlags(guint state)
{
    WParam flags = 0;
    if (state & GDK_BUTTON1_MASK)
        flags |= MK_LBUTTON;
    if (state & GDK_SHIFT_MASK)
        flags |= MK_SHIFT;
    if (state & GDK_CONTROL_MASK)
        flags |= MK_CONTROL;
    return flags;
}

// Rounds down rather than toward zero, so a position just left of or above the window, such as
// -0.5, gives -1 instead of 0.
int32_t Floor(double v)
{
    return int32_t(std::floor(v));
}

}  // namespace

gboolean GtkNativeWindow::OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer self)
{
    auto* me = static_cast<GtkNativeWindow*>(self);
    // GTK's own double and triple press events are not used: the second press
    // itself is turned into the double click below.
    if (event->button != 1 || event->type != GDK_BUTTON_PRESS)
        return TRUE;
    // BeginMoveDrag passes this time to the window system as the time of the press that starts the
    // drag.
    me->lastPressTime_ = event->time;

    // These values stay only if the settings do not fill them in; otherwise GTK's double-click
    // time (milliseconds) and distance (pixels) replace them.
    gint clickTime = 400, clickDistance = 5;
    g_object_get(gtk_widget_get_settings(me->window_), "gtk-double-click-time", &clickTime,
                 "gtk-double-click-distance", &clickDistance, nullptr);
    unsigned message = WM_LBUTTONDOWN;
    // Times are unsigned, so the difference stays right across a wrap of the server clock. Root
    // coordinates are compared, so the window's own position does not matter. Example: a first
    // press at time 1000 at (100,100) and a second at 1300 at (103,98) pass with 400 and 5, giving
    // a double click.
    if (me->firstPressValid_ && event->time - me->firstPressTime_ <= guint32(clickTime) &&
        std::fabs(event->x_root - me->firstPressX_) <= clickDistance &&
        std::fabs(event->y_root - me->firstPressY_) <= clickDistance) {
        message = WM_LBUTTONDBLCLK;
        // Clearing the first press makes a third quick press start a new pair rather than give a
        // second double click.
        me->firstPressValid_ = false;
    } else {
        me->firstPressValid_ = true;
        me->firstPressTime_ = event->time;
        me->firstPressX_ = event->x_root;
        me->firstPressY_ = event->y_root;
    }
    // The press's state holds the buttons as they were before this press, so MK_LBUTTON is added
    // here.
    me->target_.DispatchQueuedMessage(message, KeyFlags(event->state) | MK_LBUTTON,
                                      MakePointLParam(Floor(event->x), Floor(event->y)));
    return TRUE;
}

gboolean GtkNativeWindow::OnButtonRelease(GtkWidget*, GdkEventButton* event, gpointer self)
{
    auto* me = static_cast<GtkNativeWindow*>(self);
    if (event->button == 3) {
        // As on Windows, the context menu follows the right button's release.
        me->target_.DispatchQueuedMessage(WM_CONTEXTMENU, WParam(me->id_),
                                          MakePointLParam(Floor(event->x_root), Floor(event->y_root)));
        return TRUE;
    }
    if (event->button != 1)
        return TRUE;
    // Dropping the capture here lets the next move ask for the pointer shape again.
    me->captured_ = false;
    // The release's state still has the left button down, so its flag is taken out.
    me->target_.DispatchQueuedMessage(WM_LBUTTONUP, KeyFlags(event->state) & ~MK_LBUTTON,
                                      MakePointLParam(Floor(event->x), Floor(event->y)));
    return TRUE;
}

gboolean GtkNativeWindow::OnMotion(GtkWidget*, GdkEventMotion* event, gpointer self)
{
    auto* me = static_cast<GtkNativeWindow*>(self);
    // Everything needed is copied first, and the id is looked up again before dispatch, so the
    // move is dropped when the window is no longer registered after WM_SETCURSOR.
    const HostWindowId id = me->id_;
    const bool captured = me->captured_;
    const LParam point = MakePointLParam(Floor(event->x), Floor(event->y));
    const WParam flags = KeyFlags(event->state);
    WindowMessageTarget& target = me->target_;
    GtkHost::Impl& host = me->host_;
    // The window is asked for its pointer shape before each move it is not
    // capturing.
    if (!captured)
        target.WindowProc(WM_SETCURSOR, WParam(id), LParam(HTCLIENT | (WM_MOUSEMOVE << 16)));
    if (host.Find(id))
        target.DispatchQueuedMessage(WM_MOUSEMOVE, flags, point);
    return TRUE;
}

gboolean GtkNativeWindow::OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer self)
{
    auto* me = static_cast<GtkNativeWindow*>(self);
    WParam key = 0;
    // Keys not mapped here return FALSE so GTK goes on handling them.
    switch (event->keyval) {
        case GDK_KEY_Return:
        case GDK_KEY_KP_Enter:
        case GDK_KEY_ISO_Enter:
            key = VK_RETURN;
            break;
        case GDK_KEY_Escape:
            key = VK_ESCAPE;
            break;
        case GDK_KEY_F1:
            key = VK_F1;
            break;
        case GDK_KEY_Left:
        case GDK_KEY_KP_Left:
            key = VK_LEFT;
            break;
        case GDK_KEY_Right:
        case GDK_KEY_KP_Right:
            key = VK_RIGHT;
            break;
        case GDK_KEY_Up:
        case GDK_KEY_KP_Up:
            key = VK_UP;
            break;
        case GDK_KEY_Down:
        case GDK_KEY_KP_Down:
            key = VK_DOWN;
            break;
        case GDK_KEY_Page_Up:
        case GDK_KEY_KP_Page_Up:
            key = VK_PRIOR;
            break;
        case GDK_KEY_Page_Down:
        case GDK_KEY_KP_Page_Down:
            key = VK_NEXT;
            break;
        case GDK_KEY_Home:
        case GDK_KEY_KP_Home:
            key = VK_HOME;
            break;
        case GDK_KEY_End:
        case GDK_KEY_KP_End:
            key = VK_END;
            break;
        default:
            // Digits by their place on the keyboard's main row or keypad, as
            // virtual-key codes: '0'..'9' 0x30..0x39, keypad 0x60..0x69.
            if (event->keyval >= GDK_KEY_0 && event->keyval <= GDK_KEY_9)
                key = WParam(0x30 + (event->keyval - GDK_KEY_0));
            else if (event->keyval >= GDK_KEY_KP_0 && event->keyval <= GDK_KEY_KP_9)
                key = WParam(0x60 + (event->keyval - GDK_KEY_KP_0));
            else
                return FALSE;
    }
    // Shift travels in the lParam as MK_SHIFT; no other modifier is passed with a key.
    const LParam shift = (event->state & GDK_SHIFT_MASK) ? LParam(MK_SHIFT) : 0;
    me->target_.DispatchQueuedMessage(WM_KEYDOWN, key, shift);
    return TRUE;
}
