#pragma once
#include <string>

#include "platform/LauncherSystem.h"

// The launcher's system calls on POSIX. Programs are started with posix_spawn
// of the fixed path (no shell, no arguments) in a session of their own; a
// file that is not executable is handed to xdg-open as its one argument. Each
// started process is reaped by a small thread of its own, so none is left as
// a zombie and the launcher never waits for one. The operating system's
// bitness is that of the running kernel's machine (uname).
class PosixLauncherSystem : public LauncherSystem {
public:
    std::wstring ProgramFolder() override;
    bool FileExists(const std::wstring& path) override;
    bool StartProgram(const std::wstring& path) override;
    bool IsOperatingSystem64Bit() override;
};

// True when a kernel machine name (uname -m) names a 64-bit architecture:
// x86_64, aarch64, ppc64, ppc64le, riscv64, s390x, ...
bool IsMachine64Bit(const std::string& machine);
