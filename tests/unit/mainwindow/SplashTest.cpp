// The splash window on the headless host, with the shipped splash picture
// found beside the test program: creation, placement on the fixed area, the
// version text's place on the picture, and that nothing but a drag reacts.
#include <gtest/gtest.h>
#include "tests/support/TestPlatform.h"

#include <algorithm>

#include "mainwindow/SplashWindow.h"
#include "skin/SkinUtil.h"
#include "skin/WaitPumpingMessages.h"
#include "tests/support/HeadlessHost.h"
#include "tests/support/ReferenceFrames.h"

namespace {

// The frame size of the shipped picture; the window must take exactly these dimensions, and the
// pixel scan below stays inside them.
constexpr int32_t kWidth = 520;  // the shipped splash picture
constexpr int32_t kHeight = 340;

// The main window's side of the splash: create it owned by the main window,
// show it, keep the loop running for the start-up wait.
struct ShownSplash {
    // Members are built in declaration order, so the host exists before the owner and the splash
    // that take it, and it is destroyed after them.
    TestHost host;
    SkinDialog owner{host, 104};
    SplashWindow splash{host};
    HeadlessWindow* window = nullptr;

    ShownSplash()
    {
        owner.Create();
        splash.Create(&owner);
        splash.ShowWindow(SW_SHOW);
        WaitPumpingMessages(host);
        // Stays null if the host has no window for the splash's id; every test that uses it
        // asserts on that first.
        window = host.FindWindow(splash.WindowId());
    }
};

// Picks one 8-bit channel out of a packed pixel: a shift of 16 gives red, 8 green and 0 blue, so
// 0xFFF0E0D0 with shift 16 gives 0xF0.
uint32_t Channel(uint32_t argb, int shift)
{
    return (argb >> shift) & 0xFFu;
}

}  // namespace

// The cases imply a 1600 x 1050 area and a left of (1600 - width) / 2 in integer division: 520
// gives 1080 / 2 = 540, and 1603 gives -3 / 2 = -1.
TEST(Splash, CornerCentresTheWindowOnTheFixedAreaRoundingTowardZero)
{
    struct Case {
        int32_t width, height, left, top;
    } cases[] = {
        {520, 340, 540, 355}, {400, 300, 600, 375},
        {1600, 1050, 0, 0},   {1601, 1051, 0, 0},  // -1 / 2 is 0, not -1
        {1603, 1053, -1, -1}, {2000, 1250, -200, -100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        EXPECT_EQ(SplashWindow::CentredLeft(c.width), c.left);
        EXPECT_EQ(SplashWindow::CentredTop(c.height), c.top);
    }
}

TEST(Splash, CreationDrawsThePictureHiddenAndThePostedMessagePlacesAndShowsIt)
{
    TestHost host;
    SplashWindow splash(host);
    ASSERT_TRUE(splash.Create());
    HeadlessWindow* window = host.FindWindow(splash.WindowId());
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->IsVisible());
    EXPECT_EQ(window->FrameWidth(), kWidth);
    EXPECT_EQ(window->FrameHeight(), kHeight);
    EXPECT_EQ(splash.TemplateId(), 103u);

    // Create posts exactly one message, WM_USER + 10 with zero parameters, and only dispatching it
    // places and shows the window.
    const auto queued = host.QueuedMessages();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].window, splash.WindowId());
    EXPECT_EQ(queued[0].message, unsigned(WM_USER + 10));
    EXPECT_EQ(queued[0].wParam, 0u);
    EXPECT_EQ(queued[0].lParam, 0);

    // Taken before dispatching, so the later comparison proves that placing drew the frame again.
    const uint64_t presented = window->PresentCount();
    host.DispatchPending();
    const SkinRect r = window->GetWindowRect();
    // 540 and 355 are the centred position of a 520 x 340 frame, as in the first test.
    EXPECT_EQ(r.left, 540);
    EXPECT_EQ(r.top, 355);
    EXPECT_EQ(r.right - r.left, kWidth);
    EXPECT_EQ(r.bottom - r.top, kHeight);
    EXPECT_TRUE(window->IsVisible());
    EXPECT_GT(window->PresentCount(), presented) << "placing draws the splash again";
}

TEST(Splash, VersionTextIsWhiteRightAlignedAgainst264AndCentredIn313To330)
{
    ShownSplash shown;
    ASSERT_NE(shown.window, nullptr);
    // The picture alone, drawn by a plain window, shows what the text added.
    SkinDialog plain(shown.host, 104);
    ASSERT_TRUE(plain.Create());
    const std::wstring picture = GetProgramFolder(ztest::Files()) + L"/GUISkin/" + SplashWindow::kImageFile;
    ASSERT_TRUE(plain.InitSkinSurface(0, 0, picture));
    plain.DrawSkinBackground(0, 0, 0, 0, 255, picture);
    plain.UpdateLayeredFrame();
    const HeadlessWindow* reference = shown.host.FindWindow(plain.WindowId());

    // The bounds start outside the picture, so right stays -1 only when no pixel differs.
    int32_t left = kWidth, right = -1, top = kHeight, bottom = -1;
    uint32_t brightest = 0;
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) {
            const uint32_t with = shown.window->FramePixel(x, y);
            if (with == reference->FramePixel(x, y))
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            // The minimum of the three channels is high only for pixels bright in all of them.
            // Pure red 0xFF0000 scores 0, and white scores 0xFF.
            brightest =
                std::max(brightest, std::min({Channel(with, 16), Channel(with, 8), Channel(with, 0)}));
        }
    ASSERT_GE(right, 0) << "no version text drawn";
    EXPECT_GE(left, 200) << "right-aligned: a short text stays near the right edge";
    EXPECT_LE(right, 263);
    EXPECT_GE(right, 257) << "the text ends at the rectangle's right edge";
    EXPECT_GE(top, 313);
    EXPECT_LE(bottom, 329);
    // The band 313 to 329 is centred on 321, and the text's own centre may lie up to 2 pixels off
    // it.
    EXPECT_NEAR((top + bottom) / 2.0, (313 + 329) / 2.0, 2.0) << "vertically centred";
    EXPECT_GE(brightest, 0xF0u) << "white text";
}

TEST(Splash, EnterAndEscapeDoNothingAndAPressAnywhereDragsTheWindow)
{
    ShownSplash shown;
    ASSERT_NE(shown.window, nullptr);
    for (WParam key : {VK_RETURN, VK_ESCAPE}) {
        shown.window->KeyDown(key);
        shown.host.DispatchPending();
        EXPECT_TRUE(shown.window->IsVisible()) << "key " << key;
    }

    struct Case {
        int32_t x, y;  // press point in window pixels
    } cases[] = {{10, 10}, {260, 170}, {515, 335}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "press at " << c.x << ", " << c.y);
        const SkinRect before = shown.window->GetWindowRect();
        // Press points are given in window pixels; adding the window's origin turns them into the
        // screen coordinates the host takes.
        const int32_t sx = before.left + c.x, sy = before.top + c.y;
        shown.host.MouseDown(sx, sy);
        shown.host.DispatchPending();
        // A drag of +30, -20 must move the window by exactly that much, wherever the press landed.
        shown.host.MouseMove(sx + 30, sy - 20);
        shown.host.MouseUp(sx + 30, sy - 20);
        const SkinRect after = shown.window->GetWindowRect();
        EXPECT_EQ(after.left, before.left + 30);
        EXPECT_EQ(after.top, before.top - 20);
        EXPECT_TRUE(shown.window->IsVisible());
    }
    // One drag begun for each of the three presses.
    EXPECT_EQ(shown.window->MoveDragsBegun(), 3);
}

// The splash as shown, against the Cairo reference (tests/support/ReferenceFrames.h).
TEST(Splash, FrameMatchesTheReference)
{
    ztest::NoTextDrawing noText;
    // Each window is rendered once without text drawing and once with it, and each rendering is
    // compared with its own reference frame.
    for (DrawingBackend* drawing : {static_cast<DrawingBackend*>(&noText), &ztest::Drawing()}) {
        const bool text = drawing != &noText;
        HeadlessHost host(*drawing, ztest::Files());
        SplashWindow splash(host);
        ASSERT_TRUE(splash.Create());
        // Handles the posted placing message, so the compared frame is the placed, shown one.
        host.DispatchPending();
        HeadlessWindow* window = host.FindWindow(splash.WindowId());
        ASSERT_NE(window, nullptr);
        ztest::CompareWithReference(text ? "splash" : "splash_notext", *window,
                                    text ? ztest::kFrameWithText : ztest::kFrameWithoutText);
    }
}
