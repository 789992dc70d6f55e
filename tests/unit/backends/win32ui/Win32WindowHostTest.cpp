// The layered-window host on a real (or Wine's) window system: windows show
// pixels where they are put, input reaches the window object as the core's
// messages, and the portable queue keeps flowing while a wait blocks and
// inside a message box.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "backends/win32/Win32WindowHost.h"
#include "skin/UiHost.h"
#include "tests/support/ScratchFiles.h"

namespace {

struct Received {
    unsigned message;
    WParam wParam;
    LParam lParam;
    bool operator==(const Received&) const = default;
};

class RecordingTarget : public WindowMessageTarget {
public:
    std::vector<Received> queued;
    int cursorQueries = 0;
    void DispatchQueuedMessage(unsigned message, WParam wParam, LParam lParam) override
    {
        queued.push_back({message, wParam, lParam});
    }
    LResult WindowProc(unsigned message, WParam, LParam) override
    {
        if (message == WM_SETCURSOR)
            ++cursorQueries;
        return 0;
    }
};

// The window of this thread whose title is title.
HWND WindowTitled(const std::wstring& title)
{
    struct Search {
        const std::wstring* title;
        HWND found;
    } search{&title, nullptr};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            wchar_t text[256] = {};
            GetWindowTextW(hwnd, text, 256);
            if (*s->title == text) {
                s->found = hwnd;
                return FALSE;
            }
            return TRUE;
        },
        LPARAM(&search));
    return search.found;
}

// A frame of width x height pixels held in pixels.
HostPixels FaceOf(const std::vector<uint32_t>& pixels, int32_t width, int32_t height)
{
    HostPixels face;
    face.data = reinterpret_cast<const uint8_t*>(pixels.data());
    face.width = width;
    face.height = height;
    face.stride = width * 4;
    return face;
}

class Win32HostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host = Win32WindowHost::Create(ztest::Drawing(), ztest::Files());
        if (!host) {
            // Wine makes top-level windows only with an X display.
            ASSERT_FALSE(std::getenv("DISPLAY")) << "no windows could be made on the display that is set";
            GTEST_SKIP() << "no windows can be made without a display (set DISPLAY, e.g. to an Xvfb)";
        }
        ui = std::make_unique<UiHost>(*host);
    }
    void TearDown() override
    {
        ui.reset();
        host.reset();
    }

    std::unique_ptr<Win32WindowHost> host;
    std::unique_ptr<UiHost> ui;
};

TEST_F(Win32HostTest, WindowsShowTheirPixelsWhereTheyArePut)
{
    RecordingTarget mainTarget;
    RecordingTarget splashTarget;
    auto main = host->CreateNativeWindow(mainTarget, 0);
    ASSERT_TRUE(main);
    auto splash = host->CreateNativeWindow(splashTarget, main->Id());
    ASSERT_TRUE(splash);
    EXPECT_NE(main->Id(), splash->Id());
    EXPECT_EQ(host->TargetOf(main->Id()), &mainTarget);
    EXPECT_EQ(host->TargetOf(0), nullptr);

    std::vector<uint32_t> pixels(40 * 30, 0xFF336699u);
    main->Present(FaceOf(pixels, 40, 30), 100, 120, 40, 30);
    EXPECT_FALSE(main->IsVisible());
    main->Show();
    EXPECT_TRUE(main->IsVisible());
    const SkinRect placed = main->GetWindowRect();
    EXPECT_EQ((std::vector<int32_t>{placed.left, placed.top, placed.right, placed.bottom}),
              (std::vector<int32_t>{100, 120, 140, 150}));
    main->Move(200, 210);
    const SkinRect moved = main->GetWindowRect();
    EXPECT_EQ((std::vector<int32_t>{moved.left, moved.top, moved.right, moved.bottom}),
              (std::vector<int32_t>{200, 210, 240, 240}));
    // A frame that changed nothing, or only some rectangles (none of them,
    // too), still takes the window to where it is handed over.
    HostPixels same = FaceOf(pixels, 40, 30);
    same.unchanged = true;
    HostPixels some = FaceOf(pixels, 40, 30);
    some.changed = std::vector<SkinRect>{SkinRect{0, 0, 10, 10}};
    HostPixels none = FaceOf(pixels, 40, 30);
    none.changed = std::vector<SkinRect>{};
    for (const HostPixels* frame : {&same, &some, &none}) {
        const int32_t x = main->GetWindowRect().left + 30;
        main->Present(*frame, x, 250, 40, 30);
        EXPECT_EQ(main->GetWindowRect().left, x);
        EXPECT_EQ(main->GetWindowRect().top, 250);
    }
    main->Move(200, 210);
    // With the button up, a move drag does nothing and returns at once, and
    // no capture is taken.
    main->BeginMoveDrag();
    EXPECT_EQ(main->GetWindowRect().left, 200);
    main->SetCapture();
    EXPECT_EQ(GetCapture(), nullptr);

    // The task bar shows the main window under its title; the splash stays
    // off it and never takes the focus.
    main->SetTitle(L"zt main window");
    splash->SetTitle(L"zt splash window");
    const HWND mainHwnd = WindowTitled(L"zt main window");
    const HWND splashHwnd = WindowTitled(L"zt splash window");
    ASSERT_TRUE(mainHwnd && splashHwnd);
    const LONG_PTR mainStyle = GetWindowLongPtrW(mainHwnd, GWL_EXSTYLE);
    const LONG_PTR splashStyle = GetWindowLongPtrW(splashHwnd, GWL_EXSTYLE);
    EXPECT_TRUE((mainStyle & WS_EX_LAYERED) && (mainStyle & WS_EX_APPWINDOW));
    EXPECT_TRUE((splashStyle & WS_EX_LAYERED) && (splashStyle & WS_EX_TOOLWINDOW) &&
                (splashStyle & WS_EX_NOACTIVATE));
    EXPECT_EQ(GetWindow(splashHwnd, GW_OWNER), mainHwnd);

    // An icon from PNG bytes; other bytes leave it as it was.
    ztest::ScratchFolder folder;
    ASSERT_TRUE(ztest::WritePng(folder.File("icon.png"), 32, 32, [](int, int) { return 0xFF20A040u; }));
    std::vector<uint8_t> png;
    {
        std::FILE* f = std::fopen(folder.NarrowFile("icon.png").c_str(), "rb");
        ASSERT_TRUE(f);
        for (int c = std::fgetc(f); c != EOF; c = std::fgetc(f))
            png.push_back(uint8_t(c));
        std::fclose(f);
    }
    EXPECT_TRUE(main->SetIcon(png.data(), png.size()));
    EXPECT_NE(SendMessageW(mainHwnd, WM_GETICON, ICON_BIG, 0), 0);
    const uint8_t notPng[] = {'B', 'M', 0, 0, 0, 0};
    EXPECT_FALSE(main->SetIcon(notPng, sizeof notPng));

    // Input arrives as the core's messages, the right button's release as a
    // context menu at the screen point.
    PostMessageW(mainHwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 6));
    PostMessageW(mainHwnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 6));
    PostMessageW(mainHwnd, WM_RBUTTONUP, 0, MAKELPARAM(7, 8));
    PostMessageW(mainHwnd, WM_KEYDOWN, VK_ESCAPE, 0);
    PostMessageW(mainHwnd, WM_KEYDOWN, 'A', 0);
    for (int i = 0; i < 20 && mainTarget.queued.size() < 4; ++i)
        host->WaitForEvents(50);
    EXPECT_EQ(mainTarget.queued,
              (std::vector<Received>{{WM_LBUTTONDOWN, MK_LBUTTON, MakePointLParam(5, 6)},
                                     {WM_LBUTTONDBLCLK, MK_LBUTTON, MakePointLParam(5, 6)},
                                     {WM_CONTEXTMENU, WParam(main->Id()), MakePointLParam(207, 218)},
                                     {WM_KEYDOWN, WParam(VK_ESCAPE), 0}}));

    main->Hide();
    EXPECT_FALSE(main->IsVisible());
    const HostWindowId gone = splash->Id();
    splash.reset();
    EXPECT_EQ(host->TargetOf(gone), nullptr);
}

TEST_F(Win32HostTest, WaitEndsForPostedWorkFromAnotherThreadAndNotBefore)
{
    RecordingTarget target;
    auto window = host->CreateNativeWindow(target, 0);
    ASSERT_TRUE(window);

    // Nothing to do: the wait lasts its time (it blocks, it does not return
    // at once).
    host->WaitForEvents(0);
    auto start = std::chrono::steady_clock::now();
    host->WaitForEvents(80);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(60));

    // A message posted from another thread ends a long wait and is dispatched.
    const HostWindowId id = window->Id();
    std::thread poster([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ui->PostWindowMessage(id, WM_USER + 5, 7, 9);
    });
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < 10 && target.queued.empty(); ++i)
        host->WaitForEvents(WindowHost::kWaitForever);
    const auto waited = std::chrono::steady_clock::now() - start;
    poster.join();
    EXPECT_EQ(target.queued, (std::vector<Received>{{WM_USER + 5, 7, 9}}));
    EXPECT_LT(waited, std::chrono::seconds(3));
}

TEST_F(Win32HostTest, PostedWorkFlowsInsideAMessageBox)
{
    const std::wstring caption = L"zt smoke message box";
    std::atomic<bool> closedByWork{false};
    std::atomic<bool> done{false};
    std::atomic<bool> workerEnded{false};
    // Another thread hands work to the user-interface thread until the work
    // finds the box open and closes it; RunOnUiThread returns only once the
    // work has run there, inside the box's own loop.
    std::thread worker([&] {
        while (!done) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            ui->RunOnUiThread([&] {
                if (HWND box = FindWindowW(nullptr, caption.c_str())) {
                    closedByWork = true;
                    PostMessageW(box, WM_COMMAND, IDOK, 0);
                }
            });
        }
        workerEnded = true;
    });
    // Should the work never run, a timer closes the box so the test ends.
    const UINT_PTR rescue = SetTimer(nullptr, 0, 10000, [](HWND, UINT, UINT_PTR, DWORD) {
        if (HWND box = FindWindowW(nullptr, L"zt smoke message box"))
            PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    const int result = host->ShowMessageBox(0, L"closed by posted work", caption, MB_ICONINFORMATION);
    done = true;
    KillTimer(nullptr, rescue);
    // The worker may wait on one more handed-over call.
    while (!workerEnded)
        ui->PumpMessages(20);
    worker.join();
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(closedByWork);
}

TEST_F(Win32HostTest, PostedWorkFlowsInsideAPopupMenuThatReturnsTheChoice)
{
    RecordingTarget target;
    auto window = host->CreateNativeWindow(target, 0);
    ASSERT_TRUE(window);
    std::vector<uint32_t> pixels(60 * 40, 0xFF202020u);
    window->Present(FaceOf(pixels, 60, 40), 300, 300, 60, 40);
    window->Show();

    // Work handed over from another thread runs inside the menu's loop and
    // works the menu with its keys: dismissed first, then the second item.
    for (int wanted : {-1, 1}) {
        // The worker keeps handing work over until the work finds the menu open.
        std::atomic<bool> acted{false};
        std::atomic<bool> workerEnded{false};
        std::thread worker([&] {
            for (int i = 0; i < 200 && !acted; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                ui->RunOnUiThread([&] {
                    HWND menu = FindWindowW(L"#32768", nullptr);
                    if (!menu || !IsWindowVisible(menu) || acted)
                        return;
                    acted = true;
                    if (wanted < 0) {
                        EndMenu();
                    } else {
                        PostMessageW(menu, WM_KEYDOWN, VK_DOWN, 0);
                        PostMessageW(menu, WM_KEYDOWN, VK_DOWN, 0);
                        PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 0);
                    }
                });
            }
            workerEnded = true;
        });
        const UINT_PTR rescue = SetTimer(nullptr, 0, 10000, [](HWND, UINT, UINT_PTR, DWORD) { EndMenu(); });
        const int chosen =
            host->ShowPopupMenu(window->Id(), {L"&First", L"&Second", L"Third && last"}, 310, 310);
        KillTimer(nullptr, rescue);
        while (!workerEnded)
            ui->PumpMessages(20);
        worker.join();
        EXPECT_TRUE(acted) << "the handed-over work never ran inside the menu";
        EXPECT_EQ(chosen, wanted);
    }
    EXPECT_EQ(host->ShowPopupMenu(window->Id(), {}, 0, 0), -1);
}

}  // namespace
