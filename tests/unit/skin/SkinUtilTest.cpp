// Program folder, folder listings, path tests and embedded resources.
#include <gtest/gtest.h>
#include "tests/support/TestPlatform.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "skin/SkinUtil.h"
#include "tests/unit/skin/SkinTestSupport.h"

using namespace skintest;

namespace {

// Takes the vector by value and returns it sorted, because the tests compare file names without
// caring about the order in which the listing produced them.
std::vector<std::wstring> Sorted(std::vector<std::wstring> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

// Each test gets a fresh scratch folder holding two .qmg files whose names differ in case, one
// file with no extension, and one empty subfolder, x.
class FolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::ofstream(dir.Path() / "a.qmg") << "a";
        std::ofstream(dir.Path() / "B.QMG") << "b";
        std::ofstream(dir.Path() / "readme") << "c";
        std::filesystem::create_directory(dir.Path() / "x");
    }
    std::wstring Folder() const { return dir.Path().wstring(); }

    TempDir dir;
};

}  // namespace

TEST(ProgramFolder, IsTheFolderOfTheRunningProgram)
{
    const std::wstring folder = GetProgramFolder(ztest::Files());
    ASSERT_FALSE(folder.empty());
    // The folder is returned without a trailing separator.
    EXPECT_NE(folder.back(), L'/');
#ifdef _WIN32
    // A drive-rooted path with '/' separators, the folder that holds this program.
    EXPECT_TRUE(std::filesystem::path(folder).is_absolute());
    EXPECT_EQ(folder.find(L'\\'), std::wstring::npos);
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(folder) / "skin_unit_tests.exe"));
#else
    EXPECT_EQ(folder.front(), L'/');
    // Elsewhere the folder must equal the canonical parent of /proc/self/exe, so links in the
    // program's path are resolved.
    EXPECT_EQ(std::filesystem::path(folder), std::filesystem::canonical("/proc/self/exe").parent_path());
#endif
}

TEST_F(FolderTest, StarDotStarListsEveryFileAndSubfolder)
{
    // Starting folders with "kept" shows that entries are appended, not written over.
    std::vector<std::wstring> folders{L"kept"};
    std::vector<std::wstring> files;
    ListFolderEntries(ztest::Files(), Folder(), L"*.*", folders, files);
    // "*.*" matches "readme" even though that name has no dot.
    EXPECT_EQ(Sorted(files), (std::vector<std::wstring>{L"B.QMG", L"a.qmg", L"readme"}));
    EXPECT_EQ(folders, (std::vector<std::wstring>{L"kept", L"x"}));  // appended, never "." or ".."
}

TEST_F(FolderTest, PatternsMatchWithoutRegardToCase)
{
    std::vector<std::wstring> folders;
    std::vector<std::wstring> files;
    // The upper-case pattern matches the lower-case "a.qmg", and the subfolder x does not match,
    // so folders stays empty.
    ListFolderEntries(ztest::Files(), Folder(), L"*.QMG", folders, files);
    EXPECT_EQ(Sorted(files), (std::vector<std::wstring>{L"B.QMG", L"a.qmg"}));
    EXPECT_TRUE(folders.empty());
}

TEST_F(FolderTest, DanglingLinksAreNotListed)
{
#ifdef _WIN32
    GTEST_SKIP() << "making a symbolic link needs a privilege on Windows, and Wine has none";
#endif
    // The link points at a name that was never created, so it resolves to nothing and must appear
    // in neither list.
    std::filesystem::create_symlink(dir.Path() / "gone", dir.Path() / "dangling");
    std::vector<std::wstring> folders;
    std::vector<std::wstring> files;
    ListFolderEntries(ztest::Files(), Folder(), L"*", folders, files);
    EXPECT_EQ(Sorted(files), (std::vector<std::wstring>{L"B.QMG", L"a.qmg", L"readme"}));
    EXPECT_EQ(folders, (std::vector<std::wstring>{L"x"}));
}

TEST_F(FolderTest, MissingFolderAddsNothing)
{
    std::vector<std::wstring> folders{L"f"};
    std::vector<std::wstring> files{L"g"};
    // A folder that does not exist leaves both vectors as they were, each still holding its single
    // entry.
    ListFolderEntries(ztest::Files(), Folder() + L"/nope", L"*.*", folders, files);
    EXPECT_EQ(folders.size(), 1u);
    EXPECT_EQ(files.size(), 1u);
}

TEST_F(FolderTest, PathExistsWithAndWithoutWildcards)
{
    EXPECT_TRUE(PathExists(ztest::Files(), Folder()));
    EXPECT_TRUE(PathExists(ztest::Files(), Folder() + L"/x"));
    EXPECT_TRUE(PathExists(ztest::Files(), Folder() + L"/a.qmg"));
    // Wildcards in the last part of the path count as found when any entry matches them.
    EXPECT_TRUE(PathExists(ztest::Files(), Folder() + L"/*.qmg"));
    EXPECT_TRUE(PathExists(ztest::Files(), Folder() + L"/?eadme"));
    EXPECT_FALSE(PathExists(ztest::Files(), Folder() + L"/*.png"));
    EXPECT_FALSE(PathExists(ztest::Files(), Folder() + L"/missing.qmg"));
    EXPECT_FALSE(PathExists(ztest::Files(), L""));

    // 260 characters or more are never found, even when the file is there.
    std::wstring longPath = Folder() + L"/";
    // The name fills the path to exactly 259 characters: with a 40-character folder plus "/", the
    // name is 260 − 41 − 1 = 218 characters long, giving 41 + 218 = 259.
    const std::wstring name(260 - longPath.size() - 1, L'n');
    std::ofstream(std::filesystem::path(longPath + name)) << "n";
    EXPECT_TRUE(PathExists(ztest::Files(), longPath + name));  // 259 characters
    std::ofstream(std::filesystem::path(longPath + name + L"m")) << "m";
    // One more character makes 260, which is reported missing even though the file was just
    // written.
    EXPECT_FALSE(PathExists(ztest::Files(), longPath + name + L"m"));
    EXPECT_FALSE(PathExists(ztest::Files(), std::wstring(300, L'p')));
}

TEST(EmbeddedResources, FoundByIdAndType)
{
    SkinImagePtr image;
    EXPECT_TRUE(LoadPngResourceImage(ztest::Drawing(), 129, L"PNG", image));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Width(), 8);
    EXPECT_EQ(image->Height(), 2);

    SkinImagePtr undecodable;
    // An entry that exists but cannot be decoded still returns true, with an image of width 0, so
    // the return value reports presence, not a usable picture.
    EXPECT_TRUE(LoadPngResourceImage(ztest::Drawing(), 130, L"png", undecodable));  // exists, width 0
    ASSERT_TRUE(undecodable);
    EXPECT_EQ(undecodable->Width(), 0);

    SkinImagePtr none;
    // A missing id, or a type that does not match, returns false and leaves the image null.
    EXPECT_FALSE(LoadPngResourceImage(ztest::Drawing(), 131, L"PNG", none));
    EXPECT_FALSE(LoadPngResourceImage(ztest::Drawing(), 129, L"BMP", none));
    EXPECT_FALSE(none);

    SkinRect size;
    // With a non-zero id the size comes from the resource and the path is not used; right and
    // bottom receive the width and height.
    GetSkinImageSize(ztest::Drawing(), ztest::Files(), 129, L"ignored", size);
    EXPECT_EQ(size.right, 8);
    EXPECT_EQ(size.bottom, 2);
    SkinRect untouched{0, 0, 5, 5};
    // When the resource is missing, the rectangle keeps its old values.
    GetSkinImageSize(ztest::Drawing(), ztest::Files(), 131, L"", untouched);
    EXPECT_EQ(untouched.right, 5);
    // With id 0, the size is read from the file at the given path.
    GetSkinImageSize(ztest::Drawing(), ztest::Files(), 0, Fixture("strip4.png"), size);
    EXPECT_EQ(size.right, 8);
}
