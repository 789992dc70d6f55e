// zentilectl on Windows: the arguments arrive as UTF-16 and go to the tool as
// UTF-8; its output is UTF-8, which the console shows as such once its code
// page says so and which pipes and files receive unchanged.
#include <windows.h>

#include <iostream>
#include <string>
#include <vector>

#include "backends/win32/Win32Clock.h"
#include "backends/win32/Win32SerialPort.h"
#include "backends/win32/Win32Text.h"
#include "tools/zentilectl/WindowsDoctorSystem.h"
#include "tools/zentilectl/ZentileCtl.h"

int wmain(int argc, wchar_t** argv)
{
    SetConsoleOutputCP(CP_UTF8);
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(Utf8FromWide(argv[i]));
    Win32SerialPortProvider ports;
    WindowsDoctorSystem system;
    const int status = RunZentileCtl(args, ports, Win32Clock::Instance(), std::cout, std::cerr, &system);
    std::cout.flush();
    std::cerr.flush();
    return status;
}
