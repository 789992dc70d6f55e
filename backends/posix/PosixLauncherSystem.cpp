#include "backends/posix/PosixLauncherSystem.h"

#include "backends/posix/PosixFileSystem.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <thread>

#include "backends/shared/Utf8Text.h"
#include "platform/FileSystem.h"

extern char** environ;

namespace {

// Waits for the started process on a thread of its own, so that it does not
// stay a zombie after it ends and the user-interface thread never blocks.
void ReapWhenDone(pid_t pid)
{
    std::thread([pid] {
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

bool Spawn(const char* file, char* const argv[], bool searchPath)
{
    posix_spawnattr_t attr;
    if (posix_spawnattr_init(&attr) != 0)
        return false;
    // The started program gets default signal handling and an empty signal
    // mask, and a session of its own: it outlives the launcher and its
    // terminal.
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
#ifdef POSIX_SPAWN_SETSID
    flags |= POSIX_SPAWN_SETSID;
#endif
    posix_spawnattr_setflags(&attr, flags);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);

    pid_t pid = -1;
    const int rc = searchPath ? posix_spawnp(&pid, file, nullptr, &attr, argv, environ)
                              : posix_spawn(&pid, file, nullptr, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    if (rc != 0)
        return false;
    ReapWhenDone(pid);
    return true;
}

}  // namespace

std::wstring PosixLauncherSystem::ProgramFolder()
{
    const std::wstring program = PosixFileSystem().ProgramPath();
    const size_t slash = program.rfind(L'/');
    return slash == std::wstring::npos ? std::wstring() : program.substr(0, slash);
}

bool PosixLauncherSystem::FileExists(const std::wstring& path)
{
    struct stat info;
    return !path.empty() && stat(Utf8FromWide(path).c_str(), &info) == 0;
}

bool PosixLauncherSystem::StartProgram(const std::wstring& path)
{
    std::string file = Utf8FromWide(path);
    struct stat info;
    const bool program =
        stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(file.c_str(), X_OK) == 0;
    if (program) {
        char* argv[] = {file.data(), nullptr};
        return Spawn(file.c_str(), argv, false);
    }
    std::string opener = "xdg-open";
    char* argv[] = {opener.data(), file.data(), nullptr};
    return Spawn(opener.c_str(), argv, true);
}

bool PosixLauncherSystem::IsOperatingSystem64Bit()
{
    utsname names{};
    return uname(&names) == 0 && IsMachine64Bit(names.machine);
}

bool IsMachine64Bit(const std::string& machine)
{
    // Most 64-bit machine names end in "64" (x86_64, aarch64, ppc64,
    // riscv64, mips64, sparc64, loongarch64, ia64); the others are listed.
    static constexpr std::array<const char*, 4> kOthers = {"ppc64le", "s390x", "alpha", "aarch64_be"};
    if (machine.size() >= 2 && machine.compare(machine.size() - 2, 2, "64") == 0)
        return true;
    for (const char* name : kOthers)
        if (machine == name)
            return true;
    return false;
}
