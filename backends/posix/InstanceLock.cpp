#include "backends/posix/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>

namespace {

bool IsFolder(const char* path)
{
    struct stat info;
    return path && *path && stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::string InstanceLockPath(const std::string& name)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (IsFolder(runtime))
        return std::string(runtime) + "/" + name + ".lock";
    const char* temp = std::getenv("TMPDIR");
    const std::string folder = IsFolder(temp) ? temp : "/tmp";
    return folder + "/" + name + "-" + std::to_string(getuid()) + ".lock";
}

InstanceClaim PosixInstanceLock::Claim(const std::string& name)
{
    const std::string path = InstanceLockPath(name);
    // No symbolic links: in a shared temp folder the name is predictable.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return InstanceClaim::Unavailable;
    // A file planted by another user proves nothing about this user's copies.
    struct stat info;
    if (fstat(fd, &info) != 0 || info.st_uid != getuid() || !S_ISREG(info.st_mode)) {
        close(fd);
        return InstanceClaim::Unavailable;
    }
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        const bool held = errno == EWOULDBLOCK;
        close(fd);
        return held ? InstanceClaim::HeldElsewhere : InstanceClaim::Unavailable;
    }
    // Deliberately left open: the lock lives exactly as long as the process.
    return InstanceClaim::Acquired;
}
