#pragma once
#include "platform/DisplayMonitors.h"

// The desktop's monitors as EnumDisplayMonitors gives them, in its order.
class Win32MonitorList : public DisplayMonitors {
public:
    std::vector<DisplayMonitor> List() override;
};
