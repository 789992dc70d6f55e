// ZentileAlign for Windows: the alignment pattern on the layered-window host
// with GDI+, overlapped serial ports and the monitors EnumDisplayMonitors
// lists. A window program that prints its refusals and failures on the
// console it was started from.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "ZentileVersion.h"
#include "align/AlignProgram.h"
#include "backends/shared/Utf8Text.h"
#include "backends/win32/Win32AppendFile.h"
#include "backends/win32/Win32Clock.h"
#include "backends/win32/Win32DrawingBackend.h"
#include "backends/win32/Win32FileSystem.h"
#include "backends/win32/Win32MonitorList.h"
#include "backends/win32/Win32ProgramStart.h"
#include "backends/win32/Win32SerialPort.h"
#include "backends/win32/Win32WindowHost.h"
#include "device/WireTrace.h"
#include "skin/UiHost.h"

int wmain(int argc, wchar_t** argv)
{
    win32start::UseParentConsole();
    win32start::SetUpCommonControls();

    // ZENTILE_TRACE=FILE appends a wire trace of every port to FILE.
    const wchar_t* trace = _wgetenv(L"ZENTILE_TRACE");
    std::string warning;
    std::unique_ptr<SerialPortProvider> ports =
        TraceWirePorts(std::make_unique<Win32SerialPortProvider>(), trace ? Utf8FromWide(trace) : "",
                       Win32Clock::Instance(), OpenWin32AppendFile, warning);
    if (!warning.empty())
        std::cerr << "ZentileAlign: " << warning << "\n";

    std::unique_ptr<DrawingBackend> drawing = CreateWin32DrawingBackend();
    Win32FileSystem files;
    Win32MonitorList monitors;
    AlignPlatform platform(*ports, Win32Clock::Instance(), std::cout, std::cerr);
    platform.version = kZentileVersion;
    platform.noDisplayHint = "the desktop's windows cannot be made";
    platform.createHost = [&]() -> std::unique_ptr<UiHost> {
        if (!drawing)
            return nullptr;
        std::unique_ptr<Win32WindowHost> host = Win32WindowHost::Create(*drawing, files);
        if (!host)
            return nullptr;
        return std::make_unique<UiHost>(std::unique_ptr<WindowHost>(std::move(host)));
    };
    platform.monitors = [&] { return monitors.List(); };

    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(Utf8FromWide(argv[i]));
    const int status = RunAlign(args, platform);
    std::cout.flush();
    std::cerr.flush();
    return status;
}
