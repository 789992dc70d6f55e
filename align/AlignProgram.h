#pragma once
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/MonitorList.h"
#include "platform/SerialDevice.h"

class UiHost;

// What zentile-align needs of the system; main() fills it with the
// platform's backends, the tests with fakes.
struct AlignPlatform {
    AlignPlatform(SerialPortProvider& ports, Clock& clock, std::ostream& out, std::ostream& err)
        : ports(ports), clock(clock), out(out), err(err)
    {}

    SerialPortProvider& ports;
    Clock& clock;
    std::ostream& out;
    std::ostream& err;
    // The user-interface thread's host; null when no display can be opened.
    std::function<std::unique_ptr<UiHost>()> createHost;
    // The monitors, once a host exists.
    std::function<std::vector<DesktopMonitor>()> monitors;
    // Calls back, from any thread, with the status a quit signal ends the
    // run with (130 for SIGINT, 143 for SIGTERM, 129 for SIGHUP); may be left
    // empty.
    std::function<void(std::function<void(int)>)> watchQuitSignals;
    // Calls back on the user-interface thread when the display went away,
    // after the line that says so; the program ends with status 1 once the
    // call returns, so the call must not draw. Null clears it; may be left
    // empty.
    std::function<void(std::function<void()>)> watchDisplayLost;
    // Said when createHost gives nothing.
    std::string noDisplayHint = "cannot open a display";
    std::string version;
};

// How often the box is asked whether it is still there while nothing is sent.
constexpr int kProbeIntervalMs = 2000;

namespace AlignExit {
constexpr int kOk = 0;
constexpr int kFailure = 1;
constexpr int kRefused = 2;  // wrong arguments, or a box that cannot be aligned
}  // namespace AlignExit

// The whole program: arguments after the program name in, exit status out.
int RunAlign(const std::vector<std::string>& args, AlignPlatform& platform);

// The monitor to cover: the one given by index, else the first whose size is
// the wall's (width x height), else the monitors that tile a rectangle of the
// wall's size (one per panel) together, else the primary one (then note says
// so).
// False, with note saying why, for an index the list does not have.
bool ChooseMonitor(const std::vector<DesktopMonitor>& monitors, int wallWidth, int wallHeight,
                   const int* index, DesktopMonitor& chosen, std::string& note);
