#include "backends/gtk/GtkHost.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <unistd.h>

#include "backends/gtk/GtkNativeWindow.h"
#include "backends/posix/PosixClock.h"
#include "platform/DrawingBackend.h"

namespace {

// A program cannot go on without its display (the X server ended, or the
// connection to it broke): one line that says so, in place of Xlib's and
// GDK's, then the end GDK gives it.
std::function<void()>& DisplayLostHandler()
{
    static std::function<void()> handler;
    return handler;
}

int DisplayWentAway(Display* display)
{
    // A handler that reaches for the display again lands here once more:
    // that second call ends the program at once.
    static bool handling = false;
    if (handling)
        _exit(1);
    handling = true;
    std::fprintf(stderr, "%s: the X display %s went away\n", program_invocation_short_name,
                 DisplayString(display));
    if (DisplayLostHandler()) {
        std::fflush(stderr);
        DisplayLostHandler()();
    }
    _exit(1);
}

}  // namespace

void GtkHost::SetDisplayLostHandler(std::function<void()> handler)
{
    DisplayLostHandler() = std::move(handler);
}

std::unique_ptr<GtkHost> GtkHost::Create(DrawingBackend& drawing, FileSystem& files)
{
    // Windows, pointer drags and global keys need X11; on a Wayland session
    // GTK goes through XWayland. Every frame is drawn with Cairo; without
    // GDK_GL=disable GDK loads the OpenGL stack at display start-up, which
    // about doubles the resident memory for nothing. A user's own setting of
    // either variable is left alone.
    setenv("GDK_BACKEND", "x11", 0);
    setenv("GDK_GL", "disable", 0);
    if (!gtk_init_check(nullptr, nullptr))
        return nullptr;
    if (!GDK_IS_X11_DISPLAY(gdk_display_get_default()))
        return nullptr;
    XSetIOErrorHandler(DisplayWentAway);
    return std::unique_ptr<GtkHost>(new GtkHost(drawing, files));
}

GtkHost::GtkHost(DrawingBackend& drawing, FileSystem& files)
    : drawing_(drawing), files_(files), impl_(std::make_unique<Impl>())
{
    // Windows on a scaled screen (GDK_SCALE=2) draw from the twice-size skins.
    GdkDisplay* display = gdk_display_get_default();
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    if (!monitor && gdk_display_get_n_monitors(display) > 0)
        monitor = gdk_display_get_monitor(display, 0);
    drawing_.SetSkinScale(monitor ? gdk_monitor_get_scale_factor(monitor) : 1);
    static GSourceFuncs funcs = {Impl::Prepare, Impl::Check, Impl::Dispatch, nullptr, nullptr, nullptr};
    impl_->source = g_source_new(&funcs, sizeof(Impl::QueueSource));
    reinterpret_cast<Impl::QueueSource*>(impl_->source)->impl = impl_.get();
    // Posted messages go before pending input, as in a window's message
    // queue: a handler posted by a press runs before the release that follows
    // it, so the release's frame already shows what the handler changed.
    g_source_set_priority(impl_->source, G_PRIORITY_DEFAULT - 1);
    // Handlers may run nested loops (a message box, a modal dialog); the
    // queue must keep flowing inside them.
    g_source_set_can_recurse(impl_->source, TRUE);
    g_source_attach(impl_->source, nullptr);
}

GtkHost::~GtkHost()
{
    g_source_destroy(impl_->source);
    g_source_unref(impl_->source);
}

void GtkHost::AttachQueue(PostedWork& queue)
{
    impl_->queue = &queue;
}

void GtkHost::Wake()
{
    g_main_context_wakeup(nullptr);
}

Clock& GtkHost::GetClock()
{
    return PosixClock::Instance();
}

WindowMessageTarget* GtkHost::TargetOf(HostWindowId window)
{
    GtkNativeWindow* found = impl_->Find(window);
    return found ? &found->Target() : nullptr;
}

void GtkHost::WaitForEvents(uint32_t maxWaitMs)
{
    if (maxWaitMs == kWaitForever) {
        g_main_context_iteration(nullptr, TRUE);
        return;
    }
    if (maxWaitMs == 0) {
        // Everything that is ready, low-priority sources such as the toolkit's
        // redraws included, without blocking. A timer at the deadline would
        // be ready at once and, being of higher priority, would keep those
        // from running. Bounded, so that a source that is always ready cannot
        // hold the caller.
        for (int i = 0; i < 64 && g_main_context_pending(nullptr); ++i)
            g_main_context_iteration(nullptr, FALSE);
        return;
    }
    // A timer at the deadline guarantees that the blocking iteration returns
    // in time even when nothing else happens.
    bool fired = false;
    const guint timer = g_timeout_add_full(
        G_PRIORITY_DEFAULT, maxWaitMs,
        [](gpointer flag) -> gboolean {
            *static_cast<bool*>(flag) = true;
            return G_SOURCE_REMOVE;
        },
        &fired, nullptr);
    g_main_context_iteration(nullptr, TRUE);
    if (!fired)
        g_source_remove(timer);
}

void GtkHost::Impl::CancelCapture()
{
    std::vector<GtkNativeWindow*> all;
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (auto& [id, window] : windows)
            all.push_back(window);
    }
    for (GtkNativeWindow* window : all)
        window->ReleaseCapture();
}

std::unique_ptr<NativeWindow> GtkHost::CreateNativeWindow(WindowMessageTarget& target, HostWindowId owner)
{
    GtkNativeWindow* ownerWindow = owner ? impl_->Find(owner) : nullptr;
    HostWindowId id;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        id = impl_->nextId++;
    }
    auto window =
        std::make_unique<GtkNativeWindow>(*impl_, target, id, ownerWindow ? ownerWindow->Widget() : nullptr);
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->windows[id] = window.get();
    return window;
}
