#pragma once
#include <string>
#include <vector>

// A monitor of the desktop: its place and size in the screen's device pixels,
// whatever the monitor's scale.
struct DisplayMonitor {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool primary = false;
    std::string name;  // the output's name where the system gives one ("DP-1"), else empty
};

// The desktop's monitors in the system's order; their position in the list is
// the index users choose them by.
class DisplayMonitors {
public:
    virtual ~DisplayMonitors() = default;
    virtual std::vector<DisplayMonitor> List() = 0;
};
