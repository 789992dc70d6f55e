// Text through the painter and through text labels, checked by where ink
// lands and how opaque it is.
#include <gtest/gtest.h>
#include "tests/support/TestPlatform.h"

#include <vector>

#include "skin/SkinControls.h"
#include "skin/SkinPainter.h"
#include "skin/SkinSurface.h"
#include "tests/unit/skin/SkinTestSupport.h"

using namespace skintest;

namespace {

class TextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        painter.Startup();
        surface.Create(0, 0, 240, 120);
    }

    Ink Draw(const std::wstring& text, int32_t alpha, int32_t angle, int32_t alignment,
             const std::wstring& family, SkinRect r, int32_t size = 20)
    {
        surface.Clear();
        painter.DrawSkinText(surface, text, false, size, 0x00FFFFFF, alpha, angle, alignment, family, r.left,
                             r.top, r.right, r.bottom);
        return FindInk(surface);
    }

    std::vector<uint32_t> Snapshot()
    {
        const uint32_t* p = surface.Pixels();
        return std::vector<uint32_t>(p, p + surface.Height() * surface.Stride() / 4);
    }

    SkinPainter painter{ztest::Drawing(), ztest::Files()};
    SkinSurface surface{ztest::Drawing()};
    const SkinRect box{20, 20, 220, 100};
};

}  // namespace

TEST_F(TextTest, OpaqueTextIsDrawnAtAlpha254)
{
    const Ink opaque = Draw(L"Apply", 255, 0, 0, L"Arial", box);
    ASSERT_TRUE(opaque.Any());
    EXPECT_EQ(opaque.maxAlpha, 254u);
    EXPECT_EQ(Draw(L"Apply", 1000, 0, 0, L"Arial", box).maxAlpha, 254u);
    EXPECT_EQ(Draw(L"Apply", 100, 0, 0, L"Arial", box).maxAlpha, 100u);
}

TEST_F(TextTest, TextEndsAtItsTerminatingZero)
{
    Draw(L"Mode", 255, 0, 0, L"Arial", box);
    const std::vector<uint32_t> plain = Snapshot();
    Draw(std::wstring(L"Mode\0 and more", 14), 255, 0, 0, L"Arial", box);
    EXPECT_EQ(Snapshot(), plain);
}

TEST_F(TextTest, AlignmentAndVerticalCentring)
{
    const Ink nearInk = Draw(L"Mode", 255, 0, 0, L"Arial", box);
    const std::vector<uint32_t> nearPixels = Snapshot();
    const Ink centre = Draw(L"Mode", 255, 0, 1, L"Arial", box);
    const Ink farInk = Draw(L"Mode", 255, 0, 2, L"Arial", box);

    EXPECT_LT(nearInk.left, box.left + 6);
    EXPECT_GT(farInk.right, box.right - 6);
    EXPECT_LE(farInk.right, box.right);
    const int centreOfInk = (centre.left + centre.right) / 2;
    EXPECT_NEAR(centreOfInk, (box.left + box.right) / 2, 3);
    const int middleOfInk = (nearInk.top + nearInk.bottom) / 2;
    EXPECT_NEAR(middleOfInk, (box.top + box.bottom) / 2, 5);

    Draw(L"Mode", 255, 0, 7, L"Arial", box);  // unknown alignment: near
    EXPECT_EQ(Snapshot(), nearPixels);
}

TEST_F(TextTest, LineBreaksAndWrappingAddLines)
{
    const Ink one = Draw(L"Mode", 255, 0, 0, L"Arial", box, 14);
    const Ink broken = Draw(L"Mode\nMode", 255, 0, 0, L"Arial", box, 14);
    const Ink wrapped = Draw(L"Mode Mode", 255, 0, 0, L"Arial", SkinRect{20, 20, 70, 100}, 14);
    const int height = one.bottom - one.top;
    EXPECT_GT(broken.bottom - broken.top, height + 8);
    EXPECT_GT(wrapped.bottom - wrapped.top, height + 8);
    EXPECT_LT(wrapped.right, 70);
}

TEST_F(TextTest, TextOutsideTheRectangleIsClipped)
{
    const Ink ink = Draw(L"A long line that cannot fit", 255, 0, 0, L"Arial", SkinRect{20, 40, 220, 46});
    EXPECT_GE(ink.top, 40);
    EXPECT_LE(ink.bottom, 45);
}

// The rotation turns about the surface's origin, not the rectangle: turned a
// quarter clockwise, a rectangle above the top edge lands on the surface's
// left side, and one near the top-left lands left of the surface.
TEST_F(TextTest, RotationTurnsAboutTheSurfaceOrigin)
{
    EXPECT_FALSE(Draw(L"Mode", 255, 90, 0, L"Arial", SkinRect{20, 20, 200, 60}).Any());

    const Ink turned = Draw(L"Mode", 255, 90, 0, L"Arial", SkinRect{20, -60, 200, -20});
    ASSERT_TRUE(turned.Any());
    EXPECT_GE(turned.left, 20);
    EXPECT_LE(turned.right, 60);
    EXPECT_GE(turned.top, 20);
    EXPECT_GT(turned.bottom - turned.top, turned.right - turned.left);  // reads downwards
}

// Laid-out text is kept between draws: a label draws the same pixels the
// first time, when drawn again, after the same words were drawn turned, in
// other sizes and on a surface of another scale, and after more labels than
// the drawing keeps have pushed it out.
TEST_F(TextTest, ALabelDrawsTheSamePixelsWhateverWasDrawnBefore)
{
    const SkinRect r{10, 10, 230, 110};
    Draw(L"DP1 3840 x 1080", 255, 0, 1, L"Arial", r);
    const std::vector<uint32_t> first = Snapshot();
    Draw(L"DP1 3840 x 1080", 255, 0, 1, L"Arial", r);
    EXPECT_EQ(Snapshot(), first) << "drawn again";

    Draw(L"DP1 3840 x 1080", 255, 90, 1, L"Arial", SkinRect{20, -200, 110, -20});
    SkinSurface twice{ztest::Drawing()};
    twice.Create(0, 0, 240, 120, 2.0);
    painter.DrawSkinText(twice, L"DP1 3840 x 1080", false, 20, 0x00FFFFFF, 255, 0, 1, L"Arial", r.left, r.top,
                         r.right, r.bottom);
    Draw(L"DP1 3840 x 1080", 255, 0, 1, L"Arial", r);
    EXPECT_EQ(Snapshot(), first) << "after a turned and a scaled draw";

    for (int i = 0; i < 700; ++i)
        Draw(L"H bezel " + std::to_wstring(i), 255, 0, 1, L"Arial", r, 10 + i % 7);
    Draw(L"DP1 3840 x 1080", 255, 0, 1, L"Arial", r);
    EXPECT_EQ(Snapshot(), first) << "after 700 other labels";
}

TEST_F(TextTest, MissingFamilyFallsBackToArial)
{
    DrawingBackend& backend = ztest::Drawing();
    EXPECT_TRUE(backend.FontFamilyExists(L"Arial"));
    EXPECT_TRUE(backend.FontFamilyExists(L"DejaVu Sans"));
    EXPECT_FALSE(backend.FontFamilyExists(L"Zentile No Such Face"));

    Draw(L"Hamburgefonstiv", 255, 0, 0, L"Arial", box);
    const std::vector<uint32_t> arial = Snapshot();
    Draw(L"Hamburgefonstiv", 255, 0, 0, L"DejaVu Sans", box);
    const std::vector<uint32_t> dejaVu = Snapshot();
    Draw(L"Hamburgefonstiv", 255, 0, 0, L"Zentile No Such Face", box);
    EXPECT_EQ(Snapshot(), arial);
    EXPECT_NE(dejaVu, arial);  // the comparison tells faces apart
}

TEST_F(TextTest, LabelUsesGreyWhenGreyedAndAbsoluteRectangle)
{
    SkinLabel label;
    label.text = L"Device List";
    label.rect = {220, 20, 20, 100};  // right edge left of the left edge
    label.family = L"Arial";
    label.size = 16;
    label.colour = 0x000000FF;  // red
    label.alpha = 255;
    label.visible = true;
    label.alignment = 0;

    label.Draw(surface);
    Ink ink = FindInk(surface);
    ASSERT_TRUE(ink.Any());
    EXPECT_EQ(ink.maxAlpha, 254u);
    EXPECT_GE(ink.left, 220);  // laid out from the left field, width 200

    label.rect = {20, 20, 220, 100};
    label.greyed = true;
    label.alpha = 200;
    surface.Clear();
    label.Draw(surface);
    ink = FindInk(surface);
    ASSERT_TRUE(ink.Any());
    EXPECT_EQ(ink.maxAlpha, 200u);
    bool sawSolidGrey = false;
    for (int y = ink.top; y <= ink.bottom; ++y) {
        for (int x = ink.left; x <= ink.right; ++x) {
            const uint32_t p = Pixel(surface, x, y);
            if (Alpha(p) == 200) {
                sawSolidGrey = true;
                // Premultiplied grey 150 at alpha 200.
                EXPECT_NEAR(Red(p), 150 * 200 / 255, 1);
                EXPECT_EQ(Red(p), Blue(p));
            }
        }
    }
    EXPECT_TRUE(sawSolidGrey);

    label.visible = false;
    surface.Clear();
    label.Draw(surface);
    EXPECT_FALSE(FindInk(surface).Any());
}
