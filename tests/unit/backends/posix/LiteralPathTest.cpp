// Path tests and folder listings on real folders whose names hold characters
// that shell patterns would read as syntax: only '*' and '?' are wildcards.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "skin/SkinUtil.h"
#include "tests/support/TestPlatform.h"

namespace {

class LiteralPathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/zentile-path-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        base = tmpl;
        // A program folder copied to a name with brackets and a backslash.
        root = base / "Zentile [1.05a] \\ copy";
        std::filesystem::create_directories(root / "GUISkin");
        for (const char* name : {"GUIFrameMainBK.qmg", "x[ab].qmg", "back\\slash.qmg", "xb.qmg"})
            std::ofstream(root / "GUISkin" / name) << "q";
    }
    void TearDown() override { std::filesystem::remove_all(base); }

    std::wstring Skin() const { return (root / "GUISkin").wstring(); }

    std::filesystem::path base, root;
};

}  // namespace

TEST_F(LiteralPathTest, BracketsAndBackslashesInPathsAreLiteral)
{
    const struct {
        std::wstring path;
        bool exists;
    } cases[] = {
        {root.wstring(), true},
        {Skin(), true},
        {Skin() + L"/", true},
        {Skin() + L"/GUIFrameMainBK.qmg", true},
        {Skin() + L"/*.qmg", true},
        {Skin() + L"/GUIFrameMain?K.qmg", true},
        {Skin() + L"/x[ab].qmg", true},
        {Skin() + L"/back\\slash.qmg", true},
        {Skin() + L"/x[ab]*", true},
        {Skin() + L"/xa.qmg", false},         // not a bracket expression
        {Skin() + L"/backslash.qmg", false},  // not an escaped 's'
        {Skin() + L"/x[b].qmg", false},
        {Skin() + L"/*.png", false},
        {Skin() + L"/GUIFrameMain?.qmg", false},
        {(base / "Zentile 1 \\ copy").wstring(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PathExists(ztest::Files(), c.path), c.exists) << std::filesystem::path(c.path);
}

TEST_F(LiteralPathTest, ListingsMatchBracketsLiterally)
{
    const struct {
        std::wstring pattern;
        std::vector<std::wstring> files;
    } cases[] = {
        {L"*.*", {L"GUIFrameMainBK.qmg", L"back\\slash.qmg", L"x[ab].qmg", L"xb.qmg"}},
        {L"x[ab].qmg", {L"x[ab].qmg"}},
        {L"X[AB].*", {L"x[ab].qmg"}},
        {L"back\\*", {L"back\\slash.qmg"}},
        {L"x?.qmg", {L"xb.qmg"}},
        {L"[!x]*", {}},
    };
    for (const auto& c : cases) {
        std::vector<std::wstring> folders, files;
        ListFolderEntries(ztest::Files(), Skin(), c.pattern, folders, files);
        std::sort(files.begin(), files.end());
        EXPECT_EQ(files, c.files) << std::filesystem::path(c.pattern);
    }
    std::vector<std::wstring> folders, files;
    ListFolderEntries(ztest::Files(), root.wstring(), L"*.*", folders, files);
    EXPECT_EQ(folders, std::vector<std::wstring>{L"GUISkin"});
}
