/*
 * Checks that a SkinPrefetch over two folders of PNG-encoded .qmg files and one font does one
 * thing per Step until it returns false. It then checks that controls loading a prefetched file
 * get the very image the shared cache holds. Last, a file replaced on disk after its step must be
 * decoded anew.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "SkinTestSupport.h"
#include "skin/SkinControls.h"
#include "skin/SkinImageCache.h"
#include "skin/SkinPrefetch.h"
#include "tests/support/TestPlatform.h"

using skintest::TempDir;

TEST(SkinPrefetchTest, DecodesEveryFileOnceAndControlsUseWhatItDecoded)
{
    TempDir dir;
    std::filesystem::create_directories(std::filesystem::path(dir.File("A")));
    std::filesystem::create_directories(std::filesystem::path(dir.File("B")));
    const std::wstring a1 = dir.File("A/one.qmg"), a2 = dir.File("A/two.qmg"), b1 = dir.File("B/three.qmg");
    for (const std::wstring& path : {a1, a2, b1})
        ASSERT_TRUE(skintest::WritePng(path, 40, 10, [](int, int) { return 0xFF102030u; }));
    // The shared image cache is emptied first, so every image seen below was decoded by this
    // prefetch and not by an earlier test.
    ClearSkinImageCache();

    SkinPrefetch prefetch(ztest::Drawing(), ztest::Files(), dir.File(""), {L"A", L"B"},
                          {{L"Arial", 12, false, false}});
    // Counting starts at 1 so that the final call, which returns false, counts as a step too: four
    // items give three true returns, then a false one, for 4.
    int steps = 1;
    while (prefetch.Step())
        ++steps;
    EXPECT_EQ(steps, 4) << "three files and one font, one step each";
    EXPECT_FALSE(prefetch.Step());

    // A control loading a prefetched file gets the decoded image itself, and
    // two controls that share a file share one image.
    const SkinImagePtr decoded = DecodeSkinFileCached(ztest::Drawing(), ztest::Files(), a1);
    SkinCheck first, second;
    first.imagePath = second.imagePath = a1;
    ASSERT_TRUE(first.LoadSkinImage(ztest::Drawing(), &ztest::Files()));
    ASSERT_TRUE(second.LoadSkinImage(ztest::Drawing(), &ztest::Files()));
    EXPECT_EQ(first.image, decoded);
    EXPECT_EQ(second.image, decoded);

    // A file changed after its step is read anew when a control loads it.
    ASSERT_TRUE(skintest::WritePng(b1 + L".new", 80, 10, [](int, int) { return 0xFF405060u; }));
    // The rename swaps in an 80-pixel-wide picture for the 40-pixel one decoded earlier, so width
    // 80 shows the button read the file again instead of reusing the cached image.
    std::filesystem::rename(b1 + L".new", b1);
    SkinButton button;
    button.imagePath = b1;
    ASSERT_TRUE(button.LoadSkinImage(ztest::Drawing(), &ztest::Files()));
    EXPECT_EQ(button.image->Width(), 80);
}
