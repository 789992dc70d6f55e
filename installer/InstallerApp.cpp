#include "installer/InstallerApp.h"

#include "installer/InstallerWindow.h"
#include "skin/UiHost.h"

int InstallerApp::InitInstance(KorvanInstallerPlatform& platform)
{
    // A claim that cannot be made at all does not keep the launcher from
    // running; only a running copy does.
    if (platform.ClaimInstance(kInstanceName) == InstanceClaim::HeldElsewhere)
        return kExitNormal;

    std::unique_ptr<UiHost> host = platform.CreateWindowHost();
    if (!host) {
        platform.ReportStartFailure("KorvanInstaller: cannot open a display to show its window on");
        return kExitNoDisplay;
    }
    {
        // Runs until Close, Escape, or the quit that follows a failed
        // start-up; its result does not matter. The window is gone before
        // the host.
        InstallerWindow dialog(*host, platform.System());
        dialog.DoModal();
    }
    return kExitNormal;
}
