#pragma once
#include <cstdint>

// The window-message vocabulary of the core: message numbers, hit-test codes,
// mouse-key flags, virtual-key codes, dialog results, message-box flags and
// show commands, with the values Windows gives them.
//
// The control centre's command bus is defined in these terms (WM_USER + N
// with wParam = a control's index), the boxes' hot keys are virtual-key codes,
// and the dialog base follows the well-known dialog pattern. Keeping the
// numbers exactly as Windows has them lets the Windows backend pass them
// through untouched and every other backend translate its own events into
// them once. Each name is guarded: where <windows.h> is included it defines
// the same names as macros with the same values, and those take their place.

// Message parameters and results, as wide as a pointer.
using WParam = uintptr_t;
using LParam = intptr_t;
using LResult = intptr_t;

// Names a window of the host; 0 is no window. A message for a window that no
// longer exists is dropped.
using HostWindowId = uint32_t;

// Window messages. The command bus uses WM_USER + N. WM_CONTEXTMENU is a
// right click: wParam is the window's id, lParam the pointer's position in
// screen pixels (x low word, y high word).
#ifndef WM_DESTROY
constexpr unsigned WM_DESTROY = 0x0002;
#endif
#ifndef WM_SETCURSOR
constexpr unsigned WM_SETCURSOR = 0x0020;
#endif
#ifndef WM_CONTEXTMENU
constexpr unsigned WM_CONTEXTMENU = 0x007B;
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
#ifndef WM_SYSCOMMAND
constexpr unsigned WM_SYSCOMMAND = 0x0112;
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
#ifndef WM_DPICHANGED
// The window's monitor changed scale and the window has taken its new place
// and size: its surface is made anew at NativeWindow::Scale() and redrawn.
constexpr unsigned WM_DPICHANGED = 0x02E0;
#endif
#ifndef WM_USER
constexpr unsigned WM_USER = 0x0400;
#endif

// Hit-test codes (WM_SETCURSOR, WM_NCLBUTTONDOWN).
#ifndef HTCLIENT
constexpr WParam HTCLIENT = 1;
#endif
#ifndef HTCAPTION
constexpr WParam HTCAPTION = 2;
#endif

// Mouse-key flags in a pointer message's wParam.
#ifndef MK_LBUTTON
constexpr WParam MK_LBUTTON = 0x0001;
#endif
#ifndef MK_SHIFT
constexpr WParam MK_SHIFT = 0x0004;
#endif
#ifndef MK_CONTROL
constexpr WParam MK_CONTROL = 0x0008;
#endif

// Virtual-key codes of the dialog keys (WM_KEYDOWN).
#ifndef VK_RETURN
constexpr WParam VK_RETURN = 0x0D;
#endif
#ifndef VK_ESCAPE
constexpr WParam VK_ESCAPE = 0x1B;
#endif
#ifndef VK_F1
constexpr WParam VK_F1 = 0x70;
#endif

// Cursor and paging keys. A host delivers them (WM_KEYDOWN) to windows that
// take them, with MK_SHIFT in lParam while a Shift key is held.
#ifndef VK_PRIOR
constexpr WParam VK_PRIOR = 0x21;
#endif
#ifndef VK_NEXT
constexpr WParam VK_NEXT = 0x22;
#endif
#ifndef VK_END
constexpr WParam VK_END = 0x23;
#endif
#ifndef VK_HOME
constexpr WParam VK_HOME = 0x24;
#endif
#ifndef VK_LEFT
constexpr WParam VK_LEFT = 0x25;
#endif
#ifndef VK_UP
constexpr WParam VK_UP = 0x26;
#endif
#ifndef VK_RIGHT
constexpr WParam VK_RIGHT = 0x27;
#endif
#ifndef VK_DOWN
constexpr WParam VK_DOWN = 0x28;
#endif

// Dialog results.
#ifndef IDOK
constexpr int IDOK = 1;
#endif
#ifndef IDCANCEL
constexpr int IDCANCEL = 2;
#endif

// Message-box flags.
#ifndef MB_OK
constexpr unsigned MB_OK = 0x00;
#endif
#ifndef MB_ICONERROR
constexpr unsigned MB_ICONERROR = 0x10;
#endif
#ifndef MB_ICONINFORMATION
constexpr unsigned MB_ICONINFORMATION = 0x40;
#endif

// Show commands and the context-help command.
#ifndef SW_HIDE
constexpr int SW_HIDE = 0;
#endif
#ifndef SW_SHOW
constexpr int SW_SHOW = 5;
#endif
#ifndef HELP_CONTEXT
constexpr unsigned HELP_CONTEXT = 1;
#endif

// A point in a message's lParam: x in the low 16 bits, y in the high 16 bits,
// each a signed 16-bit value (a captured pointer left of or above the window
// gives negative coordinates).
constexpr LParam MakePointLParam(int32_t x, int32_t y)
{
    return LParam((uint32_t(uint16_t(x)) | (uint32_t(uint16_t(y)) << 16)));
}
constexpr int32_t PointX(LParam l)
{
    return int16_t(uint16_t(uint32_t(l) & 0xFFFFu));
}
constexpr int32_t PointY(LParam l)
{
    return int16_t(uint16_t((uint32_t(l) >> 16) & 0xFFFFu));
}
