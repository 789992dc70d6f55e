// The launcher window on the headless host: what it shows and where, the drag
// strip against the Close button, the press / move / release rules with the
// pending flag, starting the install files beside it (the driver matching
// the operating system), the missing-file message, the keys, the About menu
// and the release of its images.
#include <gtest/gtest.h>
#include "tests/support/TestPlatform.h"

#include "InstallerTestSupport.h"
#include "tests/support/ReferenceFrames.h"

using namespace insttest;

namespace {

// Short names for the button rectangles and the points inside them, used by the press and click
// tests below.
constexpr SkinRect kControlCenter = InstallerWindow::kControlCenterRect;
constexpr SkinRect kDriver = InstallerWindow::kDriverRect;
constexpr int32_t kCcX = 400, kCcY = 120;    // inside the Control Center button
constexpr int32_t kDrvX = 450, kDrvY = 240;  // inside the Driver button

}  // namespace

using LauncherWindow = LauncherFixture;

TEST_F(LauncherWindow, StartsCentredOnTheFixedAreaWithItsPictureTitleButtonsAndIcon)
{
    EXPECT_TRUE(window_->IsVisible());
    const SkinRect r = window_->GetWindowRect();
    EXPECT_EQ(r.left, 490);
    EXPECT_EQ(r.top, 323);
    EXPECT_EQ(window_->FrameWidth(), 620);
    EXPECT_EQ(window_->FrameHeight(), 404);
    EXPECT_EQ(window_->IconWidth(), 256);
    EXPECT_TRUE(host_.MessageBoxes().empty());
    // The background's corner pixels are transparent, its middle opaque.
    EXPECT_EQ(window_->FramePixel(0, 0) >> 24, 0u);
    EXPECT_EQ(window_->FramePixel(310, 300) >> 24, 0xFFu);

    const SkinLabel& title = dialog_->TitleLabel();
    EXPECT_EQ(title.text, L"KorvanInstaller - v1.05a");
    EXPECT_EQ(window_->Title(), L"") << "the task-bar button has no caption text";
    EXPECT_EQ(title.rect.left, 9);
    EXPECT_EQ(title.rect.bottom, 27);
    EXPECT_TRUE(title.italic);
    EXPECT_FALSE(title.bold);
    EXPECT_EQ(title.size, 12u);
    EXPECT_EQ(title.alpha, 220);
    EXPECT_EQ(title.colour, 0xFFFFFFu);
    EXPECT_TRUE(title.visible);
    // Some of the title's white text lands in its rectangle.
    int bright = 0;
    // Counts the pixels in the title's rectangle whose red channel is above 0xB0. More than 20
    // such pixels shows that white text was drawn there.
    for (int32_t y = 7; y < 27; ++y)
        for (int32_t x = 9; x < 200; ++x)
            if (((window_->FramePixel(x, y) >> 16) & 0xFF) > 0xB0)
                ++bright;
    EXPECT_GT(bright, 20);

    // The buttons go Close, Control Center, Driver. Later tests rely on ButtonAt indices 0, 1 and
    // 2 following this order.
    struct Expected {
        SkinRect rect;
        unsigned message;
    } expected[] = {{InstallerWindow::kCloseRect, InstallerWindow::kCloseMessage},
                    {kControlCenter, InstallerWindow::kControlCenterMessage},
                    {kDriver, InstallerWindow::kDriverMessage}};
    for (size_t i = 0; i < 3; ++i) {
        const SkinButton& b = dialog_->ButtonAt(i);
        EXPECT_EQ(b.rect.left, expected[i].rect.left) << i;
        EXPECT_EQ(b.rect.bottom, expected[i].rect.bottom) << i;
        EXPECT_EQ(b.message, expected[i].message) << i;
        // Frame 0 is the normal picture; a pressed button shows frame 2.
        EXPECT_EQ(b.Frame(), 0) << i;
        EXPECT_TRUE(b.visible) << i;
        ASSERT_NE(b.image, nullptr) << i;
    }
}

TEST_F(LauncherWindow, DragStripEndsBeforeTheCloseButton)
{
    struct Case {
        int32_t x, y;
        bool drags;
        int pressed;  // button index that goes to state 2, -1 none
    } cases[] = {
        {100, 20, true, -1},    {560, 34, true, -1},  // the strip's far corner
        {580, 15, false, 0},                          // the Close button, right of the strip
        {561, 15, false, -1},                         // between the strip and the button
        {100, 35, false, -1},                         // just below the strip
        {kCcX, kCcY, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        // MoveDragsBegun adds up over the whole fixture, so each case counts only its own change.
        const int dragsBefore = window_->MoveDragsBegun();
        window_->Press(c.x, c.y);
        // DispatchPending runs whatever the press posted before the drag count is read.
        host_.DispatchPending();
        EXPECT_EQ(window_->MoveDragsBegun() - dragsBefore, c.drags ? 1 : 0);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(dialog_->ButtonAt(size_t(i)).Frame(), i == c.pressed ? 2 : 0) << i;
        // Every press that does not start a drag takes the capture, even one between the strip and
        // the Close button.
        EXPECT_EQ(window_->HasCapture(), !c.drags);
        // Let go outside every button: nothing is posted.
        window_->Release(300, 380);
        EXPECT_TRUE(Queued().empty());
    }
}

// The press at client (100, 20) grabs the window at that offset. Moving the pointer to screen
// (640, 383) puts the window at 640 - 100 = 540 and 383 - 20 = 363.
TEST_F(LauncherWindow, DraggingTheStripMovesTheWindow)
{
    window_->Press(100, 20);
    host_.DispatchPending();
    host_.MouseMove(490 + 150, 323 + 60);
    host_.MouseUp(490 + 150, 323 + 60);
    EXPECT_EQ(window_->GetWindowRect().left, 540);
    EXPECT_EQ(window_->GetWindowRect().top, 363);
    EXPECT_TRUE(Queued().empty());
    EXPECT_TRUE(system_.started.empty());
}

TEST_F(LauncherWindow, PressMoveOffReleasePostsNothingAndRestoresTheNormalFrame)
{
    // RegionSum over the button's rectangle works as a fingerprint of the frame being shown.
    const uint64_t normal = RegionSum(kControlCenter);
    window_->Press(kCcX, kCcY);
    EXPECT_EQ(dialog_->ButtonAt(1).Frame(), 2);
    EXPECT_NE(RegionSum(kControlCenter), normal) << "the pressed frame is shown";
    window_->MoveTo(kCcX, 300);
    EXPECT_EQ(dialog_->ButtonAt(1).Frame(), 2) << "hovering changes no state";
    // Letting go away from the button puts back frame 0, releases the capture and posts nothing,
    // so pending stays false.
    window_->Release(kCcX, 300);
    EXPECT_EQ(dialog_->ButtonAt(1).Frame(), 0);
    EXPECT_EQ(RegionSum(kControlCenter), normal);
    EXPECT_FALSE(window_->HasCapture());
    EXPECT_TRUE(Queued().empty());
    EXPECT_FALSE(dialog_->ButtonAt(1).pending);
    host_.DispatchPending();
    EXPECT_TRUE(system_.started.empty());
}

TEST_F(LauncherWindow, PendingFlagBlocksASecondPostUntilTheHandlerHasRun)
{
    window_->Press(kCcX, kCcY);
    window_->Release(kCcX, kCcY);
    ASSERT_EQ(Queued().size(), 1u);
    // One release inside the button posts its message with wParam 1, the Control Center's index,
    // and sets pending.
    EXPECT_EQ(Queued()[0].message, InstallerWindow::kControlCenterMessage);
    EXPECT_EQ(Queued()[0].wParam, 1u);
    EXPECT_TRUE(dialog_->ButtonAt(1).pending);

    // A second click before the handler runs still shows the press, but
    // posts nothing.
    window_->Press(kCcX, kCcY);
    EXPECT_EQ(dialog_->ButtonAt(1).Frame(), 2);
    window_->Release(kCcX, kCcY);
    EXPECT_EQ(dialog_->ButtonAt(1).Frame(), 0);
    EXPECT_EQ(Queued().size(), 1u);

    // Running the handler clears pending and starts the setup program once.
    host_.DispatchPending();
    EXPECT_FALSE(dialog_->ButtonAt(1).pending);
    EXPECT_EQ(system_.started.size(), 1u);

    // Once handled, the next click starts the program again: a second copy.
    Click(kCcX, kCcY);
    // Both clicks start the same file beside the launcher, so two copies are asked for.
    EXPECT_EQ(system_.started,
              std::vector<std::wstring>(2, ScriptedSystem::Beside(InstallerWindow::kSetupProgram)));
}

TEST_F(LauncherWindow, DriverButtonStartsTheInstallerOfTheOperatingSystemsBitness)
{
    struct Case {
        bool os64;
        const wchar_t* installer;
    } cases[] = {{true, InstallerWindow::kDriverX64}, {false, InstallerWindow::kDriverX86}};
    for (const Case& c : cases) {
        system_.started.clear();
        // The bitness of the system alone chooses between the x64 and x86 driver installers.
        system_.os64 = c.os64;
        Click(kDrvX, kDrvY);
        EXPECT_EQ(system_.started, std::vector<std::wstring>{ScriptedSystem::Beside(c.installer)});
        // Click dispatches the posted message, so pending is already cleared when it returns.
        EXPECT_FALSE(dialog_->ButtonAt(2).pending);
    }
    EXPECT_TRUE(host_.MessageBoxes().empty());
}

TEST_F(LauncherWindow, MissingFileIsReportedAndTheLauncherStaysOpen)
{
    // Only the setup program is missing; with a 64-bit system only the x86
    // driver is missing, which is then never looked for.
    system_.files.erase(ScriptedSystem::Beside(InstallerWindow::kSetupProgram));
    system_.files.erase(ScriptedSystem::Beside(InstallerWindow::kDriverX86));

    // The setup program is missing, so the click shows one error box owned by the window and
    // starts nothing.
    Click(kCcX, kCcY);
    ASSERT_EQ(host_.MessageBoxes().size(), 1u);
    const RecordedMessageBox& box = host_.MessageBoxes()[0];
    EXPECT_EQ(box.text, L"Can't find the correct install file.");
    EXPECT_EQ(box.caption, L"KorvanError...");
    EXPECT_EQ(box.type & MB_ICONERROR, MB_ICONERROR);
    EXPECT_EQ(box.owner, dialog_->WindowId());
    EXPECT_TRUE(system_.started.empty());
    EXPECT_FALSE(dialog_->ButtonAt(1).pending) << "the button works again";
    EXPECT_FALSE(host_.QuitQueued());
    EXPECT_TRUE(window_->IsVisible());

    // On a 64-bit system the x64 driver is found and started, with no new box.
    Click(kDrvX, kDrvY);
    EXPECT_EQ(system_.started,
              std::vector<std::wstring>{ScriptedSystem::Beside(InstallerWindow::kDriverX64)});
    EXPECT_EQ(host_.MessageBoxes().size(), 1u);

    // On a 32-bit system the x86 driver is looked for, and since it is missing a second box
    // appears and nothing more starts.
    system_.os64 = false;
    Click(kDrvX, kDrvY);
    EXPECT_EQ(host_.MessageBoxes().size(), 2u);
    EXPECT_EQ(system_.started.size(), 1u);
}

TEST_F(LauncherWindow, CloseButtonQuitsAndClearsItsPendingFlag)
{
    // The Close button queues a quit instead of starting anything, and it clears its own pending
    // flag.
    Click(580, 15);
    EXPECT_TRUE(host_.QuitQueued());
    EXPECT_FALSE(dialog_->ButtonAt(0).pending);
    EXPECT_TRUE(system_.started.empty());
}

TEST_F(LauncherWindow, PointerShowsTheHandOnlyOverAButton)
{
    struct Case {
        int32_t x, y;
        HostCursor cursor;
    } cases[] = {{kCcX, kCcY, HostCursor::Hand},
                 {300, 380, HostCursor::Arrow},
                 {580, 15, HostCursor::Hand},
                 {kDrvX, kDrvY, HostCursor::Hand},
                 {100, 20, HostCursor::Arrow}};
    // Moving the pointer only changes the cursor. The drag strip at (100, 20) keeps the arrow.
    for (const Case& c : cases) {
        window_->MoveTo(c.x, c.y);
        EXPECT_EQ(window_->Cursor(), c.cursor) << c.x << ", " << c.y;
    }
    // Hovering over buttons never changes their frames.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(dialog_->ButtonAt(size_t(i)).Frame(), 0);
}

TEST_F(LauncherWindow, RightClickMenuOpensTheAboutBox)
{
    // Dismissed: nothing more happens.
    host_.RightClick(700, 500);
    ASSERT_EQ(host_.PopupMenus().size(), 1u);
    const RecordedPopupMenu& menu = host_.PopupMenus()[0];
    EXPECT_EQ(menu.items, std::vector<std::wstring>{L"&About KorvanInstaller..."});
    EXPECT_EQ(menu.x, 700);
    EXPECT_EQ(menu.y, 500);
    EXPECT_EQ(menu.owner, dialog_->WindowId());
    EXPECT_TRUE(host_.MessageBoxes().empty());

    // From now on popup menus answer with item 0, so the second right-click picks About.
    host_.AnswerPopupMenus(0);
    host_.RightClick(700, 500);
    ASSERT_EQ(host_.MessageBoxes().size(), 1u);
    const RecordedMessageBox& about = host_.MessageBoxes()[0];
    EXPECT_EQ(about.caption, L"About KorvanInstaller");
    // rfind with position 0 checks only whether the text starts with the first line.
    EXPECT_EQ(about.text.rfind(L"KorvanInstaller, Version 1.0\n", 0), 0u) << "first line";
    EXPECT_EQ(about.type & MB_ICONERROR, 0u);
    EXPECT_EQ(about.type & MB_ICONINFORMATION, MB_ICONINFORMATION);
    EXPECT_EQ(about.owner, dialog_->WindowId());
}

TEST_F(LauncherWindow, WindowMenuCommandsAreMaskedToTheirHighBits)
{
    struct Case {
        WParam command;
        bool about;
    } cases[] = {{0x10, true}, {0x13, true}, {0x1F, true}, {0x20, false}, {0xF060, false}};
    for (const Case& c : cases) {
        const size_t before = host_.MessageBoxes().size();
        dialog_->SendMsg(WM_SYSCOMMAND, c.command, 0);
        EXPECT_EQ(host_.MessageBoxes().size() - before, c.about ? 1u : 0u) << c.command;
    }
}

TEST_F(LauncherWindow, DestroyingTheWindowReleasesTheButtonImages)
{
    // Destroying the window sets every button image back to null.
    dialog_->DestroyWindow();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(dialog_->ButtonAt(size_t(i)).image, nullptr) << i;
}

TEST(LauncherModal, EnterDoesNothingAndEscapeEndsTheLauncher)
{
    TestHost host;
    ScriptedSystem system;
    InstallerWindow dialog(host, system);
    bool openAfterEnter = false;
    // Enter is pressed at 10 ms, and at 20 ms the window must still be open with no quit queued.
    // Only then does Escape end the modal loop.
    host.ScheduleAfter(10, [&] {
        HeadlessWindow* w = host.FindWindow(dialog.WindowId());
        ASSERT_NE(w, nullptr);
        w->KeyDown(VK_RETURN);
    });
    host.ScheduleAfter(20, [&] {
        HeadlessWindow* w = host.FindWindow(dialog.WindowId());
        openAfterEnter = w && w->IsVisible() && !host.QuitQueued();
        if (w)
            w->KeyDown(VK_ESCAPE);
    });
    // Escape makes DoModal return IDCANCEL and destroys the window.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(openAfterEnter);
    // ModalLoopGaveUp staying false shows that Escape ended the loop, not the host.
    EXPECT_FALSE(host.ModalLoopGaveUp());
    EXPECT_FALSE(dialog.HasWindow());
    EXPECT_TRUE(host.MessageBoxes().empty());
}

// The launcher as it starts, against the Cairo reference (tests/support/ReferenceFrames.h).
TEST(LauncherFrame, MatchesTheReference)
{
    ztest::NoTextDrawing noText;
    // The launcher is drawn twice, once with a backend that draws no text and once with the real
    // one. Each frame is compared against its own reference and its own tolerance.
    for (DrawingBackend* drawing : {static_cast<DrawingBackend*>(&noText), &ztest::Drawing()}) {
        const bool text = drawing != &noText;
        HeadlessHost host(*drawing, ztest::Files());
        ScriptedSystem system;
        // With every install file present, the starting frame cannot depend on missing files.
        system.AddAllFiles();
        InstallerWindow dialog(host, system);
        ASSERT_TRUE(dialog.Create());
        HeadlessWindow* window = host.FindWindow(dialog.WindowId());
        ASSERT_NE(window, nullptr);
        ztest::CompareWithReference(text ? "launcher" : "launcher_notext", *window,
                                    text ? ztest::kFrameWithText : ztest::kFrameWithoutText);
        dialog.DestroyWindow();
    }
}
