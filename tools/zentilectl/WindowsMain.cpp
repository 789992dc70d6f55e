// zentilectl on Windows: the arguments arrive as UTF-16 and go to the tool as
// UTF-8; its output is UTF-8, which the console shows as such once its code
// page says so and which pipes and files receive unchanged.
#include <windows.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "backends/win32/Win32AppendFile.h"
#include "backends/win32/Win32Clock.h"
#include "backends/win32/Win32FileSystem.h"
#include "backends/win32/Win32SerialPort.h"
#include "backends/win32/Win32Text.h"
#include "device/WireTrace.h"
#include "tools/zentilectl/CtlTrace.h"
#include "tools/zentilectl/WindowsDoctorSystem.h"
#include "tools/zentilectl/ZentileCtl.h"

int wmain(int argc, wchar_t** argv)
{
    SetConsoleOutputCP(CP_UTF8);
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(Utf8FromWide(argv[i]));
    std::string trace, problem;
    if (!TakeTraceOption(args, trace, problem)) {
        std::cerr << "zentilectl: " << problem << "\n" << ZentileCtlUsage("");
        return 2;
    }
    if (const wchar_t* fromEnvironment = _wgetenv(L"ZENTILE_TRACE"); trace.empty() && fromEnvironment)
        trace = Utf8FromWide(fromEnvironment);
    Clock& clock = Win32Clock::Instance();
    std::string warning;
    std::unique_ptr<SerialPortProvider> ports = TraceWirePorts(std::make_unique<Win32SerialPortProvider>(),
                                                               trace, clock, OpenWin32AppendFile, warning);
    if (!warning.empty())
        std::cerr << "zentilectl: " << warning << "\n";
    WindowsDoctorSystem system;
    Win32FileSystem files;
    const int status = RunZentileCtl(args, *ports, clock, std::cout, std::cerr, &system, {}, nullptr, &files);
    std::cout.flush();
    std::cerr.flush();
    return status;
}
