/*
 * Win32 versions of the test file system calls. Paths arrive with forward slashes, and Native
 * turns them into backslashes before each Win32 call; ProgramPath turns its result the other way.
 * ListFolder collects the matches of a wildcard pattern and PathMatches tells whether a path or
 * pattern names anything. StampFile and FileByteSize read a file's identity, size and write time,
 * and they treat a folder like a missing file.
 */
#include "tests/support/TestWin32Files.h"

#include <windows.h>

namespace ztest {

namespace {

// Takes the path by value and returns the converted copy, so the caller's string is left as it
// was.
std::wstring Native(std::wstring path)
{
    for (wchar_t& c : path)
        if (c == L'/')
            c = L'\\';
    return path;
}

}  // namespace

std::wstring TestWin32Files::ProgramPath()
{
    // 32768 wide characters hold the longest path Windows allows, so the name is not cut short.
    std::wstring buffer(32768, L'\0');
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
    // n counts the characters written, without the terminator; a failed call returns 0 and leaves
    // an empty string.
    buffer.resize(n);
    for (wchar_t& c : buffer)
        if (c == L'\\')
            c = L'/';
    return buffer;
}

void TestWin32Files::ListFolder(const std::wstring& folder, const std::wstring& pattern,
                                std::vector<PlatformFolderEntry>& entries)
{
    std::wstring query = folder.empty() ? std::wstring(L".") : folder;
    if (query.back() != L'/' && query.back() != L'\\')
        query += L'/';
    query += pattern;
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(Native(query).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::wstring name = found.cFileName;
        // The search reports the . and .. entries; continue in a do-while still runs
        // FindNextFileW, so the listing goes on.
        if (name == L"." || name == L"..")
            continue;
        PlatformFolderEntry entry;
        entry.name = name;
        entry.isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        entry.isFile = !entry.isFolder;
        entries.push_back(entry);
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

bool TestWin32Files::PathMatches(const std::wstring& path)
{
    if (path.empty())
        return false;
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(Native(path).c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        FindClose(search);
        return true;
    }
    // A path the search finds nothing for may still exist, so its attributes decide.
    return GetFileAttributesW(Native(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool TestWin32Files::StampFile(const std::wstring& path, PlatformFileStamp& stamp)
{
    HANDLE file = CreateFileW(Native(path).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool ok =
        GetFileInformationByHandle(file, &info) && !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    CloseHandle(file);
    if (!ok)
        return false;
    stamp.device = info.dwVolumeSerialNumber;
    // The volume serial number and the 64-bit file index together name the file, as device and
    // inode do.
    stamp.inode = (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    stamp.size = static_cast<long long>((static_cast<unsigned long long>(info.nFileSizeHigh) << 32) |
                                        info.nFileSizeLow);
    // 100 ns units since 1601; the stamp only needs to differ between versions.
    stamp.modifiedNs =
        static_cast<long long>(((static_cast<unsigned long long>(info.ftLastWriteTime.dwHighDateTime) << 32) |
                                info.ftLastWriteTime.dwLowDateTime) *
                               100ull);
    return true;
}

unsigned long long TestWin32Files::FileByteSize(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(Native(path).c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return 0;
    return (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

}  // namespace ztest
