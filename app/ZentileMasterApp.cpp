#include "app/ZentileMasterApp.h"

#include "mainwindow/MainWindow.h"
#include "platform/Clock.h"
#include "platform/KeySource.h"
#include "platform/SerialDevice.h"
#include "skin/UiHost.h"

int ZentileMasterApp::InitInstance(ZentileMasterPlatform& platform)
{
    // The running copy is left alone: not raised, not told anything. A claim
    // that cannot be made at all does not keep the program from running.
    if (platform.ClaimInstance(kInstanceName) == InstanceClaim::HeldElsewhere)
        return kExitNormal;

    std::unique_ptr<UiHost> host = platform.CreateWindowHost();
    if (!host) {
        platform.ReportStartFailure("ZentileMaster: cannot open a display to show its window on");
        return kExitNoDisplay;
    }
    std::unique_ptr<SerialPortProvider> ports = platform.CreateSerialPorts();
    Clock& clock = platform.MonotonicClock();
    std::unique_ptr<KeySource> keys = platform.CreateKeySource();

    {
        // The main window shows the splash, checks the skin set and runs
        // until Exit or a quit request (also after its own start-up error
        // message); its result does not matter. The window and the splash it
        // owns are gone before the key source, the ports and the host.
        MainWindow mainWindow(*host, *ports, clock);
        mainWindow.SetKeySource(keys.get());
        mainWindow.DoModal();
    }
    return kExitNormal;
}
