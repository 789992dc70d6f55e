#pragma once
#include <string>

#include "platform/LauncherSystem.h"

// The launcher's system calls on Windows. Paths come and go in the core's
// form ('/' separators). Programs are started through ShellExecuteW ("open",
// no arguments, their own folder as working folder), which also hands any
// other file to its registered opener; nothing is waited for. The operating
// system's bitness comes from IsWow64Process2 where Windows has it (looked up
// at run time), else IsWow64Process and the native system information.
class Win32LauncherSystem : public LauncherSystem {
public:
    std::wstring ProgramFolder() override;
    bool FileExists(const std::wstring& path) override;
    bool StartProgram(const std::wstring& path) override;
    bool IsOperatingSystem64Bit() override;
};
