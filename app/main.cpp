// ZentileMaster: the control centre for Zentile video-wall controller boxes.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/ZentileMasterApp.h"
#include "backends/cairo/CairoDrawingBackend.h"
#include "backends/gtk/GtkHost.h"
#include "backends/posix/InstanceLock.h"
#include "backends/posix/PosixAppendFile.h"
#include "backends/posix/PosixClock.h"
#include "backends/posix/PosixFileSystem.h"
#include "backends/posix/PosixProgramStart.h"
#include "backends/posix/TermiosSerialPort.h"
#include "backends/x11/XInputKeySource.h"
#include "device/WireTrace.h"
#include "skin/UiHost.h"

namespace {

constexpr const char* kUsage =
    "usage: ZentileMaster (takes no arguments; COM port n is $ZENTILE_COM_DIR/COM<n> when set, "
    "else /dev/ttyUSB<n-1>)";

// The POSIX side of start-up: the GTK host drawn with Cairo, termios ports, the XInput key source
// and the PosixInstanceLock claim.
class PosixPlatform : public ZentileMasterPlatform {
public:
    InstanceClaim ClaimInstance(const std::string& name) override { return instances_.Claim(name); }
    std::unique_ptr<UiHost> CreateWindowHost() override
    {
        const char* display = std::getenv("DISPLAY");
        // Without a DISPLAY no host is tried; the null return makes InitInstance report the
        // failure and end with kExitNoDisplay.
        if (!display || !*display)
            return nullptr;
        std::unique_ptr<GtkHost> host = GtkHost::Create(*drawing_, files_);
        if (!host)
            return nullptr;
        return std::make_unique<UiHost>(std::unique_ptr<WindowHost>(std::move(host)));
    }
    // ZENTILE_TRACE=FILE appends a wire trace of every port to FILE.
    std::unique_ptr<SerialPortProvider> CreateSerialPorts() override
    {
        const char* trace = std::getenv("ZENTILE_TRACE");
        std::string warning;
        // An unset ZENTILE_TRACE passes an empty path; a warning from TraceWirePorts is printed,
        // but the ports it returns are still used.
        std::unique_ptr<SerialPortProvider> ports =
            TraceWirePorts(std::make_unique<TermiosSerialPortProvider>(), trace ? trace : "",
                           PosixClock::Instance(), OpenPosixAppendFile, warning);
        if (!warning.empty())
            std::fprintf(stderr, "ZentileMaster: %s\n", warning.c_str());
        return ports;
    }
    Clock& MonotonicClock() override { return PosixClock::Instance(); }
    std::unique_ptr<KeySource> CreateKeySource() override
    {
        std::string whyNot;
        std::unique_ptr<XInputKeySource> keys = XInputKeySource::Create(nullptr, &whyNot);
        // A key source that cannot be made only costs the global hot keys: the reason goes to
        // stderr and the null return lets the program run on.
        if (!keys)
            std::fprintf(stderr, "ZentileMaster: no global hot keys: %s\n", whyNot.c_str());
        return keys;
    }
    void ReportStartFailure(const std::string& text) override
    {
        const char* display = std::getenv("DISPLAY");
        // Adds the no-display hint and the DISPLAY value to the line, e.g. "<text>: <hint>
        // (DISPLAY is not set)" when the variable is missing or empty.
        if (display && *display)
            std::fprintf(stderr, "%s: %s (DISPLAY=%s)\n", text.c_str(), GtkHost::kNoDisplayHint, display);
        else
            std::fprintf(stderr, "%s: %s (DISPLAY is not set)\n", text.c_str(), GtkHost::kNoDisplayHint);
    }

private:
    PosixInstanceLock instances_;
    // Made with the platform, before CreateWindowHost hands it to GtkHost::Create.
    std::unique_ptr<DrawingBackend> drawing_ = CreateCairoDrawingBackend();
    PosixFileSystem files_;
};

// The one application object, built after the constant text tables.
ZentileMasterApp theApp;

}  // namespace

int main(int argc, char** argv)
{
    const int refused = posixstart::CheckNoArguments(argc, argv, "ZentileMaster", kUsage);
    // A refusal gives a status of 0 or more, which becomes the exit status; a negative value lets
    // the program start.
    if (refused >= 0)
        return refused;
    PosixPlatform platform;
    return theApp.InitInstance(platform);
}
