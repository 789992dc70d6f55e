// File-system seam of the skin framework on POSIX: program path from
// /proc/self/exe, folder listing with opendir, path test with lstat or a
// listing of the last component's folder. Only '*' and '?' are wildcards;
// brackets, backslashes and every other character stand for themselves, so a
// program folder such as "Zentile [1.05a]" works.
#include "backends/posix/PosixFileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <cwctype>
#include <string>
#include <vector>

#include "backends/shared/Utf8Text.h"
#include "backends/shared/WildcardMatch.h"

namespace {

bool HasWildcards(const std::wstring& text)
{
    // Decides whether PlatformPathMatches can test the path directly or must list the folder of
    // its last component.
    return text.find_first_of(L"*?") != std::wstring::npos;
}

wchar_t Fold(wchar_t c, bool foldCase)
{
    // towlower folds case by the current C locale; with foldCase false characters compare
    // unchanged.
    return foldCase ? static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c))) : c;
}

// Names compared with or without case.
bool NameMatches(const std::wstring& pattern, const std::wstring& name, bool foldCase)
{
    return WildcardMatch(pattern, name,
                         [foldCase](wchar_t a, wchar_t b) { return Fold(a, foldCase) == Fold(b, foldCase); });
}

std::wstring PlatformProgramPath()
{
    // readlink neither adds a terminator nor reports truncation, so a result that fills the buffer
    // may be cut short: the buffer doubles from 4096 until the link fits with room left over.
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        // When readlink fails, for example without /proc, the program path is empty.
        if (n < 0)
            return std::wstring();
        if (static_cast<size_t>(n) < buffer.size())
            return WideFromUtf8(std::string(buffer.data(), static_cast<size_t>(n)));
        buffer.resize(buffer.size() * 2);
    }
}

void PlatformListFolder(const std::wstring& folder, const std::wstring& pattern,
                        std::vector<PlatformFolderEntry>& entries)
{
    // An empty folder lists the current directory.
    const std::string dirPath = Utf8FromWide(folder.empty() ? std::wstring(L".") : folder);
    // As in a Windows file search, "*.*" also matches names without a dot.
    const std::wstring wanted = pattern == L"*.*" ? std::wstring(L"*") : pattern;

    DIR* dir = opendir(dirPath.c_str());
    if (!dir)
        return;
    const int dirFd = dirfd(dir);
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        // Listing matches without case, as a Windows search does; PlatformPathMatches compares
        // with case.
        if (!NameMatches(wanted, WideFromUtf8(name), true))
            continue;
        struct stat st {};
        // A flag of 0 follows symbolic links, so a link is listed as the folder or file it points
        // to.
        if (fstatat(dirFd, entry->d_name, &st, 0) != 0)
            continue;  // dangling link or vanished entry
        PlatformFolderEntry item;
        item.name = WideFromUtf8(name);
        item.isFolder = S_ISDIR(st.st_mode);
        item.isFile = S_ISREG(st.st_mode);
        // Sockets, pipes, devices and other entries that are neither folder nor regular file are
        // left out.
        if (item.isFolder || item.isFile)
            entries.push_back(std::move(item));
    }
    closedir(dir);
}

bool PlatformPathMatches(const std::wstring& path)
{
    if (path.empty())
        return false;
    // Wildcards count in the last component only; the folder part is literal.
    const size_t slash = path.find_last_of(L'/');
    // Example: "/a/b*.txt" gives last "b*.txt" and folder "/a"; "/x*" looks in "/"; "x*" looks in
    // ".".
    const std::wstring last = slash == std::wstring::npos ? path : path.substr(slash + 1);
    if (!HasWildcards(last)) {
        struct stat st {};
        // lstat does not follow a final symbolic link, so a dangling link still counts as present.
        return lstat(Utf8FromWide(path).c_str(), &st) == 0;
    }
    const std::wstring folder = slash == std::wstring::npos ? std::wstring(L".")
                                : slash == 0                ? std::wstring(L"/")
                                                            : path.substr(0, slash);
    DIR* dir = opendir(Utf8FromWide(folder).c_str());
    if (!dir)
        return false;
    bool any = false;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != ".." && NameMatches(last, WideFromUtf8(name), false)) {
            any = true;
            break;
        }
    }
    closedir(dir);
    return any;
}

bool PlatformStampFile(const std::wstring& path, PlatformFileStamp& stamp)
{
    struct stat st {};
    // stat follows links; only a regular file gets a stamp.
    if (stat(Utf8FromWide(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    stamp.device = static_cast<unsigned long long>(st.st_dev);
    stamp.inode = static_cast<unsigned long long>(st.st_ino);
    stamp.size = static_cast<long long>(st.st_size);
    // Modification time in nanoseconds, so two changes within one second differ where the file
    // system keeps sub-second times.
    stamp.modifiedNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    return true;
}

unsigned long long PlatformFileByteSize(const std::wstring& path)
{
    // The size comes from seeking to the end; a file that cannot be opened and an empty file both
    // give 0.
    const int fd = open(Utf8FromWide(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    const off_t end = lseek(fd, 0, SEEK_END);
    close(fd);
    return end > 0 ? static_cast<unsigned long long>(end) : 0;
}

}  // namespace

// The public methods forward to the helpers in the anonymous namespace.
std::wstring PosixFileSystem::ProgramPath()
{
    return PlatformProgramPath();
}

void PosixFileSystem::ListFolder(const std::wstring& folder, const std::wstring& pattern,
                                 std::vector<PlatformFolderEntry>& entries)
{
    PlatformListFolder(folder, pattern, entries);
}

bool PosixFileSystem::PathMatches(const std::wstring& path)
{
    return PlatformPathMatches(path);
}

bool PosixFileSystem::StampFile(const std::wstring& path, PlatformFileStamp& stamp)
{
    return PlatformStampFile(path, stamp);
}

unsigned long long PosixFileSystem::FileByteSize(const std::wstring& path)
{
    return PlatformFileByteSize(path);
}

bool PosixFileSystem::ReadWholeFile(const std::wstring& path, std::string& bytes, std::string& reason)
{
    const int fd = open(Utf8FromWide(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    struct stat info {};
    // A directory can be opened for reading, so it is refused here with EISDIR's text; when fstat
    // itself fails, reading goes ahead.
    if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        close(fd);
        reason = std::strerror(EISDIR);
        return false;
    }
    // bytes is cleared only once the file is open, so a failed open leaves it unchanged; a failed
    // read leaves what was read before the error.
    bytes.clear();
    char block[65536];
    for (;;) {
        // Reads 64 KiB blocks until read returns 0 at the end of the file; EINTR retries the same
        // read.
        const ssize_t n = read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            reason = std::strerror(errno);
            close(fd);
            return false;
        }
        if (n == 0)
            break;
        bytes.append(block, size_t(n));
    }
    close(fd);
    return true;
}
