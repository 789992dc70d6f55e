#pragma once
#include <string>

// What the launcher asks of the operating system besides its window: where it
// runs from, whether a file is there, starting a program beside it, and
// whether the operating system is a 64-bit one. One implementation per
// platform; the tests use a fake.
class LauncherSystem {
public:
    virtual ~LauncherSystem() = default;

    // Folder of the running program, without a trailing separator.
    virtual std::wstring ProgramFolder() = 0;
    // True when a file or folder exists at exactly this path. The path is
    // taken literally: characters such as '*' or '[' in a folder name match
    // only themselves.
    virtual bool FileExists(const std::wstring& path) = 0;
    // Opens the file the way the desktop does: a program is started with no
    // arguments and without a shell, anything else goes to the desktop's
    // opener. Returns at once, without waiting for the program; false when
    // nothing could be started.
    virtual bool StartProgram(const std::wstring& path) = 0;
    // True on a 64-bit operating system, whatever the bitness of this program.
    virtual bool IsOperatingSystem64Bit() = 0;
};
