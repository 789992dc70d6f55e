#pragma once
#include <vector>

#include "platform/DesktopMonitor.h"

// The desktop's monitors as programs place windows on them, in the system's
// order; their position in the list is the index users choose them by.
class MonitorList {
public:
    virtual ~MonitorList() = default;
    virtual std::vector<DesktopMonitor> List() = 0;
};
