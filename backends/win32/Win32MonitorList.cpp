/*
 * Collects the desktop's monitors with EnumDisplayMonitors. The callback is a lambda without
 * captures, so it can serve as the enumeration procedure, and the result vector reaches it through
 * the LPARAM. It appends one entry per monitor, in the system's order.
 */
#include "backends/win32/Win32MonitorList.h"

#include <windows.h>

#include "backends/shared/Utf8Text.h"

std::vector<DesktopMonitor> Win32MonitorList::List()
{
    std::vector<DesktopMonitor> list;
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR monitor, HDC, LPRECT, LPARAM data) -> BOOL {
            MONITORINFOEXW info{};
            info.cbSize = sizeof info;
            // A monitor whose details cannot be read is skipped; returning TRUE keeps the
            // enumeration going.
            if (!GetMonitorInfoW(monitor, &info))
                return TRUE;
            DesktopMonitor m;
            m.x = info.rcMonitor.left;
            m.y = info.rcMonitor.top;
            m.width = info.rcMonitor.right - info.rcMonitor.left;
            m.height = info.rcMonitor.bottom - info.rcMonitor.top;
            m.primary = (info.dwFlags & MONITORINFOF_PRIMARY) != 0;
            m.name = Utf8FromWide(info.szDevice);
            reinterpret_cast<std::vector<DesktopMonitor>*>(data)->push_back(m);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&list));
    return list;
}
