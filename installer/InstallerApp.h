#pragma once
#include <memory>
#include <string>

#include "platform/SingleInstance.h"

class LauncherSystem;
class UiHost;

// What the launcher's application object needs from the platform, in the
// order of the start-up.
class KorvanInstallerPlatform {
public:
    virtual ~KorvanInstallerPlatform() = default;
    virtual InstanceClaim ClaimInstance(const std::string& name) = 0;
    // The user-interface thread's host over the platform's window host; null
    // when there is no display to show windows on.
    virtual std::unique_ptr<UiHost> CreateWindowHost() = 0;
    virtual LauncherSystem& System() = 0;
    // One line telling the user why the program cannot start.
    virtual void ReportStartFailure(const std::string& text) = 0;
};

// The launcher's application object: one copy per log-on, then the launcher
// window as a modal dialog until it is closed.
class InstallerApp {
public:
    static constexpr const char* kInstanceName = "CKorvanInstallerApp";

    static constexpr int kExitNormal = 0;  // the window closed, or a copy already runs
    static constexpr int kExitNoDisplay = 1;

    InstallerApp() = default;
    InstallerApp(const InstallerApp&) = delete;
    InstallerApp& operator=(const InstallerApp&) = delete;

    // Runs the program to its end and returns the process exit status. A
    // second copy returns at once, without a window or a message, and leaves
    // the running copy alone.
    int InitInstance(KorvanInstallerPlatform& platform);
};
