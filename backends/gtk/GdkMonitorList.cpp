#include "backends/gtk/GdkMonitorList.h"

#include <gdk/gdk.h>

#include <algorithm>

std::vector<DesktopMonitor> GdkMonitorList::List()
{
    std::vector<DesktopMonitor> list;
    GdkDisplay* display = gdk_display_get_default();
    if (!display)
        return list;
    const int count = gdk_display_get_n_monitors(display);
    GdkMonitor* primary = gdk_display_get_primary_monitor(display);
    for (int i = 0; i < count; ++i) {
        GdkMonitor* monitor = gdk_display_get_monitor(display, i);
        GdkRectangle g{};
        gdk_monitor_get_geometry(monitor, &g);
        // GDK gives the geometry in units of the monitor's scale; the list
        // holds device pixels, which the box's resolution is counted in.
        const int scale = std::max(1, gdk_monitor_get_scale_factor(monitor));
        DesktopMonitor m;
        m.x = g.x * scale;
        m.y = g.y * scale;
        m.width = g.width * scale;
        m.height = g.height * scale;
        // Without a primary monitor set, the first one stands in for it.
        m.primary = primary ? monitor == primary : i == 0;
        if (const char* model = gdk_monitor_get_model(monitor))
            m.name = model;
        list.push_back(m);
    }
    return list;
}
