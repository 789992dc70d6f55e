// The per-user single-instance claim: where its lock file lives, that a second
// process finds it held, and that the claim dies with its process, even a
// killed one. Claims are made in child processes so that each holder's life
// is under the test's control.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "backends/posix/InstanceLock.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own folder under the system temp folder, named with a random_device value so
// that separate runs do not share it. The destructor removes the folder with all its contents and
// ignores errors, so it never throws.
class ScratchFolder {
public:
    ScratchFolder()
    {
        std::random_device seed;
        path_ = fs::temp_directory_path() / ("zt_lock_" + std::to_string(seed()));
        fs::create_directories(path_);
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    std::string Path() const { return path_.string(); }

private:
    fs::path path_;
};

// Sets or unsets an environment variable for one scope.
class ScopedEnv {
public:
    // The old value, if any, is kept so the destructor can put it back. A null value unsets the
    // variable rather than setting it empty.
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old, hadOld_ = true;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (hadOld_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::string old_;
    bool hadOld_ = false;
};

// The claim a fresh process gets.
InstanceClaim ClaimInChild(const std::string& name)
{
    // Each claim is made in a new process so that the test process never holds one itself. The
    // child's exit status carries the InstanceClaim value, and a child that did not exit normally
    // reads as Unavailable.
    const pid_t pid = fork();
    if (pid == 0)
        _exit(int(PosixInstanceLock().Claim(name)));
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? InstanceClaim(WEXITSTATUS(status)) : InstanceClaim::Unavailable;
}

// A process that claims the name and then waits to be killed.
class Holder {
public:
    // The child claims, reports the result through the pipe, and then pauses until killed, so its
    // claim stays held. The parent blocks on the read, so Claim() is known before the constructor
    // returns. If the pipe fails, pid_ stays -1 and the claim reads Unavailable.
    explicit Holder(const std::string& name)
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const char claim = char(PosixInstanceLock().Claim(name));
            if (write(fds[1], &claim, 1) != 1)
                _exit(1);
            for (;;)
                pause();
        }
        close(fds[1]);
        char claim = char(InstanceClaim::Unavailable);
        if (read(fds[0], &claim, 1) == 1)
            claim_ = InstanceClaim(claim);
        close(fds[0]);
    }
    ~Holder() { Kill(); }
    // SIGKILL leaves the holder no chance to clean up. waitpid reaps it so it is surely gone
    // before the next claim, and resetting pid_ keeps the destructor from killing twice.
    void Kill()
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }
    InstanceClaim Claim() const { return claim_; }

private:
    pid_t pid_ = -1;
    InstanceClaim claim_ = InstanceClaim::Unavailable;
};

}  // namespace

// The lock file is <name>.lock in XDG_RUNTIME_DIR when that names an existing folder. Otherwise it
// is <name>-<uid>.lock in TMPDIR, or in /tmp when TMPDIR is unset or missing. An empty runtime
// value counts as unset.
TEST(InstanceLock, LockFileIsInTheRuntimeFolderElseInTheTempFolderWithTheUserId)
{
    ScratchFolder runtimeFolder, tempFolder;
    const std::string runtime = runtimeFolder.Path(), temp = tempFolder.Path();
    const std::string uid = std::to_string(getuid());
    const std::string missing = runtime + "/gone";
    struct Case {
        const char* name;
        const char* runtime;
        const char* tmpdir;
        std::string expected;
    } cases[] = {
        {"runtime folder", runtime.c_str(), temp.c_str(), runtime + "/CZentileMasterApp.lock"},
        {"no runtime folder", nullptr, temp.c_str(), temp + "/CZentileMasterApp-" + uid + ".lock"},
        {"runtime folder missing", missing.c_str(), temp.c_str(),
         temp + "/CZentileMasterApp-" + uid + ".lock"},
        {"empty runtime, no temp", "", nullptr, "/tmp/CZentileMasterApp-" + uid + ".lock"},
        {"temp folder missing", nullptr, missing.c_str(), "/tmp/CZentileMasterApp-" + uid + ".lock"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both variables are put back at the end of each case, so the cases do not leak into one
        // another.
        ScopedEnv r("XDG_RUNTIME_DIR", c.runtime), t("TMPDIR", c.tmpdir);
        EXPECT_EQ(InstanceLockPath("CZentileMasterApp"), c.expected);
    }
}

TEST(InstanceLock, SecondProcessFindsTheClaimHeldUntilTheHolderDiesEvenKilled)
{
    ScratchFolder runtime;
    ScopedEnv r("XDG_RUNTIME_DIR", runtime.Path().c_str());
    const std::string name = "ZtLockTest";

    {
        Holder first(name);
        ASSERT_EQ(first.Claim(), InstanceClaim::Acquired);
        EXPECT_TRUE(fs::exists(runtime.Path() + "/" + name + ".lock"));
        // A second process finds the claim held. Asking again gives the same answer, so a refused
        // claim does not disturb the holder's.
        EXPECT_EQ(ClaimInChild(name), InstanceClaim::HeldElsewhere);
        EXPECT_EQ(ClaimInChild(name), InstanceClaim::HeldElsewhere) << "a failed claim frees nothing";
        EXPECT_EQ(ClaimInChild("ZtLockTestOther"), InstanceClaim::Acquired) << "names are separate";
        first.Kill();  // a crash: nothing is cleaned up, the file stays
        EXPECT_TRUE(fs::exists(runtime.Path() + "/" + name + ".lock"));
        // The file left by the killed holder does not block a new claim: the claim lasts as long
        // as its process, not the file.
        EXPECT_EQ(ClaimInChild(name), InstanceClaim::Acquired);
    }

    // Within one process a second claim is a claim of its own, and fails.
    EXPECT_EQ(ClaimInChild(name), InstanceClaim::Acquired);
    // In one child, the first claim succeeds and a second lock object in the same process is
    // refused. The child exits 0 only if both hold.
    const pid_t pid = fork();
    if (pid == 0) {
        const bool ok = PosixInstanceLock().Claim(name) == InstanceClaim::Acquired &&
                        PosixInstanceLock().Claim(name) == InstanceClaim::HeldElsewhere;
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A symlink planted where the lock file goes makes the claim Unavailable rather than
// HeldElsewhere, and the link's target is never created. The application test shows that an
// Unavailable claim still lets the program run.
TEST(InstanceLock, PlantedLinkIsNotFollowedAndLeavesTheStartUnblocked)
{
    ScratchFolder runtime, elsewhere;
    ScopedEnv r("XDG_RUNTIME_DIR", runtime.Path().c_str());
    fs::create_symlink(elsewhere.Path() + "/target", runtime.Path() + "/Linked.lock");
    EXPECT_EQ(ClaimInChild("Linked"), InstanceClaim::Unavailable);
    EXPECT_FALSE(fs::exists(elsewhere.Path() + "/target"));
}
