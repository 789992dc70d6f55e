#include "backends/win32/Win32WindowHost.h"

#include <windows.h>

#include <cmath>
#include <cstdio>

#include "backends/win32/Win32Clock.h"
#include "backends/win32/Win32Dpi.h"
#include "backends/win32/Win32NativeWindow.h"
#include "backends/win32/Win32Text.h"
#include "backends/win32/Win32WindowHostImpl.h"
#include "platform/DrawingBackend.h"

using win32host::kBaseDpi;
using win32host::kWakeClass;
using win32host::kWindowClass;
using win32host::Win32NativeWindow;

namespace {

// The wake window's one message.
constexpr UINT kWakeMessage = WM_APP + 1;
// How many posted entries one wake message dispatches before it lets the
// system's own messages (input, paint) in again.
constexpr int kPostedPerWake = 64;
// How many native messages one WaitForEvents dispatches at most, so that a
// message that keeps reposting itself cannot hold the caller.
constexpr int kMessagesPerWait = 256;

}  // namespace

void Win32WindowHost::Impl::DispatchPosted()
{
    for (int i = 0; i < kPostedPerWake && queue && queue->HasPosted(); ++i)
        queue->DispatchPosted();
    // More waits: another wake message lets pending input in first.
    if (queue && queue->HasPosted())
        Post();
}

void Win32WindowHost::Impl::Post()
{
    if (!wakePosted.exchange(true))
        PostMessageW(wake, kWakeMessage, 0, 0);
}

LRESULT CALLBACK Win32WindowHost::Impl::WakeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kWakeMessage) {
        auto* impl = reinterpret_cast<Impl*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (impl) {
            impl->wakePosted = false;
            impl->DispatchPosted();
        }
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

std::unique_ptr<Win32WindowHost> Win32WindowHost::Create(DrawingBackend& drawing, FileSystem& files)
{
    auto impl = std::make_unique<Impl>();
    impl->instance = GetModuleHandleW(nullptr);

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = Win32NativeWindow::WindowProc;
    windowClass.hInstance = impl->instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // The program's icon, when it has one (resource 100).
    windowClass.hIcon = static_cast<HICON>(
        LoadImageW(impl->instance, MAKEINTRESOURCEW(100), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
    windowClass.hIconSm = static_cast<HICON>(LoadImageW(impl->instance, MAKEINTRESOURCEW(100), IMAGE_ICON,
                                                        GetSystemMetrics(SM_CXSMICON),
                                                        GetSystemMetrics(SM_CYSMICON), LR_SHARED));
    windowClass.lpszClassName = kWindowClass;
    if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return nullptr;

    WNDCLASSEXW wakeClass{};
    wakeClass.cbSize = sizeof wakeClass;
    wakeClass.lpfnWndProc = Impl::WakeProc;
    wakeClass.hInstance = impl->instance;
    wakeClass.lpszClassName = kWakeClass;
    if (!RegisterClassExW(&wakeClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return nullptr;

    // Top-level windows need a window system (under Wine, a display); a probe
    // tells whether there is one.
    HWND probe = CreateWindowExW(WS_EX_LAYERED | WS_EX_TOOLWINDOW, kWindowClass, L"", WS_POPUP, 0, 0, 1, 1,
                                 nullptr, nullptr, impl->instance, nullptr);
    if (!probe) {
        std::fprintf(stderr, "zentile: no windows can be made: %s\n",
                     win32text::ErrorText(GetLastError()).c_str());
        return nullptr;
    }
    DestroyWindow(probe);

    // A message-only window: unlike a thread message, a message posted to it
    // is dispatched by every loop, MessageBoxW's and TrackPopupMenu's too.
    impl->wake =
        CreateWindowExW(0, kWakeClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, impl->instance, nullptr);
    if (!impl->wake)
        return nullptr;
    SetWindowLongPtrW(impl->wake, GWLP_USERDATA, LONG_PTR(impl.get()));
    return std::unique_ptr<Win32WindowHost>(new Win32WindowHost(drawing, files, std::move(impl)));
}

Win32WindowHost::Win32WindowHost(DrawingBackend& drawing, FileSystem& files, std::unique_ptr<Impl> impl)
    : drawing_(drawing), files_(files), impl_(std::move(impl))
{
    // Windows start on the primary monitor: above 100 % they draw from the
    // twice-size skins (scaled down between 125 and 175 %).
    drawing_.SetSkinScale(double(win32host::DpiOf(nullptr)) / kBaseDpi);
}

Win32WindowHost::~Win32WindowHost()
{
    if (impl_->menuOwner)
        DestroyWindow(impl_->menuOwner);
    SetWindowLongPtrW(impl_->wake, GWLP_USERDATA, 0);
    DestroyWindow(impl_->wake);
}

void Win32WindowHost::AttachQueue(PostedWork& queue)
{
    impl_->queue = &queue;
}

void Win32WindowHost::Wake()
{
    impl_->Post();
}

Clock& Win32WindowHost::GetClock()
{
    return Win32Clock::Instance();
}

WindowMessageTarget* Win32WindowHost::TargetOf(HostWindowId window)
{
    Win32NativeWindow* found = impl_->Find(window);
    return found ? &found->Target() : nullptr;
}

void Win32WindowHost::WaitForEvents(uint32_t maxWaitMs)
{
    if (maxWaitMs != 0) {
        // Returns at once when messages already wait, whether or not an
        // earlier peek has seen them.
        MsgWaitForMultipleObjectsEx(0, nullptr, maxWaitMs == kWaitForever ? INFINITE : DWORD(maxWaitMs),
                                    QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
    MSG msg;
    for (int i = 0; i < kMessagesPerWait && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        if (msg.message == WM_QUIT) {
            // The program ends through its own queue; a stray quit request
            // is handed on to whoever runs the outermost system loop.
            PostQuitMessage(int(msg.wParam));
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

std::unique_ptr<NativeWindow> Win32WindowHost::CreateNativeWindow(WindowMessageTarget& target,
                                                                  HostWindowId owner)
{
    Win32NativeWindow* ownerWindow = owner ? impl_->Find(owner) : nullptr;
    HostWindowId id;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        id = impl_->nextId++;
    }
    auto window = std::make_unique<Win32NativeWindow>(*impl_, target, id,
                                                      ownerWindow ? ownerWindow->Handle() : nullptr);
    if (!window->Made())
        return nullptr;
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->windows[id] = window.get();
    return window;
}

int Win32WindowHost::ShowMessageBox(HostWindowId owner, const std::wstring& text, const std::wstring& caption,
                                    unsigned type)
{
    impl_->CancelCapture();
    Win32NativeWindow* ownerWindow = owner ? impl_->Find(owner) : nullptr;
    // An owner that is not on screen (a start-up failure) is left out, so the
    // box stands on its own.
    HWND parent = ownerWindow && IsWindowVisible(ownerWindow->Handle()) ? ownerWindow->Handle() : nullptr;
    UINT style = MB_OK | MB_SETFOREGROUND;
    if ((type & MB_ICONERROR) == MB_ICONERROR)
        style |= MB_ICONERROR;
    else if ((type & MB_ICONINFORMATION) == MB_ICONINFORMATION)
        style |= MB_ICONINFORMATION;
    if (!parent)
        style |= MB_TASKMODAL;
    MessageBoxW(parent, text.c_str(), caption.c_str(), style);
    return IDOK;
}

int Win32WindowHost::ShowPopupMenu(HostWindowId owner, const std::vector<std::wstring>& items, int32_t x,
                                   int32_t y)
{
    if (items.empty())
        return -1;
    impl_->CancelCapture();
    HMENU menu = CreatePopupMenu();
    if (!menu)
        return -1;
    for (size_t i = 0; i < items.size(); ++i)
        AppendMenuW(menu, MF_STRING, UINT_PTR(i + 1), items[i].c_str());

    Win32NativeWindow* ownerWindow = owner ? impl_->Find(owner) : nullptr;
    HWND hwnd = ownerWindow ? ownerWindow->Handle() : nullptr;
    if (!hwnd) {
        if (!impl_->menuOwner)
            impl_->menuOwner = CreateWindowExW(WS_EX_TOOLWINDOW, kWakeClass, L"", WS_POPUP, 0, 0, 0, 0,
                                               nullptr, nullptr, impl_->instance, nullptr);
        hwnd = impl_->menuOwner;
    }
    // The menu closes when the user clicks elsewhere only if its owner is
    // the foreground window.
    SetForegroundWindow(hwnd);
    // The corner is given in units of the owner's monitor.
    const double scale = ownerWindow ? ownerWindow->Scale() : 1.0;
    const int chosen =
        int(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON,
                           int(std::lround(x * scale)), int(std::lround(y * scale)), 0, hwnd, nullptr));
    // Lets the owner's queue settle after the menu, as the menu documentation asks.
    PostMessageW(hwnd, WM_NULL, 0, 0);
    DestroyMenu(menu);
    return chosen > 0 ? chosen - 1 : -1;
}
