#pragma once
#include "platform/DisplayMonitors.h"

// The monitors of the default GDK display (GTK must be started), in the
// display's order, with their geometry in device pixels.
class GdkMonitorList : public DisplayMonitors {
public:
    std::vector<DisplayMonitor> List() override;
};
