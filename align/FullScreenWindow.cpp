/*
 * Paints frames into a surface the monitor's size and hands its pixels to a native window placed
 * at the monitor's origin, and turns key presses, the cancel command and the quit message into
 * calls of the matching handlers. Messages without a handler, or of other kinds, are taken and
 * return 0.
 */
#include "align/FullScreenWindow.h"

#include "skin/UiHost.h"

FullScreenWindow::FullScreenWindow(UiHost& ui, const DesktopMonitor& monitor, Handlers handlers)
    : monitor_(monitor),
      handlers_(std::move(handlers)),
      surface_(ui.Drawing().CreateSurface(monitor.width, monitor.height)),
      window_(ui.CreateNativeWindow(*this, 0))
{
    window_->SetTitle(L"Zentile Wall Alignment");
    window_->SetKeepAbove(true);
    // The first frame is drawn before ShowFullScreen, so there are pixels to show when the window
    // appears.
    Redraw();
    window_->ShowFullScreen(monitor.x, monitor.y, monitor.width, monitor.height);
}

FullScreenWindow::~FullScreenWindow() = default;

void FullScreenWindow::Redraw()
{
    // Surface creation can fail; then Redraw presents nothing.
    if (!surface_)
        return;
    if (handlers_.paint)
        handlers_.paint(*surface_, window_->Scale());
    HostPixels pixels;
    pixels.data = surface_->Data();
    pixels.width = surface_->Width();
    pixels.height = surface_->Height();
    pixels.stride = surface_->Stride();
    window_->PresentDevicePixels(pixels, monitor_.x, monitor_.y, monitor_.width, monitor_.height);
}

void FullScreenWindow::DispatchQueuedMessage(unsigned message, WParam wParam, LParam lParam)
{
    WindowProc(message, wParam, lParam);
}

LResult FullScreenWindow::WindowProc(unsigned message, WParam wParam, LParam lParam)
{
    switch (message) {
        case WM_KEYDOWN:
            if (handlers_.key)
                handlers_.key(wParam, (WParam(lParam) & MK_SHIFT) != 0);
            return 0;
        case WM_COMMAND:
            // Only IDCANCEL counts as the close command.
            if (wParam == WParam(IDCANCEL) && handlers_.close)
                handlers_.close();
            return 0;
        case kQuitMessage:
            if (handlers_.quit)
                handlers_.quit(int(wParam));
            return 0;
        default:
            return 0;
    }
}
