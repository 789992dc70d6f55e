#include "backends/x11/XRandrMonitorList.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

std::vector<DesktopMonitor> XRandrMonitorList::List()
{
    std::vector<DesktopMonitor> list;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return list;
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    int count = 0;
    XRRMonitorInfo* monitors = nullptr;
    if (XRRQueryExtension(display, &eventBase, &errorBase) && XRRQueryVersion(display, &major, &minor) &&
        (major > 1 || (major == 1 && minor >= 5)))
        monitors = XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
    bool anyPrimary = false;
    for (int i = 0; i < count; ++i) {
        DesktopMonitor m;
        m.x = monitors[i].x;
        m.y = monitors[i].y;
        m.width = monitors[i].width;
        m.height = monitors[i].height;
        m.primary = monitors[i].primary;
        anyPrimary = anyPrimary || m.primary;
        if (char* name = monitors[i].name != None ? XGetAtomName(display, monitors[i].name) : nullptr) {
            m.name = name;
            XFree(name);
        }
        list.push_back(m);
    }
    // Without a primary monitor set, the first one stands in for it.
    if (!anyPrimary && !list.empty())
        list.front().primary = true;
    if (monitors)
        XRRFreeMonitors(monitors);
    XCloseDisplay(display);
    return list;
}
