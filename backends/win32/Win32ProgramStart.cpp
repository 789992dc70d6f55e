/*
 * Start-up helpers for a Windows window program: refusing command-line arguments with a message
 * box, registering the standard common-control classes, showing fatal errors, and pointing stdout
 * and stderr at a parent console.
 */
#include "backends/win32/Win32ProgramStart.h"

#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

namespace win32start {

int CheckNoArguments(const wchar_t* program)
{
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    // The first argument is copied before LocalFree, because argv's strings live in that block.
    const std::wstring first = argv && argc > 1 ? argv[1] : L"";
    if (argv)
        LocalFree(argv);
    // argv[0] is the program itself, so an argc of 1 or less means no arguments.
    if (argc <= 1)
        return -1;
    const std::wstring usage = std::wstring(program) + L" takes no arguments.";
    // Help counts only as the sole argument: "--help x" exits with 2.
    const bool help = argc == 2 && (first == L"--help" || first == L"/?");
    const std::wstring text = help ? usage : L"Unexpected argument '" + first + L"'. " + usage;
    MessageBoxW(nullptr, text.c_str(), program, MB_OK | (help ? MB_ICONINFORMATION : MB_ICONERROR));
    return help ? 0 : 2;
}

void SetUpCommonControls()
{
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
}

void ReportError(const wchar_t* program, const std::wstring& text)
{
    MessageBoxW(nullptr, text.c_str(), program, MB_OK | MB_ICONERROR);
}

void UseParentConsole()
{
    // Output already redirected (to a file or a pipe) stays where it goes.
    if (GetStdHandle(STD_ERROR_HANDLE) || !AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    FILE* ignored = nullptr;
    // CONOUT$ names the attached console's output, so both streams print there.
    freopen_s(&ignored, "CONOUT$", "w", stdout);
    freopen_s(&ignored, "CONOUT$", "w", stderr);
}

}  // namespace win32start
