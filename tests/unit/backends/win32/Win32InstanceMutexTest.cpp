// The single-instance claim: held for the life of the claiming process, found
// held by a second claim in the same process or another one, and free again
// once the holder has ended, even when it was killed.
#include <gtest/gtest.h>

#include <windows.h>

#include <random>
#include <string>

#include "backends/win32/Win32InstanceMutex.h"
#include "tests/unit/backends/win32/Win32TestSupport.h"

namespace {

std::string UniqueName()
{
    std::random_device seed;
    return "ZentileTest" + std::to_string(seed()) + std::to_string(seed());
}

// The helper program holding a claim until released or killed.
class Holder {
public:
    explicit Holder(const std::string& name)
    {
        const std::wstring wide(name.begin(), name.end());
        ready_ = CreateEventW(nullptr, TRUE, FALSE, (L"Local\\" + wide + L"-ready").c_str());
        release_ = CreateEventW(nullptr, TRUE, FALSE, (L"Local\\" + wide + L"-release").c_str());
        std::wstring command = L"\"" + win32test::HelperPath() + L"\" hold " + wide;
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        started_ = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                  &startup, &process_) != 0;
    }
    ~Holder()
    {
        if (started_) {
            TerminateProcess(process_.hProcess, 9);
            WaitForSingleObject(process_.hProcess, 10000);
            CloseHandle(process_.hProcess);
            CloseHandle(process_.hThread);
        }
        CloseHandle(ready_);
        CloseHandle(release_);
    }
    bool WaitReady() { return started_ && WaitForSingleObject(ready_, 20000) == WAIT_OBJECT_0; }
    // Ends the holder; true when it had acquired the claim.
    bool Release()
    {
        SetEvent(release_);
        DWORD code = 99;
        WaitForSingleObject(process_.hProcess, 20000);
        GetExitCodeProcess(process_.hProcess, &code);
        return code == 0;
    }
    void Kill()
    {
        TerminateProcess(process_.hProcess, 9);
        WaitForSingleObject(process_.hProcess, 20000);
    }

private:
    HANDLE ready_ = nullptr;
    HANDLE release_ = nullptr;
    PROCESS_INFORMATION process_{};
    bool started_ = false;
};

TEST(Win32InstanceMutex, SecondClaimInTheSameProcessFindsTheFirstHeld)
{
    const std::string name = UniqueName();
    Win32InstanceMutex instance;
    EXPECT_EQ(instance.Claim(name), InstanceClaim::Acquired);
    EXPECT_EQ(instance.Claim(name), InstanceClaim::HeldElsewhere);
    EXPECT_EQ(Win32InstanceMutex().Claim(name), InstanceClaim::HeldElsewhere);
    EXPECT_EQ(instance.Claim(UniqueName()), InstanceClaim::Acquired);
}

TEST(Win32InstanceMutex, ClaimOfAnotherProcessHoldsUntilItEnds)
{
    for (bool killed : {false, true}) {
        const std::string name = UniqueName();
        Holder holder(name);
        ASSERT_TRUE(holder.WaitReady());
        Win32InstanceMutex instance;
        EXPECT_EQ(instance.Claim(name), InstanceClaim::HeldElsewhere) << "killed " << killed;
        if (killed)
            holder.Kill();
        else
            EXPECT_TRUE(holder.Release());
        EXPECT_EQ(instance.Claim(name), InstanceClaim::Acquired) << "killed " << killed;
    }
}

TEST(Win32InstanceMutex, NameThatCannotBeAMutexIsUnavailable)
{
    // A backslash in a name of the Local namespace asks for a folder that
    // does not exist.
    EXPECT_EQ(Win32InstanceMutex().Claim("no\\such\\folder"), InstanceClaim::Unavailable);
}

}  // namespace
