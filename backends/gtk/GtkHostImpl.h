/*
 * Shares the GTK host's state across its files: a GLib source that dispatches the attached queue
 * whenever it holds posted work, and a mutex-guarded map from window ids to native windows.
 */
#pragma once
// What the GTK host's files share: the host's state and its windows' class.
#include <glib.h>

#include <map>
#include <mutex>

#include "backends/gtk/GtkHost.h"

class GtkNativeWindow;

struct GtkHost::Impl {
    // GSource comes first, so the GSource* that GLib passes to the callbacks casts back to reach
    // the Impl.
    struct QueueSource {
        GSource base;
        Impl* impl;
    };

    GSource* source = nullptr;
    PostedWork* queue = nullptr;

    std::mutex mutex;
    std::map<HostWindowId, GtkNativeWindow*> windows;
    // Ids start at 1, since 0 stands for no owner.
    HostWindowId nextId = 1;

    GtkNativeWindow* Find(HostWindowId id)
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto it = windows.find(id);
        return it == windows.end() ? nullptr : it->second;
    }
    // Message boxes and menus cancel every window's capture.
    void CancelCapture();

    bool HasPosted() const { return queue && queue->HasPosted(); }
    static gboolean Prepare(GSource* s, gint* timeout)
    {
        *timeout = -1;
        return reinterpret_cast<QueueSource*>(s)->impl->HasPosted();
    }
    static gboolean Check(GSource* s) { return reinterpret_cast<QueueSource*>(s)->impl->HasPosted(); }
    static gboolean Dispatch(GSource* s, GSourceFunc, gpointer)
    {
        reinterpret_cast<QueueSource*>(s)->impl->queue->DispatchPosted();
        return G_SOURCE_CONTINUE;
    }
};
