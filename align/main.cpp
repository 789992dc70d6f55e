// zentile-align: the bezel of a video wall set on the wall itself, with a
// full-screen pattern over the box's monitor.
#include <cstdlib>
#include <iostream>
#include <memory>
#include <mutex>

#include "ZentileVersion.h"
#include "align/AlignProgram.h"
#include "backends/cairo/CairoDrawingBackend.h"
#include "backends/gtk/GtkHost.h"
#include "backends/posix/PosixAppendFile.h"
#include "backends/posix/PosixClock.h"
#include "backends/posix/PosixFileSystem.h"
#include "backends/posix/QuitSignalWatch.h"
#include "backends/posix/TermiosSerialPort.h"
#include "backends/x11/XRandrMonitorList.h"
#include "device/WireTrace.h"
#include "skin/UiHost.h"

int main(int argc, char** argv)
{
    // Before any thread exists, so only the watching thread takes them.
    QuitSignalWatch::Block();

    // ZENTILE_TRACE=FILE appends a wire trace of every port to FILE.
    const char* trace = std::getenv("ZENTILE_TRACE");
    std::string warning;
    std::unique_ptr<SerialPortProvider> ports =
        TraceWirePorts(std::make_unique<TermiosSerialPortProvider>(), trace ? trace : "",
                       PosixClock::Instance(), OpenPosixAppendFile, warning);
    if (!warning.empty())
        std::cerr << "zentile-align: " << warning << "\n";

    std::unique_ptr<DrawingBackend> drawing = CreateCairoDrawingBackend();
    PosixFileSystem files;
    // The server's own monitors, panel monitors without an output of their
    // own among them, which GDK leaves out.
    XRandrMonitorList monitors;
    AlignPlatform platform(*ports, PosixClock::Instance(), std::cout, std::cerr);
    platform.version = kZentileVersion;
    platform.noDisplayHint = GtkHost::kNoDisplayHint;
    platform.createHost = [&]() -> std::unique_ptr<UiHost> {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display)
            return nullptr;
        std::unique_ptr<GtkHost> host = GtkHost::Create(*drawing, files);
        if (!host)
            return nullptr;
        return std::make_unique<UiHost>(std::unique_ptr<WindowHost>(std::move(host)));
    };
    platform.monitors = [&] { return monitors.List(); };
    // The run's handler is replaced by a plain exit once the run is over.
    static std::mutex quitMutex;
    static std::function<void(int)> onQuit;
    platform.watchQuitSignals = [](std::function<void(int)> handler) {
        std::lock_guard<std::mutex> lock(quitMutex);
        onQuit = std::move(handler);
    };
    platform.watchDisplayLost = [](std::function<void()> handler) {
        GtkHost::SetDisplayLostHandler(std::move(handler));
    };
    QuitSignalWatch::Start([](int status) {
        std::lock_guard<std::mutex> lock(quitMutex);
        if (!onQuit)
            std::_Exit(status);
        onQuit(status);
    });

    const int status = RunAlign(std::vector<std::string>(argv + 1, argv + argc), platform);
    {
        std::lock_guard<std::mutex> lock(quitMutex);
        onQuit = nullptr;
    }
    return status;
}
