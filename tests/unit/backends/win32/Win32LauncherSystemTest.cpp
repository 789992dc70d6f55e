// The launcher's calls on Windows: program folder, the literal file test,
// starting a program (in its own folder, without waiting) and the bitness
// answer.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "backends/win32/Win32LauncherSystem.h"
#include "tests/unit/backends/win32/Win32TestSupport.h"

namespace {

using namespace std::chrono_literals;
using win32test::Scratch;

TEST(Win32LauncherSystem, ProgramFolderHasNoTrailingSeparator)
{
    const std::wstring folder = Win32LauncherSystem().ProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_NE(folder.back(), L'/');
    EXPECT_EQ(folder.find(L'\\'), std::wstring::npos);
    EXPECT_NE(GetFileAttributesW((folder + L"/win32_unit_tests.exe").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(Win32LauncherSystem, FileExistsTakesThePathLiterally)
{
    Scratch dir(L"Korvan [setup] disk");
    dir.Write(L"setup.exe", "x");
    std::filesystem::create_directories(dir.Path() / L"CP210x");
    Win32LauncherSystem system;
    EXPECT_TRUE(system.FileExists(dir.Core(L"setup.exe")));
    EXPECT_TRUE(system.FileExists(dir.Core(L"CP210x")));
    EXPECT_FALSE(system.FileExists(dir.Core(L"missing.exe")));
    for (const wchar_t* wild :
         {L"*.exe", L"setup.?xe", L"setup.exe<", L"setu<", L"setup\".exe", L"s>tup.exe"})
        EXPECT_FALSE(system.FileExists(dir.Core(wild))) << wild;
}

TEST(Win32LauncherSystem, StartsAProgramInItsOwnFolderWithoutWaiting)
{
    Scratch dir(L"Korvan [setup] disk");
    const std::filesystem::path program = dir.Path() / L"stand-in.exe";
    ASSERT_TRUE(CopyFileW(win32test::HelperPath().c_str(), program.wstring().c_str(), FALSE));
    Win32LauncherSystem system;
    ASSERT_TRUE(system.StartProgram(dir.Core(L"stand-in.exe")));
    const auto marker = dir.Path() / L"started.txt";
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!std::filesystem::exists(marker) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(std::filesystem::exists(marker));
    // Let the stand-in end before the folder goes.
    for (int i = 0; i < 100 && !DeleteFileW(program.wstring().c_str()); ++i)
        std::this_thread::sleep_for(50ms);
}

TEST(Win32LauncherSystem, MissingProgramIsNotStarted)
{
    Scratch dir;
    EXPECT_FALSE(Win32LauncherSystem().StartProgram(dir.Core(L"missing.exe")));
}

TEST(Win32LauncherSystem, ThisSystemIs64Bit)
{
    // The tests are 64-bit programs, which run only on a 64-bit system.
    EXPECT_TRUE(Win32LauncherSystem().IsOperatingSystem64Bit());
}

}  // namespace
