#include "backends/win32/Win32WindowHost.h"

#include <windows.h>
#include <windowsx.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

#include "backends/shared/ChangedPixels.h"
#include "backends/win32/Win32Clock.h"
#include "backends/win32/Win32Text.h"
#include "platform/DrawingBackend.h"

namespace {

const wchar_t kWindowClass[] = L"ZentileLayeredWindow";
const wchar_t kWakeClass[] = L"ZentileHostWake";
// The wake window's one message.
constexpr UINT kWakeMessage = WM_APP + 1;
// How many posted entries one wake message dispatches before it lets the
// system's own messages (input, paint) in again.
constexpr int kPostedPerWake = 64;
// How many native messages one WaitForEvents dispatches at most, so that a
// message that keeps reposting itself cannot hold the caller.
constexpr int kMessagesPerWait = 256;

class Win32NativeWindow;

HCURSOR CursorOf(HostCursor shape)
{
    return LoadCursorW(nullptr, shape == HostCursor::Hand ? IDC_HAND : IDC_ARROW);
}

// True while the primary (left, unless swapped) button is held.
bool LeftButtonHeld()
{
    const int key = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
    return (GetAsyncKeyState(key) & 0x8000) != 0;
}

// Dots per inch at 100 %.
constexpr UINT kBaseDpi = 96;

// The window's DPI: its monitor's, where the system tells it per window
// (Windows 10 and Wine), else the screen's.
UINT DpiOf(HWND hwnd)
{
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    static const auto getDpiForWindow = reinterpret_cast<GetDpiForWindowFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    UINT dpi = hwnd && getDpiForWindow ? getDpiForWindow(hwnd) : 0;
    if (dpi == 0) {
        HDC screen = GetDC(nullptr);
        dpi = screen ? UINT(GetDeviceCaps(screen, LOGPIXELSX)) : kBaseDpi;
        if (screen)
            ReleaseDC(nullptr, screen);
    }
    return dpi ? dpi : kBaseDpi;
}

bool PngSignature(const uint8_t* data, size_t size)
{
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return data && size >= sizeof signature && std::memcmp(data, signature, sizeof signature) == 0;
}

}  // namespace

struct Win32WindowHost::Impl {
    HINSTANCE instance = nullptr;
    HWND wake = nullptr;
    HWND menuOwner = nullptr;  // stands in as a menu's owner when it has none
    PostedWork* queue = nullptr;
    std::atomic<bool> wakePosted{false};

    std::mutex mutex;
    std::map<HostWindowId, Win32NativeWindow*> windows;
    HostWindowId nextId = 1;

    Win32NativeWindow* Find(HostWindowId id)
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto it = windows.find(id);
        return it == windows.end() ? nullptr : it->second;
    }
    void CancelCapture()
    {
        if (GetCapture())
            ::ReleaseCapture();
    }
    void DispatchPosted()
    {
        for (int i = 0; i < kPostedPerWake && queue && queue->HasPosted(); ++i)
            queue->DispatchPosted();
        // More waits: another wake message lets pending input in first.
        if (queue && queue->HasPosted())
            Post();
    }
    void Post()
    {
        if (!wakePosted.exchange(true))
            PostMessageW(wake, kWakeMessage, 0, 0);
    }

    static LRESULT CALLBACK WakeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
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
};

// ---------------------------------------------------------------------------
// One window

namespace {

// The keys windows take: the dialog keys, the cursor and paging keys, and
// the digits of the main row and the keypad.
bool TakesKey(WPARAM key)
{
    switch (key) {
        case VK_RETURN:
        case VK_ESCAPE:
        case VK_F1:
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
        case VK_PRIOR:
        case VK_NEXT:
        case VK_HOME:
        case VK_END:
            return true;
        default:
            return (key >= '0' && key <= '9') || (key >= VK_NUMPAD0 && key <= VK_NUMPAD9);
    }
}

class Win32NativeWindow : public NativeWindow {
public:
    Win32NativeWindow(Win32WindowHost::Impl& host, WindowMessageTarget& target, HostWindowId id, HWND owner)
        : host_(host), target_(target), id_(id), owned_(owner != nullptr)
    {
        // An owned window is its owner's splash: no task-bar entry, and it
        // never takes the focus. Any other window has its task-bar button.
        const DWORD exStyle =
            WS_EX_LAYERED | (owned_ ? WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE : WS_EX_APPWINDOW);
        hwnd_ = CreateWindowExW(exStyle, kWindowClass, L"", WS_POPUP, 0, 0, 1, 1, owner, nullptr,
                                host.instance, this);
        dpi_ = DpiOf(hwnd_);
    }
    ~Win32NativeWindow() override
    {
        {
            std::lock_guard<std::mutex> lock(host_.mutex);
            host_.windows.erase(id_);
        }
        if (hwnd_) {
            if (GetCapture() == hwnd_)
                ::ReleaseCapture();
            SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
            DestroyWindow(hwnd_);
        }
        FreeFace();
        for (HICON icon : {bigIcon_, smallIcon_})
            if (icon)
                DestroyIcon(icon);
    }
    Win32NativeWindow(const Win32NativeWindow&) = delete;
    Win32NativeWindow& operator=(const Win32NativeWindow&) = delete;

    bool Made() const { return hwnd_ != nullptr; }
    HWND Handle() const { return hwnd_; }
    WindowMessageTarget& Target() { return target_; }

    HostWindowId Id() const override { return id_; }

    // Positions, sizes and pointer input are in units; the window itself lives
    // in the monitor's pixels, Scale() per unit, rounded to the nearest.
    double Scale() const override { return double(dpi_) / kBaseDpi; }

    void Present(const HostPixels& pixels, int32_t xUnits, int32_t yUnits, int32_t widthUnits,
                 int32_t heightUnits) override
    {
        PresentDevicePixels(pixels, ToPixels(xUnits), ToPixels(yUnits), ToPixels(widthUnits),
                            ToPixels(heightUnits));
    }

    void PresentDevicePixels(const HostPixels& pixels, int32_t x, int32_t y, int32_t width,
                             int32_t height) override
    {
        // A window has at least one pixel; an empty frame shows nothing.
        width = std::max(width, 1);
        height = std::max(height, 1);
        // The face holds these pixels already when the window hands over the
        // frame it presented last.
        bool keep = pixels.unchanged && pixels.data && pixels.width >= width && pixels.height >= height;
        bool fresh = false;  // a new face holds no frame yet
        const bool whole = !pixels.changed || !pixels.data || pixels.width < width || pixels.height < height;
        if (!face_ || faceWidth_ != width || faceHeight_ != height) {
            keep = false;
            fresh = true;
            FreeFace();
            BITMAPINFO info{};
            info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
            info.bmiHeader.biWidth = width;
            info.bmiHeader.biHeight = -height;  // top-down rows, like the surfaces
            info.bmiHeader.biPlanes = 1;
            info.bmiHeader.biBitCount = 32;
            info.bmiHeader.biCompression = BI_RGB;
            faceDc_ = CreateCompatibleDC(nullptr);
            face_ = CreateDIBSection(faceDc_, &info, DIB_RGB_COLORS, &faceBits_, nullptr, 0);
            if (!face_ || !faceDc_) {
                FreeFace();
                return;
            }
            previous_ = SelectObject(faceDc_, face_);
            faceWidth_ = width;
            faceHeight_ = height;
        }
        GdiFlush();
        auto* dst = static_cast<uint8_t*>(faceBits_);
        const size_t dstStride = size_t(width) * 4;
        // A face holding the frame before takes just the pixels that changed,
        // and the window system is told that only their bounds changed.
        RECT dirty{width, height, 0, 0};
        const bool partial = !keep && !fresh && !whole;
        if (partial) {
            CopyChangedPixels(pixels, dst, dstStride, width, height);
            for (const SkinRect& c : *pixels.changed) {
                dirty.left = std::min<LONG>(dirty.left, std::max(c.left, 0));
                dirty.top = std::min<LONG>(dirty.top, std::max(c.top, 0));
                dirty.right = std::max<LONG>(dirty.right, std::min(c.right, width));
                dirty.bottom = std::max<LONG>(dirty.bottom, std::min(c.bottom, height));
            }
        } else if (!keep) {
            // The frame's pixels are copied; only what lies beyond them is
            // cleared.
            const int32_t w = pixels.data ? std::clamp(pixels.width, 0, width) : 0;
            const int32_t h = pixels.data ? std::clamp(pixels.height, 0, height) : 0;
            for (int32_t row = 0; row < h; ++row) {
                uint8_t* line = dst + size_t(row) * dstStride;
                std::memcpy(line, pixels.data + size_t(row) * size_t(pixels.stride), size_t(w) * 4);
                std::memset(line + size_t(w) * 4, 0, size_t(width - w) * 4);
            }
            std::memset(dst + size_t(h) * dstStride, 0, size_t(height - h) * dstStride);
        }
        // The window system holds the face it was last given: a frame that
        // changed nothing where the window already is needs no update.
        const bool nothingChanged =
            keep || (partial && (dirty.left >= dirty.right || dirty.top >= dirty.bottom));
        RECT placed{};
        if (nothingChanged && ::GetWindowRect(hwnd_, &placed) && placed.left == x && placed.top == y &&
            placed.right - placed.left == width && placed.bottom - placed.top == height)
            return;
        POINT at{x, y};
        SIZE size{width, height};
        POINT origin{0, 0};
        BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        UPDATELAYEREDWINDOWINFO update{};
        update.cbSize = sizeof update;
        update.pptDst = &at;
        update.psize = &size;
        update.hdcSrc = faceDc_;
        update.pptSrc = &origin;
        update.pblend = &blend;
        update.dwFlags = ULW_ALPHA;
        update.prcDirty = partial && !nothingChanged ? &dirty : nullptr;
        // A window system that takes no dirty rectangle here gets the whole
        // face.
        if (!UpdateLayeredWindowIndirect(hwnd_, &update) && update.prcDirty) {
            update.prcDirty = nullptr;
            UpdateLayeredWindowIndirect(hwnd_, &update);
        }
    }

    void Show() override { ShowWindow(hwnd_, owned_ ? SW_SHOWNOACTIVATE : SW_SHOW); }
    void Hide() override { ShowWindow(hwnd_, SW_HIDE); }
    bool IsVisible() const override { return IsWindowVisible(hwnd_) != FALSE; }
    void Move(int32_t x, int32_t y) override
    {
        SetWindowPos(hwnd_, nullptr, ToPixels(x), ToPixels(y), 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    SkinRect GetWindowRect() const override
    {
        RECT r{};
        ::GetWindowRect(hwnd_, &r);
        const int32_t left = ToUnits(r.left);
        const int32_t top = ToUnits(r.top);
        return SkinRect{left, top, left + ToUnits(r.right - r.left), top + ToUnits(r.bottom - r.top)};
    }

    void SetCursor(HostCursor shape) override
    {
        cursor_ = shape;
        ::SetCursor(CursorOf(shape));
    }

    void BeginMoveDrag() override
    {
        if (!LeftButtonHeld())
            return;
        // The system's move loop follows the pointer until the release, which
        // it keeps for itself.
        ::ReleaseCapture();
        SendMessageW(hwnd_, WM_NCLBUTTONDOWN, HTCAPTION, 0);
    }

    // The capture is taken only while the button is down, and the release
    // ends it (see the window procedure).
    void SetCapture() override
    {
        if (LeftButtonHeld())
            ::SetCapture(hwnd_);
    }
    void ReleaseCapture() override
    {
        if (GetCapture() == hwnd_)
            ::ReleaseCapture();
    }

    bool SetIcon(const uint8_t* png, size_t size) override
    {
        // CreateIconFromResourceEx reads PNG icon images as they are stored
        // in icon resources; anything else is refused here, since it would
        // be taken for a bitmap icon.
        if (!PngSignature(png, size) || size > 0x7FFFFFFF)
            return false;
        auto make = [&](int cx, int cy) {
            return CreateIconFromResourceEx(const_cast<PBYTE>(png), DWORD(size), TRUE, 0x00030000, cx, cy,
                                            LR_DEFAULTCOLOR);
        };
        HICON big = make(GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON));
        HICON small = make(GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON));
        if (!big || !small) {
            if (big)
                DestroyIcon(big);
            if (small)
                DestroyIcon(small);
            return false;
        }
        SendMessageW(hwnd_, WM_SETICON, ICON_BIG, LPARAM(big));
        SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, LPARAM(small));
        for (HICON old : {bigIcon_, smallIcon_})
            if (old)
                DestroyIcon(old);
        bigIcon_ = big;
        smallIcon_ = small;
        return true;
    }

    void SetTitle(const std::wstring& title) override { SetWindowTextW(hwnd_, title.c_str()); }
    void SetKeepAbove(bool above) override
    {
        SetWindowPos(hwnd_, above ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }

    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_NCCREATE) {
            auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, LONG_PTR(create->lpCreateParams));
            // Messages arrive before CreateWindowExW returns the handle.
            if (create->lpCreateParams)
                static_cast<Win32NativeWindow*>(create->lpCreateParams)->hwnd_ = hwnd;
        }
        auto* me = reinterpret_cast<Win32NativeWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (!me)
            return DefWindowProcW(hwnd, message, wParam, lParam);
        return me->Handle(message, wParam, lParam);
    }

private:
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam)
    {
        switch (message) {
            case WM_LBUTTONDOWN:
            case WM_LBUTTONDBLCLK:
            case WM_MOUSEMOVE:
                target_.DispatchQueuedMessage(message, WParam(wParam), PointToUnits(lParam));
                return 0;
            case WM_LBUTTONUP:
                // The capture never outlives the press.
                if (GetCapture() == hwnd_)
                    ::ReleaseCapture();
                target_.DispatchQueuedMessage(message, WParam(wParam), PointToUnits(lParam));
                return 0;
            case WM_DPICHANGED: {
                // Moved to a monitor of another scale (or the scale changed):
                // take the place the system suggests, then let the window
                // draw itself anew at the new scale.
                dpi_ = HIWORD(wParam) ? HIWORD(wParam) : kBaseDpi;
                const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
                if (suggested)
                    SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top,
                                 suggested->right - suggested->left, suggested->bottom - suggested->top,
                                 SWP_NOZORDER | SWP_NOACTIVATE);
                target_.WindowProc(WM_DPICHANGED, WParam(wParam), 0);
                return 0;
            }
            case WM_CONTEXTMENU: {
                // From the right button's release (the system makes it) or the
                // keyboard, which has no point: the pointer's place then.
                POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
                if (lParam == -1)
                    GetCursorPos(&p);
                const LParam point = MakePointLParam(ToUnits(p.x), ToUnits(p.y));
                target_.DispatchQueuedMessage(WM_CONTEXTMENU, WParam(id_), point);
                return 0;
            }
            case WM_KEYDOWN:
                if (TakesKey(wParam)) {
                    const LParam shift = (GetKeyState(VK_SHIFT) & 0x8000) ? LParam(MK_SHIFT) : 0;
                    target_.DispatchQueuedMessage(WM_KEYDOWN, WParam(wParam), shift);
                    return 0;
                }
                break;
            case WM_SETCURSOR:
                if (LOWORD(lParam) == HTCLIENT) {
                    // The window names its shape first; the shape is set after.
                    const HostWindowId id = id_;
                    target_.WindowProc(WM_SETCURSOR, WParam(id), LParam(lParam));
                    if (host_.Find(id) == this)
                        ::SetCursor(CursorOf(cursor_));
                    return TRUE;
                }
                break;
            case WM_MOUSEACTIVATE:
                if (owned_)
                    return MA_NOACTIVATE;
                break;
            case WM_CLOSE:
                // The close command (task bar, Alt+F4) is the dialog's IDCANCEL.
                target_.WindowProc(WM_COMMAND, WParam(IDCANCEL), 0);
                return 0;
            default:
                break;
        }
        return DefWindowProcW(hwnd_, message, wParam, lParam);
    }

    int32_t ToPixels(int32_t units) const { return int32_t(std::lround(units * Scale())); }
    int32_t ToUnits(int32_t pixels) const { return int32_t(std::lround(pixels / Scale())); }
    // A client point in pixels to the unit that pixel lies in, so that every
    // pixel of a control's scaled rectangle hits the control.
    LParam PointToUnits(LPARAM lParam) const
    {
        if (dpi_ == kBaseDpi)
            return LParam(lParam);
        const double scale = Scale();
        return MakePointLParam(int32_t(std::floor(GET_X_LPARAM(lParam) / scale)),
                               int32_t(std::floor(GET_Y_LPARAM(lParam) / scale)));
    }

    void FreeFace()
    {
        if (faceDc_ && previous_)
            SelectObject(faceDc_, previous_);
        if (face_)
            DeleteObject(face_);
        if (faceDc_)
            DeleteDC(faceDc_);
        face_ = nullptr;
        faceDc_ = nullptr;
        previous_ = nullptr;
        faceBits_ = nullptr;
        faceWidth_ = faceHeight_ = 0;
    }

    Win32WindowHost::Impl& host_;
    WindowMessageTarget& target_;
    HostWindowId id_;
    bool owned_;
    HWND hwnd_ = nullptr;
    HDC faceDc_ = nullptr;
    HBITMAP face_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    void* faceBits_ = nullptr;
    int32_t faceWidth_ = 0;
    int32_t faceHeight_ = 0;
    HostCursor cursor_ = HostCursor::Arrow;
    HICON bigIcon_ = nullptr;
    HICON smallIcon_ = nullptr;
    UINT dpi_ = kBaseDpi;
};

}  // namespace

// ---------------------------------------------------------------------------
// Host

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
    drawing_.SetSkinScale(double(DpiOf(nullptr)) / kBaseDpi);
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
