// The launcher's system calls on POSIX: the bitness rule, the literal path
// test, and starting programs without a shell or arguments, reaped once they
// end, with other files going to xdg-open.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "backends/posix/PosixLauncherSystem.h"
#include "tests/support/ScratchFolder.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using Scratch = ztest::ScratchFolder;

void WriteFile(const fs::path& path, const std::string& text, bool executable)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
    chmod(path.c_str(), executable ? 0755 : 0644);
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

bool WaitFor(const std::function<bool()>& cond)
{
    for (int i = 0; i < 200; ++i) {
        if (cond())
            return true;
        std::this_thread::sleep_for(10ms);
    }
    return cond();
}

// Children of this process that have ended but were not reaped.
int ZombieChildren()
{
    int zombies = 0;
    DIR* proc = opendir("/proc");
    while (const dirent* entry = proc ? readdir(proc) : nullptr) {
        std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
        std::string line;
        if (!std::getline(stat, line))
            continue;
        // pid (comm) state ppid ...; comm may hold spaces.
        const size_t close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream rest(line.substr(close + 1));
        char state = 0;
        long ppid = 0;
        rest >> state >> ppid;
        if (ppid == long(getpid()) && state == 'Z')
            ++zombies;
    }
    if (proc)
        closedir(proc);
    return zombies;
}

}  // namespace

TEST(LauncherSystem, MachineNamesOf64BitSystems)
{
    for (const char* machine :
         {"x86_64", "aarch64", "ppc64", "ppc64le", "riscv64", "s390x", "mips64", "loongarch64", "sparc64"})
        EXPECT_TRUE(IsMachine64Bit(machine)) << machine;
    for (const char* machine : {"i686", "i386", "armv7l", "armv6l", "ppc", "s390", "mips", "riscv32", ""})
        EXPECT_FALSE(IsMachine64Bit(machine)) << machine;
}

TEST(LauncherSystem, PathsAreTakenLiterally)
{
    Scratch scratch;
    PosixLauncherSystem system;
    WriteFile(scratch.Path() / "Korvan[1]" / "setup.exe", "", false);
    WriteFile(scratch.Path() / "Korvan1" / "other.exe", "", false);
    EXPECT_TRUE(system.FileExists((scratch.Path() / "Korvan[1]" / "setup.exe").wstring()));
    EXPECT_TRUE(system.FileExists((scratch.Path() / "Korvan1").wstring())) << "a folder counts";
    EXPECT_FALSE(system.FileExists((scratch.Path() / "Korvan1" / "*.exe").wstring()));
    EXPECT_FALSE(system.FileExists((scratch.Path() / "Korvan?" / "setup.exe").wstring()));
    EXPECT_FALSE(system.FileExists(L""));
    // The program folder is the test program's own.
    EXPECT_EQ(fs::path(system.ProgramFolder()), fs::canonical("/proc/self/exe").parent_path());
}

TEST(LauncherSystem, ProgramsStartWithoutArgumentsAndAreReaped)
{
    Scratch scratch;
    PosixLauncherSystem system;
    const fs::path log = scratch.Path() / "log";
    // A folder name a shell would act on, had one been used.
    const fs::path program = scratch.Path() / "a b; touch pwned" / "setup.exe";
    WriteFile(program, "#!/bin/sh\necho \"started $#\" >> '" + log.string() + "'\n", true);

    ASSERT_TRUE(system.StartProgram(program.wstring()));
    ASSERT_TRUE(system.StartProgram(program.wstring()));
    ASSERT_TRUE(WaitFor([&] { return ReadFile(log) == "started 0\nstarted 0\n"; })) << ReadFile(log);
    EXPECT_TRUE(WaitFor([] { return ZombieChildren() == 0; }));
    EXPECT_FALSE(fs::exists(scratch.Path() / "pwned"));
    EXPECT_FALSE(fs::exists("pwned"));
}

TEST(LauncherSystem, OtherFilesGoToXdgOpenAsItsOneArgument)
{
    Scratch scratch;
    PosixLauncherSystem system;
    const fs::path log = scratch.Path() / "log";
    const fs::path bin = scratch.Path() / "bin";
    WriteFile(bin / "xdg-open", "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> '" + log.string() + "'\n",
              true);
    const fs::path installer = scratch.Path() / "CP210x $(touch pwned)" / "CP210xVCPInstaller_x64.exe";
    WriteFile(installer, "MZ", false);

    const char* oldPath = std::getenv("PATH");
    const std::string saved = oldPath ? oldPath : "";
    setenv("PATH", (bin.string() + ":" + saved).c_str(), 1);
    const bool started = system.StartProgram(installer.wstring());
    setenv("PATH", saved.c_str(), 1);

    ASSERT_TRUE(started);
    ASSERT_TRUE(WaitFor([&] { return !ReadFile(log).empty(); }));
    EXPECT_EQ(ReadFile(log), "1|" + installer.string() + "\n");
    EXPECT_TRUE(WaitFor([] { return ZombieChildren() == 0; }));
    EXPECT_FALSE(fs::exists(scratch.Path() / "pwned"));
}
