#pragma once
#include <memory>
#include <string>

#include "platform/KeySource.h"
#include "platform/SingleInstance.h"

class Clock;
class SerialPortProvider;
class UiHost;

// What the application object needs from the platform, asked for in the order
// of the start-up: the single-instance claim, the window host, the serial
// ports and the clock of the serial waits.
class ZentileMasterPlatform {
public:
    virtual ~ZentileMasterPlatform() = default;
    virtual InstanceClaim ClaimInstance(const std::string& name) = 0;
    // The user-interface thread's host over the platform's window host; null
    // when there is no display to show windows on.
    virtual std::unique_ptr<UiHost> CreateWindowHost() = 0;
    virtual std::unique_ptr<SerialPortProvider> CreateSerialPorts() = 0;
    virtual Clock& MonotonicClock() = 0;
    // Global keys for the hot keys, asked for once the window host exists;
    // null when the platform cannot watch the keyboard (no hot keys then).
    virtual std::unique_ptr<KeySource> CreateKeySource() { return nullptr; }
    // One line telling the user why the program cannot start.
    virtual void ReportStartFailure(const std::string& text) = 0;
};

// The control centre's application object: one copy per log-on, then the main
// window as a modal dialog for the whole life of the program. The text tables
// are constant data, complete before this object or anything else exists.
class ZentileMasterApp {
public:
    static constexpr const char* kInstanceName = "CZentileMasterApp";

    // Exit statuses of InitInstance.
    static constexpr int kExitNormal = 0;  // the main window closed, or a copy already runs
    static constexpr int kExitNoDisplay = 1;

    ZentileMasterApp() = default;
    ZentileMasterApp(const ZentileMasterApp&) = delete;
    ZentileMasterApp& operator=(const ZentileMasterApp&) = delete;

    // Runs the program to its end and returns the process exit status. A
    // second copy returns at once without a window or a message; everything
    // the user sees happens inside the main window's DoModal.
    int InitInstance(ZentileMasterPlatform& platform);
};
