#include "backends/win32/Win32NativeWindow.h"

#include <windowsx.h>

#include <algorithm>
#include <cmath>

#include "backends/win32/Win32Image.h"

namespace win32host {

namespace {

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

}  // namespace

Win32NativeWindow::Win32NativeWindow(Win32WindowHost::Impl& host, WindowMessageTarget& target,
                                     HostWindowId id, HWND owner)
    : host_(host), target_(target), id_(id), owned_(owner != nullptr)
{
    // An owned window is its owner's splash: no task-bar entry, and it
    // never takes the focus. Any other window has its task-bar button.
    const DWORD exStyle = WS_EX_LAYERED | (owned_ ? WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE : WS_EX_APPWINDOW);
    hwnd_ = CreateWindowExW(exStyle, kWindowClass, L"", WS_POPUP, 0, 0, 1, 1, owner, nullptr, host.instance,
                            this);
    dpi_ = DpiOf(hwnd_);
}

Win32NativeWindow::~Win32NativeWindow()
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
    face_.Free();
    for (HICON icon : {bigIcon_, smallIcon_})
        if (icon)
            DestroyIcon(icon);
}

void Win32NativeWindow::Present(const HostPixels& pixels, int32_t xUnits, int32_t yUnits, int32_t widthUnits,
                                int32_t heightUnits)
{
    PresentDevicePixels(pixels, ToPixels(xUnits), ToPixels(yUnits), ToPixels(widthUnits),
                        ToPixels(heightUnits));
}

void Win32NativeWindow::PresentDevicePixels(const HostPixels& pixels, int32_t x, int32_t y, int32_t width,
                                            int32_t height)
{
    face_.Present(hwnd_, pixels, x, y, width, height);
}

void Win32NativeWindow::Show()
{
    ShowWindow(hwnd_, owned_ ? SW_SHOWNOACTIVATE : SW_SHOW);
}

void Win32NativeWindow::Hide()
{
    ShowWindow(hwnd_, SW_HIDE);
}

bool Win32NativeWindow::IsVisible() const
{
    return IsWindowVisible(hwnd_) != FALSE;
}

void Win32NativeWindow::Move(int32_t x, int32_t y)
{
    SetWindowPos(hwnd_, nullptr, ToPixels(x), ToPixels(y), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

SkinRect Win32NativeWindow::GetWindowRect() const
{
    RECT r{};
    ::GetWindowRect(hwnd_, &r);
    const int32_t left = ToUnits(r.left);
    const int32_t top = ToUnits(r.top);
    return SkinRect{left, top, left + ToUnits(r.right - r.left), top + ToUnits(r.bottom - r.top)};
}

void Win32NativeWindow::SetCursor(HostCursor shape)
{
    cursor_ = shape;
    ::SetCursor(CursorOf(shape));
}

void Win32NativeWindow::BeginMoveDrag()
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
void Win32NativeWindow::SetCapture()
{
    if (LeftButtonHeld())
        ::SetCapture(hwnd_);
}

void Win32NativeWindow::ReleaseCapture()
{
    if (GetCapture() == hwnd_)
        ::ReleaseCapture();
}

bool Win32NativeWindow::SetIcon(const uint8_t* png, size_t size)
{
    // CreateIconFromResourceEx reads PNG icon images as they are stored
    // in icon resources; anything else is refused here, since it would
    // be taken for a bitmap icon.
    if (!win32draw::PngSignature(png, size) || size > 0x7FFFFFFF)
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

void Win32NativeWindow::SetTitle(const std::wstring& title)
{
    SetWindowTextW(hwnd_, title.c_str());
}

void Win32NativeWindow::SetKeepAbove(bool above)
{
    SetWindowPos(hwnd_, above ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

LRESULT CALLBACK Win32NativeWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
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

LRESULT Win32NativeWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam)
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

int32_t Win32NativeWindow::ToPixels(int32_t units) const
{
    return int32_t(std::lround(units * Scale()));
}

int32_t Win32NativeWindow::ToUnits(int32_t pixels) const
{
    return int32_t(std::lround(pixels / Scale()));
}

LParam Win32NativeWindow::PointToUnits(LPARAM lParam) const
{
    if (dpi_ == kBaseDpi)
        return LParam(lParam);
    const double scale = Scale();
    return MakePointLParam(int32_t(std::floor(GET_X_LPARAM(lParam) / scale)),
                           int32_t(std::floor(GET_Y_LPARAM(lParam) / scale)));
}

}  // namespace win32host
