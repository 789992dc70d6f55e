#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/MessageVocabulary.h"
#include "platform/SkinRect.h"

class Clock;
class DrawingBackend;
class FileSystem;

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
    // The very pixels this window was last handed, unchanged since: a host
    // that still holds them at this size may keep them instead of copying.
    bool unchanged = false;
    // Set when, since the pixels this window was last handed, only those in
    // these rectangles changed (pixels; they may overlap; none when nothing
    // changed): a host that holds the last ones at this size may copy just
    // these.
    std::optional<std::vector<SkinRect>> changed;
};

// The window object behind a native window. The host calls it on the
// user-interface thread.
class WindowMessageTarget {
public:
    virtual ~WindowMessageTarget() = default;
    // A message taken from the queue: a posted message, or input the host
    // turned into WM_LBUTTONDOWN / WM_LBUTTONUP / WM_LBUTTONDBLCLK /
    // WM_MOUSEMOVE (flags, point in window pixels), WM_CONTEXTMENU (a right
    // click, point in screen pixels) or WM_KEYDOWN (key code; MK_SHIFT in
    // lParam while Shift is held).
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

    // Pixels per unit of the monitor the window is on: 1 at 100 %, 2 at
    // 200 % (GDK_SCALE=2), 1.25 at 125 %. Positions, sizes and pointer input
    // of this interface are in units, the window's pixels at 100 %; only the
    // pixels handed to Present are device pixels, Scale() times as many each
    // way. A window whose monitor changes scale reports the new one.
    virtual double Scale() const { return 1.0; }

    // Shows pixels (0, 0, width, height) of the surface as the window's face,
    // composed over the desktop with their own alpha, and puts the window at
    // (x, y) with that size (units). The pixels cover width x height units at
    // Scale() pixels per unit. Parts beyond the surface are transparent. Does
    // not change whether the window is shown.
    virtual void Present(const HostPixels& pixels, int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    // The same, with the window's place and size in the screen's device
    // pixels, the pixels MonitorList gives, whatever Scale() is: the
    // surface's pixels land 1:1 on the monitor's (the alignment pattern). The
    // default hands the rectangle to Present unchanged, which is right at
    // scale 1; the Windows and headless hosts place it in device pixels.
    virtual void PresentDevicePixels(const HostPixels& pixels, int32_t x, int32_t y, int32_t width,
                                     int32_t height)
    {
        Present(pixels, x, y, width, height);
    }
    virtual void Show() = 0;
    // Shows the window as a full-screen window over the rectangle, one or
    // several whole monitors in the screen's device pixels: a window manager,
    // where one runs, is asked to make it full screen there, so it covers
    // those monitors' pixels and nothing of the desktop stays above it; where
    // none runs the window stays where the last Present put it. The default
    // shows it there.
    virtual void ShowFullScreen(int32_t /*x*/, int32_t /*y*/, int32_t /*width*/, int32_t /*height*/)
    {
        Show();
    }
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
    // pointer is, until the left button is released: the capture never holds
    // the pointer while no button is down, never keeps other programs from
    // their input, and a message box or pop-up menu cancels it.
    virtual void SetCapture() = 0;
    virtual void ReleaseCapture() = 0;

    // The window's icon (task bar, window switcher) from the bytes of a PNG
    // file. False, icon unchanged, when the bytes do not decode.
    virtual bool SetIcon(const uint8_t* png, size_t size) = 0;
    // The name the task bar and window switcher show for the window; the
    // window draws no caption of its own.
    virtual void SetTitle(const std::wstring& title) = 0;
    // Keeps the window above other windows (a full-screen pattern). Hosts
    // without a window stack ignore it.
    virtual void SetKeepAbove(bool /*above*/) {}
};

// What a host serves: the portable message queue of the user-interface
// thread. The host calls it while it runs a loop of its own (a message box, a
// pop-up menu), so that posted messages and handed-over work keep flowing
// there as they do in the program's own loops.
class PostedWork {
public:
    virtual ~PostedWork() = default;
    // True when something posted waits. Any thread.
    virtual bool HasPosted() const = 0;
    // Dispatches the first waiting entry, if any. User-interface thread.
    virtual void DispatchPosted() = 0;
};

// The native side of the user-interface thread: windows, the wait for native
// events, message boxes and pop-up menus. The queue of posted messages and the
// modal loops are portable and built on top (skin/UiHost.h).
class WindowHost {
public:
    // A wait without a deadline.
    static constexpr uint32_t kWaitForever = UINT32_MAX;

    virtual ~WindowHost() = default;

    // The queue this host serves; set once, before any window exists.
    virtual void AttachQueue(PostedWork& queue) = 0;
    // Blocks until native input has been dispatched to a window, Wake was
    // called, or maxWaitMs of the host's clock have passed, whichever comes
    // first. It never spins. User-interface thread only.
    virtual void WaitForEvents(uint32_t maxWaitMs) = 0;
    // Ends a running or the next WaitForEvents early. Safe from any thread.
    virtual void Wake() = 0;
    // The clock whose time the waits follow.
    virtual Clock& GetClock() = 0;
    // What the windows draw their surfaces with (the pixels handed to Present
    // come from its surfaces), and the file system their skins are read from.
    virtual DrawingBackend& Drawing() = 0;
    virtual FileSystem& Files() = 0;
    // The window object behind a window, or null when the window does not
    // exist (any more). Safe from any thread; the object may only be used on
    // the user-interface thread.
    virtual WindowMessageTarget* TargetOf(HostWindowId window) = 0;

    // A new hidden window whose messages go to target; owner (0 for none)
    // keeps the new window above it. An owned window is a splash of its
    // owner: no task-bar entry, and it never takes the focus. target must
    // outlive the window.
    virtual std::unique_ptr<NativeWindow> CreateNativeWindow(WindowMessageTarget& target,
                                                             HostWindowId owner) = 0;
    // Modal message box owned by the window (0 for none): text, caption, the
    // error icon when type has MB_ICONERROR (else the information icon when it
    // has MB_ICONINFORMATION), one OK button. Returns IDOK once the box is
    // closed. Opening it cancels any window's capture. User-interface thread
    // only.
    virtual int ShowMessageBox(HostWindowId owner, const std::wstring& text, const std::wstring& caption,
                               unsigned type) = 0;
    // Modal pop-up menu owned by the window (0 for none), its top-left corner
    // at (x, y) in screen pixels. An item's text may mark its access key with
    // '&' ("&&" is a plain '&'). Returns the index of the chosen item, or -1
    // when the menu is dismissed. Opening it cancels any window's capture.
    // User-interface thread only.
    virtual int ShowPopupMenu(HostWindowId owner, const std::vector<std::wstring>& items, int32_t x,
                              int32_t y) = 0;
};
