#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/MessageLoop.h"
#include "platform/SkinRect.h"

// Window host seam: borderless per-pixel-alpha windows that show a surface
// composed by the program, take the pointer and a few keys, and modal message
// boxes and pop-up menus. One implementation per platform (GTK3 on X11, a headless one for
// tests); the windows' behaviour lives in the portable dialog base on top.

enum class HostCursor { Arrow, Hand };

// Pixels handed to a window: premultiplied ARGB32 in native byte order (one
// 32-bit word per pixel, 0xAARRGGBB), rows stride bytes apart.
struct HostPixels {
    const uint8_t* data = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;
};

// The window object behind a native window. The host calls it on the
// user-interface thread.
class WindowMessageTarget {
public:
    virtual ~WindowMessageTarget() = default;
    // A message taken from the queue: a posted message, or input the host
    // turned into WM_LBUTTONDOWN / WM_LBUTTONUP / WM_LBUTTONDBLCLK /
    // WM_MOUSEMOVE (flags, point in window pixels), WM_CONTEXTMENU (a right
    // click, point in screen pixels) or WM_KEYDOWN (key code).
    virtual void DispatchQueuedMessage(unsigned message, WParam wParam, LParam lParam) = 0;
    // A sent message (WM_SETCURSOR from the host before each pointer move that
    // is not captured, or SendWindowMessage): straight to the window procedure.
    virtual LResult WindowProc(unsigned message, WParam wParam, LParam lParam) = 0;
};

// One borderless per-pixel-alpha window. Created hidden at (0, 0); destroyed
// with the object. User-interface thread only.
class NativeWindow {
public:
    virtual ~NativeWindow() = default;

    virtual HostWindowId Id() const = 0;

    // Shows pixels (0, 0, width, height) of the surface as the window's face,
    // composed over the desktop with their own alpha, and puts the window at
    // (x, y) in screen pixels with that size. Parts beyond the surface are
    // transparent. Does not change whether the window is shown.
    virtual void Present(const HostPixels& pixels, int32_t x, int32_t y, int32_t width,
                         int32_t height) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool IsVisible() const = 0;
    virtual void Move(int32_t x, int32_t y) = 0;
    // Screen rectangle of the window.
    virtual SkinRect GetWindowRect() const = 0;

    virtual void SetCursor(HostCursor shape) = 0;
    // Moves the window with the pointer while the left button stays down (a
    // press on a caption). Nothing happens when the button is already up. The
    // release that ends the move is not delivered to the window.
    virtual void BeginMoveDrag() = 0;
    // While captured, every pointer event goes to this window, wherever the
    // pointer is.
    virtual void SetCapture() = 0;
    virtual void ReleaseCapture() = 0;

    // The window's icon (task bar, window switcher) from the bytes of a PNG
    // file. False, icon unchanged, when the bytes do not decode.
    virtual bool SetIcon(const uint8_t* png, size_t size) = 0;
};

class WindowHost : public MessageLoop {
public:
    // A new hidden window whose messages go to target; owner (0 for none)
    // keeps the new window above it. target must outlive the window.
    virtual std::unique_ptr<NativeWindow> CreateNativeWindow(WindowMessageTarget& target,
                                                             HostWindowId owner) = 0;
    // Modal message box owned by the window (0 for none): text, caption, the
    // error icon when type has MB_ICONERROR (else the information icon when it
    // has MB_ICONINFORMATION), one OK button. Returns IDOK once
    // the box is closed. User-interface thread only.
    virtual int ShowMessageBox(HostWindowId owner, const std::wstring& text,
                               const std::wstring& caption, unsigned type) = 0;
    // Modal pop-up menu owned by the window (0 for none), its top-left corner
    // at (x, y) in screen pixels. An item's text may mark its access key with
    // '&' ("&&" is a plain '&'). Returns the index of the chosen item, or -1
    // when the menu is dismissed. User-interface thread only.
    virtual int ShowPopupMenu(HostWindowId owner, const std::vector<std::wstring>& items,
                              int32_t x, int32_t y) = 0;
};
