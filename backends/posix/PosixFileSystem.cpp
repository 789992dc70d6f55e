// File-system seam of the skin framework on POSIX: program path from
// /proc/self/exe, folder listing with opendir + fnmatch, path test with glob.
#include "backends/posix/PosixFileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <glob.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "backends/posix/PosixWideText.h"

namespace {

std::wstring PlatformProgramPath()
{
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0)
            return std::wstring();
        if (static_cast<size_t>(n) < buffer.size())
            return PosixUtf8ToWide(std::string(buffer.data(), static_cast<size_t>(n)));
        buffer.resize(buffer.size() * 2);
    }
}

void PlatformListFolder(const std::wstring& folder, const std::wstring& pattern,
                        std::vector<PlatformFolderEntry>& entries)
{
    const std::string dirPath = PosixWideToUtf8(folder.empty() ? std::wstring(L".") : folder);
    // As in a Windows file search, "*.*" also matches names without a dot.
    const std::string glob = pattern == L"*.*" ? std::string("*") : PosixWideToUtf8(pattern);

    DIR* dir = opendir(dirPath.c_str());
    if (!dir)
        return;
    const int dirFd = dirfd(dir);
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        if (fnmatch(glob.c_str(), name.c_str(), FNM_CASEFOLD) != 0)
            continue;
        struct stat st {};
        if (fstatat(dirFd, entry->d_name, &st, 0) != 0)
            continue;   // dangling link or vanished entry
        PlatformFolderEntry item;
        item.name = PosixUtf8ToWide(name);
        item.isFolder = S_ISDIR(st.st_mode);
        item.isFile = S_ISREG(st.st_mode);
        if (item.isFolder || item.isFile)
            entries.push_back(std::move(item));
    }
    closedir(dir);
}

bool PlatformPathMatches(const std::wstring& path)
{
    if (path.empty())
        return false;
    const std::string pattern = PosixWideToUtf8(path);
    glob_t found {};
    const int rc = glob(pattern.c_str(), GLOB_NOSORT, nullptr, &found);
    const bool any = rc == 0 && found.gl_pathc > 0;
    globfree(&found);
    return any;
}

bool PlatformStampFile(const std::wstring& path, PlatformFileStamp& stamp)
{
    struct stat st {};
    if (stat(PosixWideToUtf8(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    stamp.device = static_cast<unsigned long long>(st.st_dev);
    stamp.inode = static_cast<unsigned long long>(st.st_ino);
    stamp.size = static_cast<long long>(st.st_size);
    stamp.modifiedNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    return true;
}

unsigned long long PlatformFileByteSize(const std::wstring& path)
{
    const int fd = open(PosixWideToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    const off_t end = lseek(fd, 0, SEEK_END);
    close(fd);
    return end > 0 ? static_cast<unsigned long long>(end) : 0;
}

} // namespace

std::wstring PosixFileSystem::ProgramPath() { return PlatformProgramPath(); }

void PosixFileSystem::ListFolder(const std::wstring& folder, const std::wstring& pattern,
                                 std::vector<PlatformFolderEntry>& entries)
{
    PlatformListFolder(folder, pattern, entries);
}

bool PosixFileSystem::PathMatches(const std::wstring& path) { return PlatformPathMatches(path); }

bool PosixFileSystem::StampFile(const std::wstring& path, PlatformFileStamp& stamp)
{
    return PlatformStampFile(path, stamp);
}

unsigned long long PosixFileSystem::FileByteSize(const std::wstring& path)
{
    return PlatformFileByteSize(path);
}
