// The GTK host on a real X server (a private Xvfb without a window manager
// unless DISPLAY is set): a small window built on the dialog base lands where
// it was put, shows its pixels with transparent parts cut out, takes clicks
// at the right point, holds the pointer from press to release, moves with a
// press in its drag strip, and error boxes can be found by their title.
#include <gtest/gtest.h>
#include "tests/support/TestPlatform.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <thread>

#include "XServerFixture.h"
#include "backends/gtk/GtkHost.h"
#include "platform/DrawingBackend.h"
#include "skin/SkinDialog.h"
#include "skin/UiHost.h"
#include "skin/WaitPumpingMessages.h"

namespace {

// The window's size in pixels, matching the background image written in SetUpTestSuite.
constexpr int kWidth = 200;
constexpr int kHeight = 120;
// The value is 0x00RRGGBB, the same form Screenshot::At returns.
constexpr uint32_t kFace = 0x2060A0;      // opaque colour of the window
// The rectangle is left, top, right, bottom with right and bottom exclusive, so it is 40 by 40
// pixels at (140, 60).
const SkinRect kHole{140, 60, 180, 100};  // fully transparent part
// A press with y below this starts a window drag instead of a click.
constexpr int kDragStripHeight = 20;

// One recorded handler call; for WM_COMMAND, x holds the command id and y is 0.
struct Event {
    unsigned message;
    int32_t x, y;
};

// Appends every mouse press, release and dialog command it handles to events, in order, for the
// tests to inspect.
class TestWindow : public SkinDialog {
public:
    using SkinDialog::SkinDialog;
    std::vector<Event> events;

    void Compose(const std::wstring& background)
    {
        DrawSkinBackground(0, 0, 0, 0, 255, background);
        UpdateLayeredFrame();
    }

protected:
    void OnLButtonDown(WParam, int32_t x, int32_t y) override
    {
        // Posting a caption press hands the drag to the host and returns before recording, so a
        // drag leaves events empty.
        if (y < kDragStripHeight) {
            PostMsg(WM_NCLBUTTONDOWN, HTCAPTION, MakePointLParam(x, y));
            return;
        }
        // Capture keeps the release coming to this window even when the pointer is outside it.
        SetCapture();
        events.push_back({WM_LBUTTONDOWN, x, y});
    }
    void OnLButtonUp(WParam, int32_t x, int32_t y) override
    {
        ReleaseCapture();
        events.push_back({WM_LBUTTONUP, x, y});
    }
    void OnOK() override { events.push_back({WM_COMMAND, IDOK, 0}); }
    void OnCancel() override { events.push_back({WM_COMMAND, IDCANCEL, 0}); }
};

// The root window as pixels (0x00RRGGBB).
struct Screenshot {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    // Pixels are row-major with no padding, and the alpha byte is masked off.
    uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)] & 0xFFFFFFu; }
};

class GtkHostTest : public ::testing::Test {
protected:
    // One X server, host and UI serve the whole suite. If the server is not ready, host_ stays
    // null and SetUp skips every test. The background image is written once here and shared by
    // every window.
    static void SetUpTestSuite()
    {
        server_ = new gtktest::XServer();
        if (server_->Ready())
            host_ = GtkHost::Create(ztest::Drawing(), ztest::Files()).release();
        if (host_)
            ui_ = new UiHost(*host_);
        folder_ = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                            ("zt_gtk_" + std::to_string(getpid())));
        std::filesystem::create_directories(*folder_);
        // The window's face: one colour, with a fully transparent hole.
        auto surface = ztest::Drawing().CreateSurface(kWidth, kHeight);
        for (int y = 0; y < kHeight; ++y) {
            // Stride is in bytes, so each row starts y times stride bytes in and is read as 32-bit
            // pixels.
            auto* row = reinterpret_cast<uint32_t*>(surface->Data() + size_t(y) * size_t(surface->Stride()));
            for (int x = 0; x < kWidth; ++x)
                row[x] = kHole.Contains(x, y) ? 0u : (0xFF000000u | kFace);
        }
        surface->MarkDirty();
        surface->WritePng(Background());
    }
    static void TearDownTestSuite()
    {
        // The UI is deleted before the host it was built on, and the server last.
        delete ui_;
        ui_ = nullptr;
        delete host_;
        host_ = nullptr;
        std::error_code ignored;
        std::filesystem::remove_all(*folder_, ignored);
        delete folder_;
        delete server_;
    }
    void SetUp() override
    {
        if (!host_)
            GTEST_SKIP() << "no X server (Xvfb missing?)";
    }

    static std::wstring Background() { return (*folder_ / "face.qmg").wstring(); }

    // A shown test window at (x, y), owned by owner when given.
    static std::unique_ptr<TestWindow> OpenWindow(int32_t x, int32_t y, TestWindow* owner = nullptr)
    {
        auto window = std::make_unique<TestWindow>(*ui_, 104);
        window->Create(owner);
        EXPECT_TRUE(window->InitSkinSurface(0, 0, Background()));
        window->Compose(Background());
        window->SetWindowPos(x, y, true);
        // The condition never holds, so this simply runs the loop for 300 ms to let the window be
        // mapped and drawn before the caller looks.
        PumpUntil([] { return false; }, 300);
        return window;
    }

    // Returns true as soon as done holds, pumping 20 ms at a time. The final check after the
    // deadline catches a condition met during the last pump.
    static bool PumpUntil(const std::function<bool()>& done, int timeoutMs)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end) {
            if (done())
                return true;
            ui_->PumpMessages(20);
        }
        return done();
    }

    // Runs a shell command on its own thread while the test pumps the loop.
    static bool RunWhilePumping(const std::string& command, int timeoutMs = 15000)
    {
        // The command runs on another thread because the window only receives the input it causes
        // while this thread pumps. rc is read only after join.
        std::atomic<bool> finished{false};
        int rc = -1;
        std::thread runner([&] {
            rc = std::system(("timeout 10 " + command + " >/dev/null 2>&1").c_str());
            finished = true;
        });
        PumpUntil([&] { return finished.load(); }, timeoutMs);
        runner.join();
        // A final 100 ms pump delivers events that arrive just after the command ends.
        PumpUntil([] { return false; }, 100);
        return rc == 0;
    }

    // Grabs the root window into a PNG with the import command, decodes it, and draws it onto a
    // fresh surface to read back 32-bit pixels. On any failure the result has width 0, which
    // callers check.
    static Screenshot TakeScreenshot()
    {
        Screenshot shot;
        const std::filesystem::path file = *folder_ / "root.png";
        if (std::system(("timeout 10 import -window root png:" + file.string()).c_str()) != 0)
            return shot;
        SkinImagePtr image = ztest::Drawing().DecodeFile(file.wstring());
        if (!image || image->Width() == 0)
            return shot;
        shot.width = image->Width();
        shot.height = image->Height();
        auto surface = ztest::Drawing().CreateSurface(shot.width, shot.height);
        const SkinRectF all{0, 0, double(shot.width), double(shot.height)};
        surface->DrawImage(*image, all, all, 1.0f);
        for (int y = 0; y < shot.height; ++y) {
            auto* row =
                reinterpret_cast<const uint32_t*>(surface->Data() + size_t(y) * size_t(surface->Stride()));
            shot.pixels.insert(shot.pixels.end(), row, row + shot.width);
        }
        return shot;
    }

    // Looks for a WIDTHxHEIGHT+X+Y string in the server's window tree; for example,
    // 200x120+236+185 is a window of the test size placed at (236, 185).
    static bool ServerHasGeometry(const std::string& geometry)
    {
        return gtktest::Capture("timeout 10 xwininfo -root -tree").find(geometry) != std::string::npos;
    }

    static gtktest::XServer* server_;
    static GtkHost* host_;
    static UiHost* ui_;
    static std::filesystem::path* folder_;
};

gtktest::XServer* GtkHostTest::server_ = nullptr;
GtkHost* GtkHostTest::host_ = nullptr;
UiHost* GtkHostTest::ui_ = nullptr;
std::filesystem::path* GtkHostTest::folder_ = nullptr;

}  // namespace

TEST_F(GtkHostTest, WindowLandsAtItsPositionAndShowsItsPixels)
{
    // The screen before the window opens gives the pixels that the transparent hole and, later,
    // the hidden window must show.
    const Screenshot before = TakeScreenshot();
    ASSERT_GT(before.width, 0);
    auto window = OpenWindow(236, 185);

    EXPECT_TRUE(PumpUntil([] { return ServerHasGeometry("200x120+236+185"); }, 3000))
        << gtktest::Capture("xwininfo -root -tree");
    EXPECT_EQ(window->GetWindowRect().left, 236);
    EXPECT_EQ(window->GetWindowRect().top, 185);

    const Screenshot after = TakeScreenshot();
    ASSERT_EQ(after.width, before.width);
    // The window's opposite corners, (236, 185) and (435, 304), show its face; the pixels just
    // left of it and at x 436, just right of it, do not.
    EXPECT_EQ(after.At(236, 185), kFace);
    EXPECT_EQ(after.At(236 + kWidth - 1, 185 + kHeight - 1), kFace);
    EXPECT_NE(after.At(235, 185), kFace);
    EXPECT_NE(after.At(236 + kWidth, 185), kFace);
    // The transparent hole shows what was under the window, not black.
    const int hx = 236 + kHole.left + 10, hy = 185 + kHole.top + 10;
    EXPECT_EQ(after.At(hx, hy), before.At(hx, hy));

    window->ShowWindow(SW_HIDE);
    PumpUntil([] { return false; }, 200);
    // The point (240, 190) lies inside the window, so once the window is hidden it must match the
    // screen from before.
    EXPECT_EQ(TakeScreenshot().At(240, 190), before.At(240, 190));
}

// A frame handed with the rectangles that changed since the last one: the
// window shows the new pixels there, cuts a hole that opened there out of its
// shape, and keeps the rest of what it showed.
TEST_F(GtkHostTest, AFrameWithItsChangedRectanglesShowsThem)
{
    const Screenshot before = TakeScreenshot();
    auto window = OpenWindow(236, 185);
    ASSERT_TRUE(PumpUntil([] { return ServerHasGeometry("200x120+236+185"); }, 3000));

    // The next frame: a red patch and a new hole, both in the changed
    // rectangle, and a green patch outside it that the host is not told of.
    constexpr uint32_t kRed = 0xD02020, kGreen = 0x20D020;
    // The changed rectangle spans x 20 to 100 and y 40 to 80. The red patch fills its left half
    // and the new hole its right half, while the green patch at the bottom-left lies outside it.
    const SkinRect changed{20, 40, 100, 80}, red{20, 40, 60, 80}, hole{60, 40, 100, 80},
        green{0, 90, 40, 120};
    // The frame is tightly packed, so the stride set below is width times 4 bytes.
    std::vector<uint32_t> frame(size_t(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            frame[size_t(y) * kWidth + x] = kHole.Contains(x, y) || hole.Contains(x, y) ? 0u
                                            : red.Contains(x, y)                        ? 0xFF000000u | kRed
                                            : green.Contains(x, y)                      ? 0xFF000000u | kGreen
                                                                                        : 0xFF000000u | kFace;
    HostPixels pixels;
    pixels.data = reinterpret_cast<const uint8_t*>(frame.data());
    pixels.width = kWidth;
    pixels.height = kHeight;
    pixels.stride = kWidth * 4;
    pixels.changed = std::vector<SkinRect>{changed};
    window->Window()->Present(pixels, 236, 185, kWidth, kHeight);

    const auto at = [](const Screenshot& shot, const SkinRect& r) {
        // Samples a point 5 pixels in from a rectangle's top-left, in screen coordinates of the
        // window placed at (236, 185).
        return shot.At(236 + r.left + 5, 185 + r.top + 5);
    };
    EXPECT_TRUE(PumpUntil([&] { return at(TakeScreenshot(), red) == kRed; }, 3000));
    const Screenshot after = TakeScreenshot();
    EXPECT_EQ(at(after, hole), at(before, hole)) << "the new hole shows what is under the window";
    EXPECT_EQ(at(after, green), kFace) << "pixels outside the changed rectangles stay as shown";
    // The point (150, 20) is face in both frames and lies outside every rectangle, including the
    // original hole, which starts at y 60.
    EXPECT_EQ(after.At(236 + 150, 185 + 20), kFace);

    // Then both holes filled, each its own changed rectangle: the window's
    // shape takes them back.
    for (const SkinRect& r : {kHole, hole})
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                frame[size_t(y) * kWidth + x] = 0xFF000000u | kFace;
    // Each filled hole is its own changed rectangle, so the host must redraw both regions and add
    // both back to the window's shape.
    pixels.changed = std::vector<SkinRect>{kHole, hole};
    window->Window()->Present(pixels, 236, 185, kWidth, kHeight);
    EXPECT_TRUE(PumpUntil(
        [&] {
            const Screenshot filled = TakeScreenshot();
            return at(filled, hole) == kFace && at(filled, kHole) == kFace;
        },
        3000))
        << "both holes show the window's face";
}

TEST_F(GtkHostTest, ClickReachesThePressHandlerAndCaptureHoldsThePointer)
{
    auto window = OpenWindow(300, 300);

    // The window is at (300, 300), so a click at (364, 365) arrives at window coordinates (64,
    // 65), below the drag strip.
    ASSERT_TRUE(RunWhilePumping("xdotool mousemove 364 365 click 1"));
    ASSERT_TRUE(PumpUntil([&] { return window->events.size() >= 2; }, 3000));
    EXPECT_EQ(window->events[0].message, WM_LBUTTONDOWN);
    EXPECT_EQ(window->events[0].x, 64);
    EXPECT_EQ(window->events[0].y, 65);
    EXPECT_EQ(window->events[1].message, WM_LBUTTONUP);

    // Pressed inside, released far outside: the captured window still gets
    // the release, at coordinates outside itself.
    window->events.clear();
    // The press lands at window (20, 30), just below the 20-pixel strip, so it is a click that
    // takes capture rather than a drag.
    ASSERT_TRUE(RunWhilePumping(
        "xdotool mousemove 320 330 mousedown 1 sleep 0.3 mousemove 100 120 sleep 0.3 mouseup 1"));
    ASSERT_TRUE(PumpUntil([&] { return window->events.size() >= 2; }, 3000));
    EXPECT_EQ(window->events[0].message, WM_LBUTTONDOWN);
    EXPECT_EQ(window->events[1].message, WM_LBUTTONUP);
    // The release at screen (100, 120) is reported relative to the window's origin, giving (-200,
    // -180).
    EXPECT_EQ(window->events[1].x, 100 - 300);
    EXPECT_EQ(window->events[1].y, 120 - 300);
}

TEST_F(GtkHostTest, PressInTheDragStripMovesTheWindow)
{
    auto window = OpenWindow(400, 200);
    ASSERT_TRUE(PumpUntil([] { return ServerHasGeometry("200x120+400+200"); }, 3000));

    // The press at (450, 205) is 5 pixels into the strip. The pointer moves by (120, 100) in
    // total, so the window should end at (520, 300).
    ASSERT_TRUE(
        RunWhilePumping("xdotool mousemove 450 205 mousedown 1 sleep 0.3 mousemove 500 255 "
                        "sleep 0.2 mousemove 570 305 sleep 0.3 mouseup 1"));
    EXPECT_TRUE(PumpUntil([] { return ServerHasGeometry("200x120+520+300"); }, 3000))
        << gtktest::Capture("xwininfo -root -tree");
    EXPECT_EQ(window->GetWindowRect().left, 520);
    EXPECT_EQ(window->GetWindowRect().top, 300);
    EXPECT_TRUE(window->events.empty()) << "the drag's press and release are not clicks";

    // The window still answers clicks where it now is.
    ASSERT_TRUE(RunWhilePumping("xdotool mousemove 530 350 click 1"));
    ASSERT_TRUE(PumpUntil([&] { return window->events.size() >= 2; }, 3000));
    // A click at (530, 350) against the new origin (520, 300) arrives at (10, 50).
    EXPECT_EQ(window->events[0].x, 10);
    EXPECT_EQ(window->events[0].y, 50);
}

TEST_F(GtkHostTest, EnterAndEscReachTheWindowAsDialogCommands)
{
    auto window = OpenWindow(600, 500);
    // Without a window manager the keyboard follows the pointer.
    ASSERT_TRUE(RunWhilePumping("xdotool mousemove 650 560 sleep 0.2 key Return sleep 0.1 key Escape"));
    ASSERT_TRUE(PumpUntil([&] { return window->events.size() >= 2; }, 3000));
    EXPECT_EQ(window->events[0].message, WM_COMMAND);
    EXPECT_EQ(window->events[0].x, IDOK);
    EXPECT_EQ(window->events[1].x, IDCANCEL);
}

TEST_F(GtkHostTest, ErrorBoxIsFoundByItsTitleShowsItsIconAndClosesWithReturn)
{
    auto window = OpenWindow(236, 185);
    std::string geometry;
    // ShowMessageBox does not return until the box is closed, so another thread acts as the user,
    // finding the box and pressing Return on it.
    std::thread user([&] {
        // Wait for the box, note where it is, look at it, press Return on it.
        std::string id = gtktest::Capture(
            "timeout 10 xdotool search --sync --onlyvisible --name '^KorvanError\\.\\.\\.$' | head -1");
        // Trailing newlines and spaces are trimmed so the id can be pasted into the later
        // commands.
        while (!id.empty() && (id.back() == '\n' || id.back() == ' '))
            id.pop_back();
        // If no box was found in time, geometry stays empty and the assertion below reports it.
        if (id.empty())
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        // --shell prints KEY=value lines such as X= and WIDTH=, which value() parses below.
        geometry = gtktest::Capture("timeout 10 xdotool getwindowgeometry --shell " + id);
        std::system(("timeout 10 import -window root png:" + (*folder_ / "box.png").string()).c_str());
        std::system(("timeout 10 xdotool windowfocus --sync " + id + " key Return").c_str());
    });
    const int answer =
        window->ShowMessageBox(L"ZentileMaster initialize fail.", L"KorvanError...", MB_OK | MB_ICONERROR);
    user.join();
    EXPECT_EQ(answer, IDOK);
    ASSERT_FALSE(geometry.empty()) << "no visible window titled KorvanError...";

    // The error icon is the only red thing in the box.
    auto value = [&](const char* key) {
        const size_t at = geometry.find(key);
        // Returns -1 when the key is missing; otherwise atoi reads the number right after the key.
        return at == std::string::npos ? -1 : std::atoi(geometry.c_str() + at + std::strlen(key));
    };
    const int bx = value("X="), by = value("Y="), bw = value("WIDTH="), bh = value("HEIGHT=");
    SkinImagePtr shot = ztest::Drawing().DecodeFile((*folder_ / "box.png").wstring());
    ASSERT_TRUE(shot && shot->Width() > 0);
    auto surface = ztest::Drawing().CreateSurface(shot->Width(), shot->Height());
    const SkinRectF all{0, 0, double(shot->Width()), double(shot->Height())};
    surface->DrawImage(*shot, all, all, 1.0f);
    int red = 0;
    // The scan bounds are clamped to the screenshot, so a box partly off screen is still scanned
    // where it is visible.
    for (int y = std::max(by, 0); y < std::min(by + bh, shot->Height()); ++y) {
        auto* row =
            reinterpret_cast<const uint32_t*>(surface->Data() + size_t(y) * size_t(surface->Stride()));
        for (int x = std::max(bx, 0); x < std::min(bx + bw, shot->Width()); ++x) {
            const uint32_t r = (row[x] >> 16) & 0xFF, g = (row[x] >> 8) & 0xFF, b = row[x] & 0xFF;
            // A pixel counts as red when red is above 150 and green and blue are both below 100.
            if (r > 150 && g < 100 && b < 100)
                ++red;
        }
    }
    EXPECT_GT(red, 50) << "no error icon in the box at " << bx << "," << by << " " << bw << "x" << bh;
}

TEST_F(GtkHostTest, PumpingWaitKeepsDispatchingWithoutSpinning)
{
    auto window = OpenWindow(10, 10);
    int handled = 0;
    // Counts each user message it handles and returns the running count from the handler.
    struct Counter : TestWindow {
        using TestWindow::TestWindow;
        int* handled = nullptr;
        LResult OnUserMessage(unsigned, WParam, LParam) override { return ++*handled; }
    } counter(*ui_, 103);
    counter.handled = &handled;
    counter.Create();

    // Five posts go out 200 ms apart, about 1 s in all. The wall-time bounds below expect the wait
    // to last between 2.5 and 3.5 s while every post is still handled.
    std::thread worker([&] {
        for (int i = 0; i < 5; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            counter.PostMsg(WM_USER + 10, WParam(i));
        }
    });
    const auto start = std::chrono::steady_clock::now();
    // std::clock measures the process's CPU time, so a wait that polls in a loop would exceed the
    // 400 ms limit, while one that blocks stays well under it.
    const std::clock_t cpuStart = std::clock();
    WaitPumpingMessages(*ui_);
    const double cpuMs = 1000.0 * double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    const auto wallMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count();
    worker.join();

    EXPECT_GE(wallMs, 2500);
    EXPECT_LT(wallMs, 3500);
    EXPECT_EQ(handled, 5);
    EXPECT_LT(cpuMs, 400.0) << "the wait must block, not poll";
}

TEST_F(GtkHostTest, OwnedWindowIsASplashOffTheTaskBarThatTakesNoFocus)
{
    auto owner = OpenWindow(20, 20);
    auto splash = OpenWindow(620, 40, owner.get());
    ASSERT_TRUE(PumpUntil([] { return ServerHasGeometry("200x120+620+40"); }, 3000));
    ASSERT_TRUE(PumpUntil([] { return ServerHasGeometry("200x120+20+20"); }, 3000));

    // The X window of each, found by its geometry in the server's tree.
    auto properties = [](const std::string& geometry) {
        // Each window's id is the 0x token starting the tree line that holds its geometry.
        const std::string tree = gtktest::Capture("timeout 10 xwininfo -root -tree");
        const size_t at = tree.find(geometry);
        if (at == std::string::npos)
            return std::string();
        // rfind finds the newline before the match, so the search for 0x starts at the beginning
        // of that line.
        const size_t line = tree.rfind('\n', at);
        const size_t id = tree.find("0x", line == std::string::npos ? 0 : line);
        const std::string window = tree.substr(id, tree.find(' ', id) - id);
        return gtktest::Capture("timeout 10 xprop -id " + window +
                                " _NET_WM_WINDOW_TYPE _NET_WM_STATE WM_HINTS");
    };
    const struct {
        const char* geometry;
        bool splash;
    } cases[] = {{"200x120+620+40", true}, {"200x120+20+20", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.geometry);
        const std::string props = properties(c.geometry);
        ASSERT_FALSE(props.empty());
        EXPECT_EQ(props.find("_NET_WM_WINDOW_TYPE_SPLASH") != std::string::npos, c.splash) << props;
        EXPECT_EQ(props.find("_NET_WM_STATE_SKIP_TASKBAR") != std::string::npos, c.splash) << props;
        EXPECT_EQ(props.find("input or input focus: False") != std::string::npos, c.splash) << props;
    }
}
