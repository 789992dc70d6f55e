#include <gtest/gtest.h>
#include "tests/support/TestPlatform.h"

#include <filesystem>

#include "SkinTestSupport.h"
#include "skin/SkinImageCache.h"

using skintest::TempDir;

TEST(SkinImageCacheTest, ReusesAnUnchangedFileAndRereadsAChangedOne)
{
    TempDir dir;
    const std::wstring path = dir.File("bk.qmg");
    ASSERT_TRUE(skintest::WritePng(path, 40, 30, [](int, int) { return 0xFF102030u; }));
    ClearSkinImageCache();

    const SkinImagePtr first = DecodeSkinFileCached(ztest::Drawing(), ztest::Files(), path);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Width(), 40);
    EXPECT_EQ(DecodeSkinFileCached(ztest::Drawing(), ztest::Files(), path), first)
        << "an unchanged file is not decoded again";

    // Another image of another size under the same name.
    ASSERT_TRUE(skintest::WritePng(path + L".new", 50, 30, [](int, int) { return 0xFF405060u; }));
    std::filesystem::rename(path + L".new", path);
    const SkinImagePtr second = DecodeSkinFileCached(ztest::Drawing(), ztest::Files(), path);
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->Width(), 50);

    // Rewritten in place with the same size: the new modification time counts.
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(5));
    EXPECT_NE(DecodeSkinFileCached(ztest::Drawing(), ztest::Files(), path), second);

    // A file that disappears draws as missing, not as what it was.
    std::filesystem::remove(path);
    EXPECT_FALSE(DecodeSkinFileCached(ztest::Drawing(), ztest::Files(), path));
}

TEST(SkinImageCacheTest, AnUndecodableFileStaysUndecodable)
{
    TempDir dir;
    const std::wstring path = dir.File("broken.qmg");
    std::FILE* f = std::fopen(std::filesystem::path(path).string().c_str(), "wb");
    ASSERT_TRUE(f);
    std::fputs("\x89PNG\r\n\x1a\n truncated", f);
    std::fclose(f);
    for (int i = 0; i < 2; ++i) {
        const SkinImagePtr image = DecodeSkinFileCached(ztest::Drawing(), ztest::Files(), path);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->Width(), 0);
    }
}
