// Stands in, in the Windows end-to-end tests, for the programs the launcher
// starts (setup, driver installers): it appends its own file name and the
// number of arguments it got to "<its own path>.ran", and ends.
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <string>

int wmain()
{
    wchar_t self[MAX_PATH * 4] = {};
    const DWORD length = GetModuleFileNameW(nullptr, self, DWORD(std::size(self)));
    if (length == 0 || length >= std::size(self))
        return 1;
    int argc = 0;
    if (wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc))
        LocalFree(argv);
    const std::wstring path(self, length);
    FILE* log = _wfopen((path + L".ran").c_str(), L"ab");
    if (!log)
        return 1;
    const size_t slash = path.find_last_of(L"\\/");
    const std::wstring name = path.substr(slash + 1);
    char line[MAX_PATH * 4] = {};
    WideCharToMultiByte(CP_UTF8, 0, name.c_str(), -1, line, int(sizeof line) - 16, nullptr, nullptr);
    std::fprintf(log, "%s %d\n", line, argc - 1);
    std::fclose(log);
    return 0;
}
