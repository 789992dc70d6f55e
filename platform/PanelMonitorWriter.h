#pragma once
#include <string>
#include <vector>

#include "platform/DesktopMonitor.h"

// The desktop's video outputs and its monitors, read and written: how a box's
// panels become monitors of their own. A monitor is either the one the system
// makes for each active output or one a program set by name; a set monitor
// that names an output takes that output's place. Geometry is in pixels of
// the screen; a physical size the system does not know is 0.

struct VideoOutput {
    std::string name;     // "DP-1"
    bool active = false;  // shows part of the screen (has a current mode)
    bool primary = false;
    int x = 0, y = 0, width = 0, height = 0;
    int widthMm = 0, heightMm = 0;
};

class PanelMonitorWriter {
public:
    virtual ~PanelMonitorWriter() = default;
    virtual std::vector<VideoOutput> Outputs() = 0;
    virtual std::vector<DesktopMonitor> Monitors() = 0;
    // Sets a monitor, replacing one of the same name. False, with the reason
    // in words, when the system refuses it.
    virtual bool SetMonitor(const DesktopMonitor& monitor, std::string& why) = 0;
    // Removes the set monitor of that name; false, with the reason, when the
    // system refuses.
    virtual bool DeleteMonitor(const std::string& name, std::string& why) = 0;
    // Tells the window managers and toolkits of the desktop that its monitors
    // changed, so they take the new ones without a restart. Setting and
    // removing monitors alone does not. False, with the reason, when the
    // system refuses.
    virtual bool AnnounceChange(std::string& why) = 0;
    // True when a Wayland compositor runs the desktop: it places windows on
    // its own outputs and ignores the monitors set here.
    virtual bool UnderWayland() = 0;
};
