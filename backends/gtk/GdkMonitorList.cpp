#include "backends/gtk/GdkMonitorList.h"

#include <gdk/gdk.h>

std::vector<DisplayMonitor> GdkMonitorList::List()
{
    std::vector<DisplayMonitor> list;
    GdkDisplay* display = gdk_display_get_default();
    if (!display)
        return list;
    const int count = gdk_display_get_n_monitors(display);
    GdkMonitor* primary = gdk_display_get_primary_monitor(display);
    for (int i = 0; i < count; ++i) {
        GdkMonitor* monitor = gdk_display_get_monitor(display, i);
        GdkRectangle g{};
        gdk_monitor_get_geometry(monitor, &g);
        DisplayMonitor m;
        m.x = g.x;
        m.y = g.y;
        m.width = g.width;
        m.height = g.height;
        // Without a primary monitor set, the first one stands in for it.
        m.primary = primary ? monitor == primary : i == 0;
        if (const char* model = gdk_monitor_get_model(monitor))
            m.name = model;
        list.push_back(m);
    }
    return list;
}
