#include "backends/win32/Win32FileSystem.h"

#include <windows.h>

#include <string>
#include <vector>

#include "backends/shared/WildcardMatch.h"
#include "backends/win32/Win32Text.h"

namespace {

bool HasWildcards(const std::wstring& text)
{
    return text.find_first_of(L"*?") != std::wstring::npos;
}

// Characters that FindFirstFile would take as DOS wildcards; no file name
// holds them.
bool HasDosWildcards(const std::wstring& text)
{
    return text.find_first_of(L"<>\"") != std::wstring::npos;
}

bool SameLetter(wchar_t a, wchar_t b)
{
    return a == b || CompareStringOrdinal(&a, 1, &b, 1, TRUE) == CSTR_EQUAL;
}

// Calls visit(findData) for every entry of folder except "." and "..";
// visit returns false to stop. False when the folder cannot be listed.
template <typename Visit>
bool ForEachEntry(const std::wstring& nativeFolder, Visit visit)
{
    std::wstring search = nativeFolder;
    if (!search.empty() && search.back() != L'\\')
        search += L'\\';
    search += L'*';
    WIN32_FIND_DATAW data{};
    HANDLE find = FindFirstFileExW(search.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                   FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    do {
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..")
            continue;
        if (!visit(data))
            break;
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return true;
}

// A file opened for its attributes only, sharing everything, so that a file
// another program writes can still be looked at. Folders do not open.
HANDLE OpenForInfo(const std::wstring& path, DWORD access)
{
    return CreateFileW(win32text::NativePath(path).c_str(), access,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

bool Win32FileSystem::NameMatches(const std::wstring& pattern, const std::wstring& name)
{
    return WildcardMatch(pattern, name, SameLetter);
}

std::wstring Win32FileSystem::ProgramPath()
{
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
        if (n == 0)
            return std::wstring();
        // A full buffer means the path was cut short: try again with more room.
        if (n < buffer.size())
            return win32text::CorePath(std::wstring(buffer.data(), n));
        if (buffer.size() >= 32768 * 2)
            return std::wstring();
        buffer.resize(buffer.size() * 2);
    }
}

void Win32FileSystem::ListFolder(const std::wstring& folder, const std::wstring& pattern,
                                 std::vector<PlatformFolderEntry>& entries)
{
    if (HasWildcards(folder) || HasDosWildcards(folder) || HasDosWildcards(pattern))
        return;
    // "*.*" matches every name, with or without a dot, as in a Windows search.
    const std::wstring wanted = pattern == L"*.*" ? std::wstring(L"*") : pattern;
    ForEachEntry(win32text::NativePath(folder.empty() ? std::wstring(L".") : folder),
                 [&](const WIN32_FIND_DATAW& data) {
                     if (!NameMatches(wanted, data.cFileName))
                         return true;
                     PlatformFolderEntry item;
                     item.name = data.cFileName;
                     item.isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
                     // A file is listed only with its archive attribute set.
                     item.isFile = !item.isFolder && (data.dwFileAttributes & FILE_ATTRIBUTE_ARCHIVE) != 0;
                     if (item.isFolder || item.isFile)
                         entries.push_back(std::move(item));
                     return true;
                 });
}

bool Win32FileSystem::PathMatches(const std::wstring& path)
{
    if (path.empty() || HasDosWildcards(path))
        return false;
    const std::wstring native = win32text::NativePath(path);
    const size_t slash = native.find_last_of(L'\\');
    const std::wstring last = slash == std::wstring::npos ? native : native.substr(slash + 1);
    const std::wstring folder =
        slash == std::wstring::npos ? std::wstring(L".") : native.substr(0, slash + 1);
    if (HasWildcards(folder))
        return false;  // wildcards count in the last part only; no folder name holds them
    if (!HasWildcards(last))
        return GetFileAttributesW(native.c_str()) != INVALID_FILE_ATTRIBUTES;
    bool any = false;
    ForEachEntry(folder, [&](const WIN32_FIND_DATAW& data) {
        any = NameMatches(last, data.cFileName);
        return !any;
    });
    return any;
}

bool Win32FileSystem::StampFile(const std::wstring& path, PlatformFileStamp& stamp)
{
    if (HasWildcards(path) || HasDosWildcards(path))
        return false;
    // The painter stamps the window's background on every frame, so the stamp
    // comes from the attributes the file system keeps with the name, without
    // opening the file (an open costs about a millisecond under Wine, the
    // attributes a hundredth of that). Windows gives a file's index only
    // through an open handle; the creation time stands in for it: a file
    // moved or copied over this one brings its own.
    WIN32_FILE_ATTRIBUTE_DATA info{};
    if (!GetFileAttributesExW(win32text::NativePath(path).c_str(), GetFileExInfoStandard, &info))
        return false;
    if (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE))
        return false;
    const auto ticks = [](const FILETIME& t) {
        return static_cast<long long>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) |
                                      t.dwLowDateTime);
    };
    // FILETIME counts 100 ns steps since 1601; in nanoseconds that overflows
    // 64 bits, so the count starts at 1970 as on POSIX.
    constexpr long long kTicks1601To1970 = 116444736000000000LL;
    stamp.device = 0;
    stamp.inode = static_cast<unsigned long long>(ticks(info.ftCreationTime));
    stamp.size = static_cast<long long>((static_cast<unsigned long long>(info.nFileSizeHigh) << 32) |
                                        info.nFileSizeLow);
    stamp.modifiedNs = (ticks(info.ftLastWriteTime) - kTicks1601To1970) * 100;
    return true;
}

bool Win32FileSystem::ReadWholeFile(const std::wstring& path, std::string& bytes, std::string& reason)
{
    HANDLE file = OpenForInfo(path, GENERIC_READ);
    if (file == INVALID_HANDLE_VALUE) {
        reason = win32text::ErrorText(GetLastError());
        return false;
    }
    bytes.clear();
    char block[65536];
    for (;;) {
        DWORD n = 0;
        if (!::ReadFile(file, block, sizeof block, &n, nullptr)) {
            reason = win32text::ErrorText(GetLastError());
            CloseHandle(file);
            return false;
        }
        if (n == 0)
            break;
        bytes.append(block, n);
    }
    CloseHandle(file);
    return true;
}

unsigned long long Win32FileSystem::FileByteSize(const std::wstring& path)
{
    if (HasWildcards(path) || HasDosWildcards(path))
        return 0;
    HANDLE file = OpenForInfo(path, GENERIC_READ);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    LARGE_INTEGER size{};
    const bool ok = GetFileSizeEx(file, &size) != 0;
    CloseHandle(file);
    return ok && size.QuadPart > 0 ? static_cast<unsigned long long>(size.QuadPart) : 0;
}
