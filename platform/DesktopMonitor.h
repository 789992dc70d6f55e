#pragma once
#include <string>
#include <vector>

// A monitor of the desktop: a rectangle of the screen that window managers
// and programs maximise and go full screen on. Geometry is in the screen's
// device pixels, whatever the monitor's scale; a physical size the system does
// not know is 0.
struct DesktopMonitor {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool primary = false;
    // The system's own monitor of an output bears the output's name ("DP-1");
    // one a program set bears the name it was given; empty where the system
    // gives none.
    std::string name = {};
    bool automatic = false;  // made by the system for an output, not set by a program
    int widthMm = 0, heightMm = 0;
    std::vector<std::string> outputs = {};  // the outputs whose place it takes (may be none)

    bool operator==(const DesktopMonitor&) const = default;
};
