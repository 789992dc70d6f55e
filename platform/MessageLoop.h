#pragma once
#include <cstdint>
#include <functional>

class Clock;

// Message loop seam: the window messages of the command bus, their queue and
// the loops that dispatch them. The user-interface thread owns the loop and
// every window; other threads only post, send and hand over closures.

using WParam = uintptr_t;
using LParam = intptr_t;
using LResult = intptr_t;

// Names a window of the host; 0 is no window. A message for a window that no
// longer exists is dropped.
using HostWindowId = uint32_t;

// Window message numbers. The command bus uses WM_USER + N. The guards keep
// these definitions out of the way of a platform header that defines the same
// names as macros with the same values.
#ifndef WM_USER
constexpr unsigned WM_USER = 0x0400;
#endif
#ifndef WM_DESTROY
constexpr unsigned WM_DESTROY = 0x0002;
#endif
#ifndef WM_SETCURSOR
constexpr unsigned WM_SETCURSOR = 0x0020;
#endif
#ifndef WM_NCLBUTTONDOWN
constexpr unsigned WM_NCLBUTTONDOWN = 0x00A1;
#endif
#ifndef WM_KEYDOWN
constexpr unsigned WM_KEYDOWN = 0x0100;
#endif
#ifndef WM_COMMAND
constexpr unsigned WM_COMMAND = 0x0111;
#endif
#ifndef WM_MOUSEMOVE
constexpr unsigned WM_MOUSEMOVE = 0x0200;
#endif
#ifndef WM_LBUTTONDOWN
constexpr unsigned WM_LBUTTONDOWN = 0x0201;
#endif
#ifndef WM_LBUTTONUP
constexpr unsigned WM_LBUTTONUP = 0x0202;
#endif
#ifndef WM_LBUTTONDBLCLK
constexpr unsigned WM_LBUTTONDBLCLK = 0x0203;
#endif

// A point in a message's lParam: x in the low 16 bits, y in the high 16 bits,
// each a signed 16-bit value (a captured pointer left of or above the window
// gives negative coordinates).
constexpr LParam MakePointLParam(int32_t x, int32_t y)
{
    return LParam((uint32_t(uint16_t(x)) | (uint32_t(uint16_t(y)) << 16)));
}
constexpr int32_t PointX(LParam l) { return int16_t(uint16_t(uint32_t(l) & 0xFFFFu)); }
constexpr int32_t PointY(LParam l) { return int16_t(uint16_t((uint32_t(l) >> 16) & 0xFFFFu)); }

class MessageLoop {
public:
    virtual ~MessageLoop() = default;

    // Queues a message for the window and returns at once; the loop hands it
    // to the window on the user-interface thread, in posting order. Safe from
    // any thread. False when the window does not exist.
    virtual bool PostWindowMessage(HostWindowId window, unsigned message, WParam wParam,
                                   LParam lParam) = 0;
    // Hands the message straight to the window procedure and returns its
    // result. On another thread the call runs on the user-interface thread and
    // waits for it. 0 when the window does not exist.
    virtual LResult SendWindowMessage(HostWindowId window, unsigned message, WParam wParam,
                                      LParam lParam) = 0;
    // Queues a quit request behind the messages already posted. Safe from any
    // thread. It ends every running modal loop, innermost first.
    virtual void PostQuit(int exitCode) = 0;

    // Dispatches messages and input until a quit request is taken from the
    // queue or EndModalLoop is called for this loop. Returns the EndModalLoop
    // result, or -1 when a quit ended it. Loops nest; the outermost loop takes
    // the quit request off, so a later loop runs normally. User-interface
    // thread only.
    virtual int RunModalLoop() = 0;
    // Ends the innermost running modal loop with the given result.
    virtual void EndModalLoop(int result) = 0;

    // Blocks until at least one message or input event has been dispatched or
    // maxWaitMs have passed, whichever comes first, and dispatches what is
    // waiting. It never spins: the wait is a blocking wait with a deadline.
    // User-interface thread only.
    virtual void PumpMessages(uint32_t maxWaitMs) = 0;

    // Runs fn on the user-interface thread and returns when it has run. On the
    // user-interface thread it runs at once; from another thread it waits for
    // the loop to reach it.
    virtual void RunOnUiThread(const std::function<void()>& fn) = 0;
    virtual bool IsUiThread() const = 0;

    // The clock whose time the loop's waits follow.
    virtual Clock& GetClock() = 0;
};
