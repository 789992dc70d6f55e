/*
 * Gives the launcher the program's folder, a file-exists test, a way to open a file through the
 * shell, and whether Windows itself is 64-bit. Paths are put in native form before each system
 * call. The program folder is cut from the path Win32FileSystem reports.
 */
#include "backends/win32/Win32LauncherSystem.h"

#include <windows.h>
// shellapi.h needs windows.h first.
#include <shellapi.h>

#include "backends/win32/Win32FileSystem.h"
#include "backends/win32/Win32Text.h"

std::wstring Win32LauncherSystem::ProgramFolder()
{
    const std::wstring program = Win32FileSystem().ProgramPath();
    // The folder is everything before the last '/'; a path without one gives an empty folder.
    const size_t slash = program.find_last_of(L'/');
    return slash == std::wstring::npos ? std::wstring() : program.substr(0, slash);
}

bool Win32LauncherSystem::FileExists(const std::wstring& path)
{
    // GetFileAttributesW takes the path literally; '*', '?' and the DOS
    // wildcards are refused first because no file name can hold them.
    if (path.empty() || path.find_first_of(L"*?<>\"") != std::wstring::npos)
        return false;
    return GetFileAttributesW(win32text::NativePath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool Win32LauncherSystem::StartProgram(const std::wstring& path)
{
    const std::wstring native = win32text::NativePath(path);
    const size_t slash = native.find_last_of(L'\\');
    // The file's own folder becomes the started program's working directory, e.g. C:\Apps\tool.exe
    // starts in C:\Apps. A bare name gets no directory.
    const std::wstring folder = slash == std::wstring::npos ? std::wstring() : native.substr(0, slash);
    const HINSTANCE result = ShellExecuteW(nullptr, L"open", native.c_str(), nullptr,
                                           folder.empty() ? nullptr : folder.c_str(), SW_SHOWNORMAL);
    // Values up to 32 are error codes.
    return reinterpret_cast<INT_PTR>(result) > 32;
}

bool Win32LauncherSystem::IsOperatingSystem64Bit()
{
#if defined(_WIN64)
    return true;  // a 64-bit program runs only on a 64-bit system
#else
    using IsWow64Process2Fn = BOOL(WINAPI*)(HANDLE, USHORT*, USHORT*);
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    if (kernel) {
        // IsWow64Process2 is looked up at run time because older systems lack it. It reports the
        // native machine directly, even when the process runs emulated.
        const auto isWow64Process2 = reinterpret_cast<IsWow64Process2Fn>(
            reinterpret_cast<void*>(GetProcAddress(kernel, "IsWow64Process2")));
        USHORT processMachine = 0;
        USHORT nativeMachine = 0;
        if (isWow64Process2 && isWow64Process2(GetCurrentProcess(), &processMachine, &nativeMachine)) {
            switch (nativeMachine) {
                case IMAGE_FILE_MACHINE_AMD64:
                case IMAGE_FILE_MACHINE_ARM64:
                case IMAGE_FILE_MACHINE_IA64:
                    return true;
                default:
                    return false;
            }
        }
    }
    // Without IsWow64Process2, a 32-bit process running under WOW64 means a 64-bit system;
    // otherwise the native processor architecture decides.
    BOOL wow64 = FALSE;
    if (IsWow64Process(GetCurrentProcess(), &wow64) && wow64)
        return true;
    SYSTEM_INFO info{};
    GetNativeSystemInfo(&info);
    return info.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64 ||
           info.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_ARM64 ||
           info.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_IA64;
#endif
}
