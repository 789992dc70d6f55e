#pragma once
#include "platform/MonitorList.h"

// The monitors of the default GDK display (GTK must be started), in the
// display's order, with their geometry in device pixels.
class GdkMonitorList : public MonitorList {
public:
    std::vector<DesktopMonitor> List() override;
};
