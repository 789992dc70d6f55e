/*
 * Starts zentilectl on POSIX systems: it takes the trace option out of the arguments, falls back
 * to ZENTILE_TRACE, wraps the termios port provider for wire tracing and runs the tool with the
 * POSIX doctor, confirm and file-system helpers, adding XRandR monitor opening only when built
 * with it.
 */
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "backends/posix/PosixAppendFile.h"
#include "backends/posix/PosixClock.h"
#include "backends/posix/PosixFileSystem.h"
#include "backends/posix/TermiosSerialPort.h"
#ifdef ZENTILE_HAVE_XRANDR
#include "backends/x11/XRandrMonitors.h"
#endif
#include "device/WireTrace.h"
#include "tools/zentilectl/CtlTrace.h"
#include "tools/zentilectl/PosixConfirmSystem.h"
#include "tools/zentilectl/PosixDoctorSystem.h"
#include "tools/zentilectl/ZentileCtl.h"

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string trace, problem;
    // A bad trace option ends the run with the usage status 2 before any port is opened.
    if (!TakeTraceOption(args, trace, problem)) {
        std::cerr << "zentilectl: " << problem << "\n" << ZentileCtlUsage("");
        return 2;
    }
    // The environment variable is used only when the command line gave no trace.
    if (const char* fromEnvironment = std::getenv("ZENTILE_TRACE"); trace.empty() && fromEnvironment)
        trace = fromEnvironment;
    Clock& clock = PosixClock::Instance();
    std::string warning;
    std::unique_ptr<SerialPortProvider> ports = TraceWirePorts(std::make_unique<TermiosSerialPortProvider>(),
                                                               trace, clock, OpenPosixAppendFile, warning);
    // A trace that cannot be set up only warns; the run goes on.
    if (!warning.empty())
        std::cerr << "zentilectl: " << warning << "\n";
    PosixDoctorSystem system;
    PosixConfirmSystem confirm(trace);
    PosixFileSystem files;
#ifdef ZENTILE_HAVE_XRANDR
    return RunZentileCtl(args, *ports, clock, std::cout, std::cerr, &system, OpenXRandrMonitors, &confirm,
                         &files);
#else
    return RunZentileCtl(args, *ports, clock, std::cout, std::cerr, &system, {}, &confirm, &files);
#endif
}
