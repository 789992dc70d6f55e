#pragma once
#include "platform/MonitorList.h"

// The desktop's monitors as EnumDisplayMonitors gives them, in its order.
class Win32MonitorList : public MonitorList {
public:
    std::vector<DesktopMonitor> List() override;
};
