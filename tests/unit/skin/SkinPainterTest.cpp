// Image draws, gradients and surfaces, checked on chosen pixels.
#include <gtest/gtest.h>
#include "tests/support/TestPlatform.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "skin/SkinControls.h"
#include "skin/SkinPainter.h"
#include "skin/SkinSurface.h"
#include "skin/SkinUtil.h"
#include "tests/unit/skin/SkinTestSupport.h"

using namespace skintest;

namespace {

// Each test gets a started painter, a fresh 64 x 32 surface and a 4 x 4 opaque white image. Draws
// made before Startup do nothing, so Startup comes first.
class PainterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        painter.Startup();
        surface.Create(0, 0, 64, 32);
        ASSERT_TRUE(surface.IsCreated());
        white = dir.File("white.qmg");  // the extension says nothing about the content
        ASSERT_TRUE(WritePng(white, 4, 4, [](int, int) { return 0xFFFFFFFFu; }));
    }

    TempDir dir;
    SkinPainter painter{ztest::Drawing(), ztest::Files()};
    SkinSurface surface{ztest::Drawing()};
    std::wstring white;
};

}  // namespace

TEST_F(PainterTest, AlphaScalesEveryPixelsAlphaAndKeepsItsColour)
{
    struct Case {
        uint32_t alpha;
        uint32_t expectedAlpha;
    };
    // Alpha above 255 clamps to full opacity, and 128 stays 128 on the drawn pixel.
    const Case cases[] = {{255, 255}, {1000, 255}, {128, 128}, {0, 0}};
    for (const Case& c : cases) {
        // Cleared for each case so a weaker draw is not measured on top of a stronger earlier one.
        surface.Clear();
        painter.DrawImageFile(white, surface, 2, 2, 8, 8, c.alpha);
        const uint32_t inside = Pixel(surface, 5, 5);
        EXPECT_EQ(Alpha(inside), c.expectedAlpha) << "alpha " << c.alpha;
        // Premultiplied white: every channel equals the alpha.
        EXPECT_EQ(Red(inside), Alpha(inside)) << "alpha " << c.alpha;
        EXPECT_EQ(Blue(inside), Alpha(inside)) << "alpha " << c.alpha;
        EXPECT_EQ(Pixel(surface, 12, 5), 0u) << "outside the destination";
    }
    // The painter keeps the colour matrix of its last draw; its alpha diagonal is the opacity
    // fraction, which is 0 for alpha 0.
    EXPECT_EQ(painter.ColourMatrix()[3][3], 0.0f);  // the last draw set it
}

// A Replace draw leaves exactly what clearing and composing over would,
// whatever the surface held: the fast copy where the image covers every pixel
// at full alpha, the slow way elsewhere (a part covered, half alpha, a scale
// whose pixels the image does not reach, no image at all).
TEST_F(PainterTest, ReplaceLeavesWhatClearingAndComposingOverWould)
{
    // Soft alpha at the corners and a colour ramp, as a skin background has.
    const std::wstring image = dir.File("background.png");
    ASSERT_TRUE(WritePng(image, 40, 20, [](int x, int y) {
        // The top three rows and the left three columns get alpha 0x40 and the rest is opaque,
        // with the colour changing by position.
        const uint32_t a = (x < 3 || y < 3) ? 0x40u : 0xFFu;
        return (a << 24) | (uint32_t(x * 6) << 16) | (uint32_t(y * 12) << 8) | 0x30u;
    }));
    const std::wstring small = dir.File("small.png");
    // Every pixel has alpha 0xC0, and this image is stretched from 16 x 8 to 40 x 20.
    ASSERT_TRUE(WritePng(small, 16, 8, [](int x, int y) { return 0xC0000000u | uint32_t(x * 9 + y * 5); }));
    struct Case {
        const char* what;
        double scale;
        int32_t x, y, width, height;
        uint32_t alpha;
        std::wstring path;
    };
    const Case cases[] = {
        {"covers at 100 %", 1.0, 0, 0, 40, 20, 255, image},
        {"covers, stretched", 1.0, 0, 0, 40, 20, 255, small},
        {"covers at 200 %", 2.0, 0, 0, 40, 20, 255, image},
        {"covers at 125 %", 1.25, 0, 0, 40, 20, 255, image},
        {"covers at 150 %", 1.5, -1, -1, 42, 22, 255, image},
        {"a part", 1.0, 5, 3, 20, 10, 255, image},
        {"half alpha", 2.0, 0, 0, 40, 20, 128, image},
        {"no image", 1.0, 0, 0, 40, 20, 255, dir.File("missing.png")},
    };
    for (const Case& c : cases) {
        SkinSurface replaced{ztest::Drawing()};
        SkinSurface composed{ztest::Drawing()};
        // Both surfaces share size and scale so their byte buffers can be compared whole.
        replaced.Create(0, 0, 40, 20, c.scale);
        composed.Create(0, 0, 40, 20, c.scale);
        // Both start from an earlier frame's pixels.
        for (SkinSurface* s : {&replaced, &composed})
            painter.FillGradientRect(*s, 0x0000FFu, 0x00FF00u, 0, 0, 40, 20);
        // Both surfaces start from the same gradient, and the Replace draw has to discard it
        // exactly where the reference clear does for the buffers to match.
        painter.DrawImageFile(c.path, replaced, c.x, c.y, c.width, c.height, c.alpha, SkinImageDraw::Replace);
        composed.Clear();
        painter.DrawImageFile(c.path, composed, c.x, c.y, c.width, c.height, c.alpha);
        ASSERT_EQ(replaced.Width(), composed.Width());
        // Stride x height covers every row, padding included, so no byte goes unchecked.
        const size_t bytes = size_t(replaced.Stride()) * size_t(replaced.Height());
        EXPECT_EQ(std::vector<uint8_t>(replaced.Data(), replaced.Data() + bytes),
                  std::vector<uint8_t>(composed.Data(), composed.Data() + bytes))
            << c.what;
    }
}

TEST_F(PainterTest, ImageIsScaledIntoTheDestination)
{
    const std::wstring split = dir.File("split.png");
    // Left pixel red, right pixel blue. Stretched over columns 10..49, the left end shows red and
    // the right end blue, and column 50 lies outside.
    ASSERT_TRUE(WritePng(split, 2, 1, [](int x, int) { return x == 0 ? 0xFFFF0000u : 0xFF0000FFu; }));
    painter.DrawImageFile(split, surface, 10, 0, 40, 10, 255);
    EXPECT_EQ(Pixel(surface, 12, 5), 0xFFFF0000u);
    EXPECT_EQ(Pixel(surface, 47, 5), 0xFF0000FFu);
    EXPECT_EQ(Pixel(surface, 50, 5), 0u);
}

TEST_F(PainterTest, NothingIsDrawnBeforeStartupOrAfterShutdown)
{
    // A painter that was never started ignores both image draws and gradient fills.
    SkinPainter idle{ztest::Drawing(), ztest::Files()};
    idle.DrawImageFile(white, surface, 0, 0, 8, 8, 255);
    idle.FillGradientRect(surface, 0xFF, 0xFF, 0, 0, 8, 8);
    EXPECT_FALSE(FindInk(surface).Any());

    // After Shutdown the started painter stops drawing as well.
    painter.Shutdown();
    painter.DrawImageFile(white, surface, 0, 0, 8, 8, 255);
    EXPECT_FALSE(FindInk(surface).Any());
}

TEST_F(PainterTest, GradientRunsLeftToRightAtAlpha254)
{
    // Colours are 0x00BBGGRR, so 0xFF is red; at alpha 254, premultiplied, full red becomes 0xFE.
    painter.FillGradientRect(surface, 0x000000FF /* red */, 0x000000FF, 0, 0, 10, 10);
    EXPECT_EQ(Pixel(surface, 0, 0), 0xFEFE0000u);
    EXPECT_EQ(Pixel(surface, 9, 9), 0xFEFE0000u);
    EXPECT_EQ(Pixel(surface, 10, 0), 0u);

    surface.Clear();
    // Red on the left blends towards blue on the right. Equal top and bottom rows show that the
    // colour changes with x only.
    painter.FillGradientRect(surface, 0x000000FF /* red */, 0x00FF0000 /* blue */, 0, 0, 64, 32);
    const uint32_t left = Pixel(surface, 0, 16);
    const uint32_t right = Pixel(surface, 63, 16);
    EXPECT_EQ(Alpha(left), 254u);
    EXPECT_GT(Red(left), 240u);
    EXPECT_LT(Blue(left), 10u);
    EXPECT_GT(Blue(right), 240u);
    EXPECT_LT(Red(right), 10u);
    for (int x : {0, 20, 40, 63})
        EXPECT_EQ(Pixel(surface, x, 0), Pixel(surface, x, 31)) << "column " << x;
}

TEST_F(PainterTest, ResourceImagesDrawLikeFiles)
{
    // Resource 129 draws like strip4.png: red at column 0 and blue at column 5, which falls in
    // frame 2.
    painter.DrawImageResource(129, L"PNG", surface, 0, 0, 8, 2, 255);
    EXPECT_EQ(Pixel(surface, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(Pixel(surface, 5, 1), 0xFF0000FFu);
    surface.Clear();
    painter.DrawImageResource(131, L"PNG", surface, 0, 0, 8, 2, 255);  // no such resource
    painter.DrawImageResource(130, L"PNG", surface, 0, 0, 8, 2, 255);  // not an image
    // Neither a missing resource nor one that does not decode leaves any ink.
    EXPECT_FALSE(FindInk(surface).Any());
}

// Frame i of an N-frame strip starts at i x floor(W / N): with W = 101 and
// N = 4, frame 2 starts at column 50, not at 2 x 25.25 = 50.5.
TEST_F(PainterTest, StripFrameStartsAtFlooredOffset)
{
    const std::wstring strip = dir.File("strip101.qmg");
    ASSERT_TRUE(WritePng(strip, 101, 1, [](int x, int) {
        // Only column 50 is blue; columns to the right of it are green and columns to the left
        // red.
        return x == 50 ? 0xFF0000FFu : x > 50 ? 0xFF00FF00u : 0xFFFF0000u;
    }));
    SkinButton button;
    button.imagePath = strip;
    button.rect = {0, 0, 25, 1};
    button.visible = true;
    // Pressed draws frame 2 of four, 25.25 source columns into 25 destination columns. A start at
    // 50 puts pure blue in the first destination column, where a start at 50.5 would blend it with
    // green.
    button.SetState(ButtonState::Pressed);
    ASSERT_TRUE(button.LoadSkinImage(ztest::Drawing()));
    button.Draw(surface);
    EXPECT_GT(Blue(Pixel(surface, 0, 0)), 240u);
    EXPECT_GT(Green(Pixel(surface, 24, 0)), 240u);
}

TEST_F(PainterTest, UndecodableFilesGiveWidthZeroAndDrawNothing)
{
    std::vector<char> png;
    {
        std::ifstream in(std::filesystem::path(white), std::ios::binary);
        png.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(png.size(), 40u);
    const std::wstring truncated = dir.File("truncated.qmg");
    // The first 40 bytes of a valid PNG make a file that starts like one but cannot decode.
    std::ofstream(std::filesystem::path(truncated), std::ios::binary).write(png.data(), 40);
    const std::wstring garbage = Fixture("not_an_image.png");
    const std::wstring missing = dir.File("missing.qmg");

    for (const std::wstring& path : {truncated, garbage}) {
        SkinImagePtr image = ztest::Drawing().DecodeFile(path);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->Width(), 0);

        SkinRect size{1, 2, 3, 4};
        // An undecodable file still sets the rectangle, to all zeros, while a missing file leaves
        // it as it was.
        GetSkinImageSize(ztest::Drawing(), ztest::Files(), 0, path, size);
        EXPECT_EQ(size.right, 0);
        EXPECT_EQ(size.bottom, 0);
        EXPECT_EQ(size.left, 0);

        SkinCheck check;
        check.imagePath = path;
        check.visible = true;
        check.rect = {0, 0, 8, 8};
        // The load fails, and neither the check's Draw nor DrawImageFile leaves ink, as the
        // FindInk check after the loop shows.
        EXPECT_FALSE(check.LoadSkinImage(ztest::Drawing()));
        check.Draw(surface);
        painter.DrawImageFile(path, surface, 0, 0, 8, 8, 255);
    }
    // A missing file decodes to null, unlike an undecodable one.
    EXPECT_FALSE(ztest::Drawing().DecodeFile(missing));
    SkinRect untouched{1, 2, 3, 4};
    GetSkinImageSize(ztest::Drawing(), ztest::Files(), 0, missing, untouched);
    EXPECT_EQ(untouched.right, 3);
    painter.DrawImageFile(missing, surface, 0, 0, 8, 8, 255);
    EXPECT_FALSE(FindInk(surface).Any());
}

TEST(MemSurface, SecondCreateKeepsPixelsAndMovesTheRectangle)
{
    SkinSurface surface{ztest::Drawing()};
    EXPECT_EQ(surface.Data(), nullptr);
    surface.Create(0, 0, 20, 10);
    ASSERT_TRUE(surface.IsCreated());
    // At 4 bytes a pixel, 20 pixels need at least 80 bytes a row; rows may be padded beyond that.
    EXPECT_GE(surface.Stride(), 80);
    surface.Pixels()[0] = 0xFF102030u;
    surface.MarkDirty();
    const uint8_t* first = surface.Data();

    // A second Create on a live surface keeps the buffer and its 20-pixel width, so the pixel
    // written above survives; only the rectangle moves, to 5, 6 with the new 40 x 30 size.
    surface.Create(5, 6, 40, 30);
    EXPECT_EQ(surface.Data(), first);
    EXPECT_EQ(surface.Width(), 20);
    EXPECT_EQ(surface.Pixels()[0], 0xFF102030u);
    EXPECT_EQ(surface.Rect().left, 5);
    EXPECT_EQ(surface.Rect().right, 45);
    EXPECT_EQ(surface.Rect().bottom, 36);

    // Clear zeros the pixels without freeing them.
    surface.Clear();
    EXPECT_EQ(surface.Pixels()[0], 0u);

    // Destroy frees the buffer and the target, so the next Create allocates again at the new size,
    // with every pixel at 0.
    surface.Destroy();
    EXPECT_FALSE(surface.IsCreated());
    EXPECT_EQ(surface.Target(), nullptr);
    surface.Create(0, 0, 40, 30);
    EXPECT_EQ(surface.Width(), 40);
    EXPECT_EQ(surface.Pixels()[40 * 30 - 1], 0u);
}
