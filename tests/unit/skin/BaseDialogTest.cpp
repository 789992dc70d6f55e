// The layered dialog base on the headless host: surface sizing, frame
// composition and presenting, the resource-background variant, and the
// pointer, cursor, key and help handling that derived windows rely on.
#include <gtest/gtest.h>
#include "tests/support/TestPlatform.h"

#include <filesystem>
#include <fstream>

#include "HostTestSupport.h"
#include "tests/support/HeadlessHost.h"

using hosttest::Event;
using hosttest::RecordingDialog;
using hosttest::ScratchFolder;

namespace {

// Each test builds its own set of files in a fresh scratch folder, so removing a file in one test
// leaves the others unaffected. The missing path is never written, and the garbage file holds text
// that no image decoder accepts.
struct Fixture {
    ScratchFolder folder;
    std::wstring large = folder.File("large.qmg");  // 1000 x 600
    std::wstring small = folder.File("small.qmg");  // 40 x 20, half red
    std::wstring missing = folder.File("missing.qmg");
    std::wstring garbage = folder.File("garbage.qmg");

    Fixture()
    {
        hosttest::WritePng(large, 1000, 600, [](int, int) { return 0xFF336699u; });
        // With width 40, HalfRed makes columns 0 to 19 opaque red (0xFFFF0000) and columns 20 to
        // 39 fully transparent. So pixel (5, 5) of a frame is red and pixel (30, 10) is 0.
        hosttest::WritePng(small, 40, 20, [](int x, int) { return hosttest::HalfRed(x, 40); });
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before any test reads it.
        std::ofstream(std::filesystem::path(garbage)) << "not an image";
    }
};

// A shown window at (100, 100) with the 40 x 20 background presented.
void ShowSmallWindow(RecordingDialog& dialog, const std::wstring& background)
{
    // An ASSERT failing in this void helper returns only from the helper. The calling test then
    // goes on with a half-built window.
    ASSERT_TRUE(dialog.Create());
    // Zero width and height take the size from the image, here 40 x 20.
    ASSERT_TRUE(dialog.InitSkinSurface(0, 0, background));
    // The window's origin is (100, 100), so host points map to client points by subtracting 100
    // from each coordinate. For example, (110, 105) becomes (10, 5).
    dialog.SetWindowPos(100, 100, true);
    dialog.DrawSkinBackground(0, 0, 0, 0, 255, background);
    // This presents the first frame, so the window's PresentCount is 1 from here on.
    dialog.UpdateLayeredFrame();
}

}  // namespace

TEST(BaseDialogSurface, SizeComesFromBothGivenSidesOrElseTheImage)
{
    Fixture files;
    // A given size is used only when both sides are non-zero. In the 800 x 0 case the width is
    // dropped and the image's 1000 x 600 is used. When the size is given, the file is not needed.
    struct Case {
        const char* name;
        int32_t width, height;
        std::wstring path;
        bool ok;
        int32_t surfaceWidth, surfaceHeight;
    } cases[] = {
        {"image size", 0, 0, files.large, true, 1000, 600},
        {"one side alone is ignored", 800, 0, files.large, true, 1000, 600},
        {"explicit size beats the image", 320, 200, files.large, true, 320, 200},
        {"explicit size without a file", 640, 480, files.missing, true, 640, 480},
        {"no size, missing file", 0, 0, files.missing, false, 0, 0},
        {"no size, undecodable file", 0, 0, files.garbage, false, 0, 0},
    };
    // A fresh host and dialog per case keeps a surface or valid flag from one case out of the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestHost host;
        RecordingDialog dialog(host, 104);
        ASSERT_TRUE(dialog.Create());
        EXPECT_EQ(dialog.InitSkinSurface(c.width, c.height, c.path), c.ok);
        EXPECT_EQ(dialog.Surface().IsCreated(), c.ok);
        EXPECT_EQ(dialog.Surface().Width(), c.surfaceWidth);
        EXPECT_EQ(dialog.Surface().Height(), c.surfaceHeight);
        // On a first init the valid flag follows success exactly.
        EXPECT_EQ(dialog.background_.valid, c.ok);
        if (c.ok) {
            EXPECT_EQ(dialog.background_.windowRect.right, c.surfaceWidth);
            EXPECT_EQ(dialog.background_.windowRect.bottom, c.surfaceHeight);
            // The path is stored even when it names no file, as long as an explicit size made the
            // init succeed.
            EXPECT_EQ(dialog.background_.backgroundPath, c.path);
        }
    }
}

TEST(BaseDialogSurface, FailedSecondInitDropsTheSurfaceButKeepsTheValidFlag)
{
    Fixture files;
    TestHost host;
    RecordingDialog dialog(host, 104);
    ShowSmallWindow(dialog, files.small);
    HeadlessWindow* window = host.FindWindow(dialog.WindowId());
    ASSERT_EQ(window->PresentCount(), 1u);

    // No size and no file makes this init fail after an earlier one succeeded.
    EXPECT_FALSE(dialog.InitSkinSurface(0, 0, files.missing));
    EXPECT_FALSE(dialog.Surface().IsCreated());
    // The flag from the first init survives, unlike the first test, where a failed first init
    // leaves it false.
    EXPECT_TRUE(dialog.background_.valid);
    // Without a surface there is nothing to show: no frame reaches the window.
    dialog.DrawSkinBackground(0, 0, 0, 0, 255, files.small);
    dialog.UpdateLayeredFrame();
    EXPECT_EQ(window->PresentCount(), 1u);
}

TEST(BaseDialogFrames, EachFrameStartsTransparentAndKeepsTheWindowInPlace)
{
    Fixture files;
    TestHost host;
    RecordingDialog dialog(host, 104);
    ASSERT_TRUE(dialog.Create());
    HeadlessWindow* window = host.FindWindow(dialog.WindowId());

    // Before the surface exists nothing is drawn or shown.
    dialog.DrawSkinBackground(0, 0, 0, 0, 255, files.small);
    dialog.UpdateLayeredFrame();
    EXPECT_EQ(window->PresentCount(), 0u);

    // The position is set before the surface exists. The rect checked below is this position plus
    // the 40 x 20 surface: 300 + 40 = 340 and 200 + 20 = 220.
    dialog.SetWindowPos(300, 200, true);
    ASSERT_TRUE(dialog.InitSkinSurface(0, 0, files.small));

    // Frame 1: background plus a gradient over the transparent right half.
    dialog.DrawSkinBackground(0, 0, 0, 0, 255, files.small);
    // The start and end colours are the same, and the rect covers only the transparent columns 20
    // to 39.
    dialog.FillSurfaceGradient(0x00FF00, 0x00FF00, SkinRect{20, 0, 40, 20});
    dialog.UpdateLayeredFrame();
    EXPECT_EQ(window->GetWindowRect().left, 300);
    EXPECT_EQ(window->GetWindowRect().top, 200);
    EXPECT_EQ(window->GetWindowRect().right, 340);
    EXPECT_EQ(window->GetWindowRect().bottom, 220);
    // Shifting by 24 keeps the top byte, the alpha of the 0xAARRGGBB pixel.
    EXPECT_EQ(window->FramePixel(30, 10) >> 24, 254u) << "gradients are drawn at alpha 254";

    // Frame 2: background only. What frame 1 drew over the transparent half
    // is gone.
    dialog.DrawSkinBackground(0, 0, 0, 0, 255, files.small);
    dialog.UpdateLayeredFrame();
    EXPECT_EQ(window->FramePixel(5, 5), 0xFFFF0000u);
    // A 0 here shows the second frame began from transparent pixels rather than drawing over the
    // gradient of the first.
    EXPECT_EQ(window->FramePixel(30, 10), 0u);
    // The client rect is the surface size, not the window's screen rect.
    EXPECT_EQ(dialog.GetClientRect().right, 40);
    EXPECT_EQ(dialog.GetClientRect().bottom, 20);

    // The presented frame is kept as an image that can be written out.
    ScratchFolder out;
    ASSERT_TRUE(window->WriteFramePng(out.File("frame.png")));
    // The written file is read back through the drawing backend, proving it is a decodable image
    // of the frame's size.
    SkinImagePtr dumped = ztest::Drawing().DecodeFile(out.File("frame.png"));
    ASSERT_TRUE(dumped);
    EXPECT_EQ(dumped->Width(), 40);
    EXPECT_EQ(dumped->Height(), 20);
    // Drawing the decoded image into a fresh 40 x 20 surface gives raw pixels in the surface's own
    // layout to inspect.
    auto redrawn = ztest::Drawing().CreateSurface(40, 20);
    const SkinRectF all{0, 0, 40, 20};
    redrawn->DrawImage(*dumped, all, all, 1.0f);
    // Row 10 starts 10 strides into the data. The stride is widened to size_t before multiplying,
    // and each pixel is read as one 32-bit word.
    const auto* row = reinterpret_cast<const uint32_t*>(redrawn->Data() + 10 * size_t(redrawn->Stride()));
    EXPECT_EQ(row[5], 0xFFFF0000u);
    // The round trip through the file keeps both the opaque red and the fully transparent pixel.
    EXPECT_EQ(row[30], 0u);

    // A background that disappears is drawn as nothing: the window shows only
    // transparent pixels, still at its size and place.
    std::filesystem::remove(std::filesystem::path(files.small));
    dialog.DrawSkinBackground(0, 0, 0, 0, 255, files.small);
    dialog.UpdateLayeredFrame();
    EXPECT_EQ(window->FramePixel(5, 5), 0u);
    // Even with nothing to draw, the window keeps its 40-pixel width at x 300.
    EXPECT_EQ(window->GetWindowRect().right, 340);
}

TEST(BaseDialogFrames, ResourceVariantDrawsPngResource129WithTemplate102)
{
    TestHost host;
    // The resource source replaces the file-based background for this dialog.
    RecordingDialog dialog(host, 104, SkinBackgroundSource::PngResource);
    EXPECT_EQ(dialog.TemplateId(), 102u);
    ASSERT_TRUE(dialog.Create());
    EXPECT_TRUE(dialog.IsWindowVisible()) << "template 102 is created visible";

    // The path names no file, yet init succeeds and takes its size from the resource.
    ASSERT_TRUE(dialog.InitSkinSurface(0, 0, L"/no/such/file.qmg"));
    EXPECT_EQ(dialog.Surface().Width(), 64);
    EXPECT_EQ(dialog.Surface().Height(), 40);
    EXPECT_EQ(dialog.background_.resourceId, 129u);
    EXPECT_EQ(dialog.background_.resourceType, L"PNG");
    // No path is stored when the background comes from a resource.
    EXPECT_TRUE(dialog.background_.backgroundPath.empty());

    // The empty path is passed because the drawn background comes from the resource.
    dialog.DrawSkinBackground(0, 0, 0, 0, 255, L"");
    dialog.UpdateLayeredFrame();
    HeadlessWindow* window = host.FindWindow(dialog.WindowId());
    EXPECT_EQ(window->FramePixel(5, 5), 0xFF0000FFu);
    // Column 50 is inside the 64-pixel surface but transparent in the resource's frame.
    EXPECT_EQ(window->FramePixel(50, 5), 0u);
}

TEST(BaseDialogInput, DoubleClickArrivesAsTwoCompleteClicks)
{
    Fixture files;
    TestHost host;
    RecordingDialog dialog(host, 104);
    ShowSmallWindow(dialog, files.small);

    // The host point (110, 105) reaches the window as client (10, 5).
    host.DoubleClick(110, 105);
    const std::vector<Event> expected = {
        {WM_LBUTTONDOWN, 10, 5}, {WM_LBUTTONUP, 10, 5}, {WM_LBUTTONDOWN, 10, 5}, {WM_LBUTTONUP, 10, 5}};
    // The double click is recorded as two plain press-and-release pairs, with no separate
    // double-click event among them.
    EXPECT_EQ(dialog.events, expected);
}

TEST(BaseDialogInput, CursorSetByTheWindowStaysUntilTheWindowChangesIt)
{
    Fixture files;
    TestHost host;
    RecordingDialog dialog(host, 104);
    ShowSmallWindow(dialog, files.small);
    HeadlessWindow* window = host.FindWindow(dialog.WindowId());
    EXPECT_EQ(window->Cursor(), HostCursor::Arrow);

    // The cursor field is reachable here because RecordingDialog re-exports it with a
    // using-declaration.
    dialog.currentCursor_ = HostCursor::Hand;
    // Returning 1 means the window set the cursor itself, and the host then shows the hand.
    EXPECT_EQ(dialog.SendMsg(WM_SETCURSOR), 1);
    EXPECT_EQ(window->Cursor(), HostCursor::Hand);
    // The host asks for the shape before every move: still the hand.
    host.MouseMove(135, 118);
    host.MouseMove(101, 101);
    EXPECT_EQ(window->Cursor(), HostCursor::Hand);

    dialog.currentCursor_ = HostCursor::Arrow;
    // Changing the field alone is enough: the next move's cursor query picks up the arrow.
    host.MouseMove(102, 101);
    EXPECT_EQ(window->Cursor(), HostCursor::Arrow);
}

TEST(BaseDialogInput, CaptureHoldsThePointerOnlyWhileTheButtonIsDownAndBoxesCancelIt)
{
    Fixture files;
    // What opens while the window holds the capture: nothing, a message box,
    // a pop-up menu.
    const std::vector<std::pair<const char*, std::function<void(HeadlessHost&, RecordingDialog&)>>> cases = {
        {"nothing", [](HeadlessHost&, RecordingDialog&) {}},
        {"message box",
         [](HeadlessHost&, RecordingDialog& d) { d.ShowMessageBox(L"fail", L"", MB_ICONERROR); }},
        {"pop-up menu",
         [](HeadlessHost& h, RecordingDialog& d) { h.ShowPopupMenu(d.WindowId(), {L"&About"}, 0, 0); }},
    };
    for (const auto& [name, open] : cases) {
        SCOPED_TRACE(name);
        TestHost host;
        RecordingDialog dialog(host, 104);
        ShowSmallWindow(dialog, files.small);

        // This press at client (10, 5) is recorded, so every case starts with one event.
        host.MouseDown(110, 105);
        dialog.SetCapture();
        open(host, dialog);
        // Every case other than "nothing" opens a box or menu, which is expected to end the
        // capture.
        const bool cancelled = std::string(name) != "nothing";
        EXPECT_EQ(host.CaptureWindow(), cancelled ? 0u : dialog.WindowId());
        // A captured window follows the pointer outside itself while the
        // button is held; a cancelled capture does not.
        host.MouseMove(300, 300);
        host.MouseUp(300, 300);
        // Three events are the press, the move and the release at (300, 300) outside the window.
        // One event is the press alone.
        EXPECT_EQ(dialog.events.size(), cancelled ? 1u : 3u);

        // The capture ended with the button: nothing outside the window
        // reaches it any more.
        EXPECT_EQ(host.CaptureWindow(), 0u);
        dialog.events.clear();
        // (301, 300) lies outside the window's 40 x 20 area starting at (100, 100).
        host.MouseMove(301, 300);
        host.MouseDown(301, 300);
        host.MouseUp(301, 300);
        EXPECT_TRUE(dialog.events.empty());
    }
}

TEST(BaseDialogInput, ContextHelpIsIgnoredAndOtherHelpPassesOn)
{
    Fixture files;
    TestHost host;
    RecordingDialog dialog(host, 104);
    ShowSmallWindow(dialog, files.small);

    // A HELP_CONTEXT request does not reach DefaultContextHelp.
    dialog.ContextHelp(0x20068, HELP_CONTEXT);
    // F1 pressed on the window adds no help command either.
    host.FindWindow(dialog.WindowId())->KeyDown(VK_F1);
    EXPECT_TRUE(dialog.helpCommands.empty());
    // Command 3 is handed to DefaultContextHelp unchanged.
    dialog.ContextHelp(0, 3);
    EXPECT_EQ(dialog.helpCommands, std::vector<unsigned>{3});
}

TEST(BaseDialogInput, EnterAndEscEndTheDialogUnlessTheWindowTakesThem)
{
    // When consumed is set, the dialog's PreTranslateMessage swallows Enter and Esc key-downs. The
    // dialog then ends only through the scheduled EndModalLoop(77).
    struct Case {
        WParam key;
        bool consumed;
        int result;
    } cases[] = {
        {VK_RETURN, false, IDOK},
        {VK_ESCAPE, false, IDCANCEL},
        {VK_RETURN, true, 77},
        {VK_ESCAPE, true, 77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << " consumed " << c.consumed);
        TestHost host;
        RecordingDialog dialog(host, 104);
        dialog.consumeKeys = c.consumed;
        // The key is scheduled before the fallback end, so an unconsumed key ends the dialog first
        // and 77 is never returned. The lambdas capture by reference, so they must run inside this
        // loop pass.
        host.ScheduleAfter(1, [&] { host.FindWindow(dialog.WindowId())->KeyDown(c.key); });
        host.ScheduleAfter(2, [&] { host.EndModalLoop(77); });
        // DoModal creates the window itself; no Create call comes before it.
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_FALSE(dialog.HasWindow());
        // Either way the dialog ends, the window is destroyed exactly once.
        EXPECT_EQ(dialog.destroyed, 1);
    }
}

TEST(BaseDialogInput, PressInTheDragStripMovesTheWindowWithThePointer)
{
    Fixture files;
    TestHost host;
    RecordingDialog dialog(host, 104);
    // The strip covers the top 10 client rows across the full 40-pixel width.
    dialog.dragStrip = SkinRect{0, 0, 40, 10};
    ShowSmallWindow(dialog, files.small);
    HeadlessWindow* window = host.FindWindow(dialog.WindowId());

    // Client (5, 3) is inside the strip. OnLButtonDown posts a caption press instead of recording
    // the event.
    host.MouseDown(105, 103);
    host.DispatchPending();  // the posted caption press starts the move
    host.MouseMove(130, 110);
    // The pointer ends 50 right and 20 down from the press, so the window moves from (100, 100) to
    // (150, 120).
    host.MouseMove(155, 123);
    host.MouseUp(155, 123);
    EXPECT_EQ(window->GetWindowRect().left, 150);
    EXPECT_EQ(window->GetWindowRect().top, 120);
    EXPECT_TRUE(dialog.events.empty()) << "the move and its release belong to the drag";

    // A caption press handled after the button is up moves nothing.
    host.MouseDown(155, 123);
    host.MouseUp(155, 123);
    host.DispatchPending();
    host.MouseMove(200, 200);
    EXPECT_EQ(window->GetWindowRect().left, 150);
    // Only the first caption press started a move.
    EXPECT_EQ(window->MoveDragsBegun(), 1);

    // Below the strip a press is an ordinary press.
    host.MouseDown(160, 135);
    host.DispatchPending();
    host.MouseMove(170, 136);
    EXPECT_EQ(window->GetWindowRect().left, 150);
    // events[0] is the release that followed the second strip press. The move to (200, 200) lies
    // outside the window and is not recorded.
    ASSERT_GE(dialog.events.size(), 3u);
    EXPECT_EQ(dialog.events[1], (Event{WM_LBUTTONDOWN, 10, 15}));
    EXPECT_EQ(dialog.events[2], (Event{WM_MOUSEMOVE, 20, 16}));
}

TEST(BaseDialogLifecycle, OwnedWindowGoesFirstWhenItsOwnerIsDestroyed)
{
    TestHost host;
    std::vector<std::string> order;
    auto main = std::make_unique<RecordingDialog>(host, 104);
    auto splash = std::make_unique<RecordingDialog>(host, 103);
    main->onDestroy = [&] { order.push_back("main"); };
    splash->onDestroy = [&] { order.push_back("splash"); };
    ASSERT_TRUE(main->Create());
    // The splash window is created with the main dialog as its owner.
    ASSERT_TRUE(splash->Create(main.get()));
    EXPECT_EQ(host.FindWindow(splash->WindowId())->Owner(), main->WindowId());
    // A dialog that already has a window refuses to create another.
    EXPECT_FALSE(splash->Create(main.get())) << "a dialog has one window";

    // Destroying the owner destroys the owned window first.
    main->DestroyWindow();
    EXPECT_EQ(order, (std::vector<std::string>{"splash", "main"}));
    EXPECT_FALSE(splash->HasWindow());
    EXPECT_TRUE(host.Windows().empty());
    // The owner object may go before the owned one.
    main.reset();
    splash.reset();
}
