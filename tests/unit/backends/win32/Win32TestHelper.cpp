// Stand-in program for the Windows backend tests (see CMakeLists.txt).
#include <windows.h>

#include <string>

#include "backends/win32/Win32InstanceMutex.h"

int wmain(int argc, wchar_t** argv)
{
    if (argc == 1) {
        // Started as a program by the launcher: the marker goes into the
        // working folder, so the test also sees which folder that was.
        HANDLE file = CreateFileW(L"started.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return 1;
        DWORD written = 0;
        WriteFile(file, "started", 7, &written, nullptr);
        CloseHandle(file);
        return 0;
    }
    if (argc == 3 && std::wstring(argv[1]) == L"hold") {
        const std::wstring name = argv[2];
        std::string narrow;
        for (wchar_t c : name)
            narrow += char(c);  // the tests use ASCII names
        Win32InstanceMutex instance;
        const InstanceClaim claim = instance.Claim(narrow);
        HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, (L"Local\\" + name + L"-ready").c_str());
        HANDLE release = CreateEventW(nullptr, TRUE, FALSE, (L"Local\\" + name + L"-release").c_str());
        if (!ready || !release)
            return 3;
        SetEvent(ready);
        WaitForSingleObject(release, 30000);
        return claim == InstanceClaim::Acquired ? 0 : 2;
    }
    return 4;
}
