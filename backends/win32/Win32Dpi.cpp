/*
 * Finds a window's DPI from GetDpiForWindow, which is looked up in user32 at run time. When that
 * is absent or gives zero, it uses the screen's LOGPIXELSX, and 96 when that is zero too.
 */
#include "backends/win32/Win32Dpi.h"

namespace win32host {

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

}  // namespace win32host
