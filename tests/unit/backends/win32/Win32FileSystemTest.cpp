// The Windows file system seam: listings where only '*' and '?' are wildcards
// and only files with the archive attribute count, literal folder names with
// brackets and spaces, the path test, stamps and sizes.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "backends/win32/Win32FileSystem.h"
#include "tests/unit/backends/win32/Win32TestSupport.h"

namespace {

using win32test::Scratch;

struct Listing {
    std::vector<std::wstring> files, folders;
};

Listing List(FileSystem& fs, const std::wstring& folder, const std::wstring& pattern)
{
    std::vector<PlatformFolderEntry> entries;
    fs.ListFolder(folder, pattern, entries);
    Listing out;
    for (const auto& e : entries) {
        EXPECT_FALSE(e.isFile && e.isFolder) << e.name;
        (e.isFolder ? out.folders : out.files).push_back(e.name);
    }
    std::sort(out.files.begin(), out.files.end());
    std::sort(out.folders.begin(), out.folders.end());
    return out;
}

void SetArchive(const Scratch& dir, const std::wstring& name, bool on)
{
    const std::wstring path = (dir.Path() / name).wstring();
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), on ? FILE_ATTRIBUTE_ARCHIVE : FILE_ATTRIBUTE_NORMAL));
}

// A skin-like folder whose own name holds brackets and spaces.
class Win32FileSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const wchar_t* name : {L"a.qmg", L"b.qmg", L"UPPER.QMG", L"noext", L"longname.qmgx", L"[x].qmg"})
            dir.Write(name, "data");
        std::filesystem::create_directories(dir.Path() / L"sub");
        std::filesystem::create_directories(dir.Path() / L"sub.qmg");
        for (const wchar_t* name : {L"a.qmg", L"UPPER.QMG", L"noext", L"longname.qmgx", L"[x].qmg"})
            SetArchive(dir, name, true);
        SetArchive(dir, L"b.qmg", false);
        // Wine reports the archive attribute on every regular file whatever
        // was set; there b.qmg cannot be made a file that is not listed.
        const DWORD b = GetFileAttributesW((dir.Path() / L"b.qmg").wstring().c_str());
        archiveClears = (b & FILE_ATTRIBUTE_ARCHIVE) == 0;
    }

    // The expected file names, b.qmg among them only where its archive
    // attribute could not be cleared.
    std::vector<std::wstring> Expect(std::vector<std::wstring> names) const
    {
        if (!archiveClears && std::find(names.begin(), names.end(), L"a.qmg") != names.end())
            names.insert(std::find(names.begin(), names.end(), L"a.qmg") + 1, L"b.qmg");
        return names;
    }

    Scratch dir{L"Zentile [1.05a] skins"};
    Win32FileSystem fs;
    bool archiveClears = true;
};

TEST_F(Win32FileSystemTest, ListsArchivedFilesAndFoldersButNeverDotEntries)
{
    const Listing all = List(fs, dir.Core(), L"*.*");
    EXPECT_EQ(all.files, Expect({L"UPPER.QMG", L"[x].qmg", L"a.qmg", L"longname.qmgx", L"noext"}));
    EXPECT_EQ(all.folders, (std::vector<std::wstring>{L"sub", L"sub.qmg"}));
    EXPECT_EQ(List(fs, dir.Core(), L"*").files, all.files);
}

TEST_F(Win32FileSystemTest, PatternsMatchLongNamesWithStarAndQuestionMarkOnly)
{
    struct Case {
        const wchar_t* pattern;
        std::vector<std::wstring> files;
    };
    const Case cases[] = {
        // Case-insensitive; no short-name match lets "*.qmg" catch longname.qmgx.
        {L"*.qmg", {L"UPPER.QMG", L"[x].qmg", L"a.qmg"}},
        {L"?.qmg", {L"a.qmg"}},  // '?' is exactly one character
        {L"a?.qmg", {}},
        {L"*.qm", {}},
        {L"[x].qmg", {L"[x].qmg"}},  // brackets are literal
        {L"[a].qmg", {}},
        {L"noext.*", {}},  // only "*.*" as a whole matches names without a dot
        {L"a.qmg<", {}},   // DOS wildcards are refused, not obeyed
        {L"*\"qmg", {}},
        {L">.qmg", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(List(fs, dir.Core(), c.pattern).files, Expect(c.files)) << std::wstring(c.pattern);
}

TEST_F(Win32FileSystemTest, MissingOrWildFolderListsNothing)
{
    EXPECT_TRUE(List(fs, dir.Core(L"missing"), L"*.*").files.empty());
    const std::wstring parent = dir.Core().substr(0, dir.Core().find_last_of(L'/'));
    EXPECT_TRUE(List(fs, parent + L"/Zentile*", L"*.*").files.empty());
}

TEST_F(Win32FileSystemTest, PathMatchesTakesEarlierPartsLiterally)
{
    const std::wstring parent = dir.Core().substr(0, dir.Core().find_last_of(L'/'));
    struct Case {
        std::wstring path;
        bool found;
    };
    const Case cases[] = {
        {dir.Core(L"a.qmg"), true},
        {dir.Core(L"b.qmg"), true},  // the archive rule is for listings only
        {dir.Core(), true},
        {dir.Core(L"sub"), true},
        {dir.Core(L"*.qmg"), true},
        {dir.Core(L"?.qmg"), true},
        {dir.Core(L"*.png"), false},
        {dir.Core(L"missing"), false},
        {parent + L"/Zentile [1.05a] skins/[x].qmg", true},
        {parent + L"/Zentile ?1.05a? skins/a.qmg", false},  // wildcards in a folder part do not count
        {parent + L"/Zentile*/a.qmg", false},
        {dir.Core(L"a.qmg<"), false},
        {dir.Core(L"a<"), false},
        {dir.Core(L"a.qm\""), false},
        {L"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fs.PathMatches(c.path), c.found) << c.path;
}

TEST_F(Win32FileSystemTest, StampChangesWhenTheFileIsRewrittenOrReplaced)
{
    PlatformFileStamp first, again, rewritten, replaced;
    ASSERT_TRUE(fs.StampFile(dir.Core(L"a.qmg"), first));
    ASSERT_TRUE(fs.StampFile(dir.Core(L"a.qmg"), again));
    EXPECT_EQ(first, again);
    EXPECT_EQ(first.size, 4);

    dir.Write(L"a.qmg", "rewritten");
    ASSERT_TRUE(fs.StampFile(dir.Core(L"a.qmg"), rewritten));
    EXPECT_NE(first, rewritten);
    EXPECT_EQ(rewritten.size, 9);

    dir.Write(L"other", "rewritten");
    ASSERT_TRUE(MoveFileExW((dir.Path() / L"other").wstring().c_str(),
                            (dir.Path() / L"a.qmg").wstring().c_str(), MOVEFILE_REPLACE_EXISTING));
    ASSERT_TRUE(fs.StampFile(dir.Core(L"a.qmg"), replaced));
    EXPECT_NE(rewritten.inode, replaced.inode);

    PlatformFileStamp none;
    EXPECT_FALSE(fs.StampFile(dir.Core(L"sub"), none));
    EXPECT_FALSE(fs.StampFile(dir.Core(L"missing"), none));
}

TEST_F(Win32FileSystemTest, ByteSizeOfFilesAndZeroOtherwise)
{
    EXPECT_EQ(fs.FileByteSize(dir.Core(L"[x].qmg")), 4u);
    EXPECT_EQ(fs.FileByteSize(dir.Core(L"missing")), 0u);
    EXPECT_EQ(fs.FileByteSize(dir.Core(L"sub")), 0u);
}

TEST(Win32FileSystem, ProgramPathIsTheRunningProgramInCoreForm)
{
    const std::wstring path = Win32FileSystem().ProgramPath();
    EXPECT_EQ(path.find(L'\\'), std::wstring::npos) << path;
    ASSERT_GE(path.size(), 21u);
    EXPECT_EQ(path.substr(path.size() - 21), L"/win32_unit_tests.exe");
    EXPECT_NE(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
