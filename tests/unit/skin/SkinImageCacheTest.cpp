/*
 * Exercises the skin image cache. DecodeSkinFileCached hands back its stored image for an
 * unchanged file, decodes again when the file's size or modification time changes, and returns
 * null once the file is gone, while an undecodable file gives an empty image rather than null.
 * Above scale 1.0 a same-named file in a sibling folder ending in @2x is decoded instead, at pixel
 * scale 2. The 1x file is used when that twin is missing, empty or undecodable. The cache and the
 * drawing's skin scale are shared between tests, so tests clear one and restore the other.
 */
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
    // Cleared first so an entry left by another test cannot answer for this path.
    ClearSkinImageCache();

    const SkinImagePtr first = DecodeSkinFileCached(ztest::Drawing(), ztest::Files(), path);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Width(), 40);
    // Pointer equality shows that the stored image came back, not a fresh decode.
    EXPECT_EQ(DecodeSkinFileCached(ztest::Drawing(), ztest::Files(), path), first)
        << "an unchanged file is not decoded again";

    // Another image of another size under the same name.
    ASSERT_TRUE(skintest::WritePng(path + L".new", 50, 30, [](int, int) { return 0xFF405060u; }));
    // Renaming over the old file swaps its contents under the same path, with a new size.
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
    // Both calls, the second possibly answered from the cache, give a non-null image of width 0,
    // never null.
    for (int i = 0; i < 2; ++i) {
        const SkinImagePtr image = DecodeSkinFileCached(ztest::Drawing(), ztest::Files(), path);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->Width(), 0);
    }
}

namespace {

// Resets the shared drawing's skin scale when a test ends.
struct SkinScaleFor {
    // Sets the scale for the scope and puts 1.0 back in the destructor, so a failed ASSERT in one
    // case still leaves later tests at 100 %.
    explicit SkinScaleFor(double scale) { ztest::Drawing().SetSkinScale(scale); }
    ~SkinScaleFor() { ztest::Drawing().SetSkinScale(1.0); }
};

}  // namespace

TEST(SkinImageCacheTest, TwiceSizeTwinIsTakenAboveScaleOneAndFallsBackToTheFile)
{
    enum class Twin { Good, Missing, Undecodable, Empty };
    struct Case {
        const char* name;
        double scale;
        Twin twin;
        double expectedPixelScale;
        uint32_t expectedColour;  // 1x file red, twin green
    };
    // Any scale above 1.0, even 1.25, picks the twin, and the twin is only kept when it decodes to
    // a non-empty image.
    const Case cases[] = {
        {"200 % takes the twin", 2.0, Twin::Good, 2.0, 0xFF00FF00u},
        {"125 % takes the twin too", 1.25, Twin::Good, 2.0, 0xFF00FF00u},
        {"100 % keeps the 1x file", 1.0, Twin::Good, 1.0, 0xFFFF0000u},
        {"missing twin", 2.0, Twin::Missing, 1.0, 0xFFFF0000u},
        {"undecodable twin", 2.0, Twin::Undecodable, 1.0, 0xFFFF0000u},
        {"empty twin", 2.0, Twin::Empty, 1.0, 0xFFFF0000u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::filesystem::create_directories(dir.Path() / "Skin");
        std::filesystem::create_directories(dir.Path() / "Skin@2x");
        const std::wstring path = dir.File("Skin/a.qmg");
        const std::wstring twin = dir.File("Skin@2x/a.qmg");
        ASSERT_TRUE(skintest::WritePng(path, 40, 30, [](int, int) { return 0xFFFF0000u; }));
        if (c.twin == Twin::Good) {
            ASSERT_TRUE(skintest::WritePng(twin, 80, 60, [](int, int) { return 0xFF00FF00u; }));
        } else if (c.twin != Twin::Missing) {
            std::FILE* f = std::fopen(std::filesystem::path(twin).string().c_str(), "wb");
            ASSERT_TRUE(f);
            if (c.twin == Twin::Undecodable)
                std::fputs("\x89PNG\r\n\x1a\n truncated", f);
            std::fclose(f);
        }
        // Each case starts with an empty cache so the files just written are decoded at the case's
        // own scale.
        ClearSkinImageCache();
        SkinScaleFor scale(c.scale);
        const SkinImagePtr image = DecodeSkinFileCached(ztest::Drawing(), ztest::Files(), path);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->PixelScale(), c.expectedPixelScale);
        // Either way the image measures the same in units.
        EXPECT_EQ(image->Width(), 40);
        EXPECT_EQ(image->Height(), 30);
        auto surface = ztest::Drawing().CreateSurface(1, 1);
        ASSERT_TRUE(surface);
        // Both files are one flat colour, so the single drawn pixel tells which of them was
        // decoded.
        surface->DrawImage(*image, SkinRectF{10, 10, 1, 1}, SkinRectF{0, 0, 1, 1}, 1.0f);
        EXPECT_EQ(reinterpret_cast<const uint32_t*>(surface->Data())[0], c.expectedColour);
    }
    ClearSkinImageCache();
}

TEST(SkinImageCacheTest, TwinPathIsTheSameNameInTheSiblingFolder)
{
    EXPECT_EQ(TwiceSizeSkinPath(L"/opt/z/GUISkin/GUIFrameMain/GUIFrameMainBK.qmg"),
              L"/opt/z/GUISkin/GUIFrameMain@2x/GUIFrameMainBK.qmg");
    EXPECT_EQ(TwiceSizeSkinPath(L"C:\\Z\\GUISkin\\GUIFrameSplash\\GUIFrameSplashBK.qmg"),
              L"C:\\Z\\GUISkin\\GUIFrameSplash@2x\\GUIFrameSplashBK.qmg");
    // A name with no folder has no sibling folder to put @2x on, so the twin path is empty.
    EXPECT_EQ(TwiceSizeSkinPath(L"bare.qmg"), L"");
}
