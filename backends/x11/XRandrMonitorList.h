#pragma once
#include "platform/MonitorList.h"

// The desktop's monitors as the X server of DISPLAY lists them through RandR
// (XRRGetMonitors): every active monitor, those a program set without an
// output of their own (zentilectl's panel monitors) as well, in the server's
// order, which is also the order of its Xinerama screens. Geometry is in the
// screen's device pixels. Empty when the display cannot be opened or has no
// RandR 1.5.
class XRandrMonitorList : public MonitorList {
public:
    std::vector<DesktopMonitor> List() override;
};
