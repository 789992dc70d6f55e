#pragma once
// The scale of a window's monitor, as Windows gives it in dots per inch.
#include <windows.h>

namespace win32host {

// Dots per inch at 100 %.
constexpr UINT kBaseDpi = 96;

// The window's DPI: its monitor's, where the system tells it per window
// (Windows 10 and Wine), else the screen's (also for no window).
UINT DpiOf(HWND hwnd);

}  // namespace win32host
