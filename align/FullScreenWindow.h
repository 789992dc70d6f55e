#pragma once
#include <functional>
#include <memory>

#include "platform/DrawingBackend.h"
#include "platform/MonitorList.h"
#include "platform/WindowHost.h"

class UiHost;

// A borderless full-screen window over one whole monitor (or the monitors
// that tile it), above other windows, that shows what its painter draws and
// reports keys and its closing. The frame is the monitor's device pixels, 1:1
// at any scale; the window manager, where one runs, is asked for the full
// screen instead of the window placing itself.
class FullScreenWindow : public WindowMessageTarget {
public:
    // A message the window takes from any thread: wParam is the status a
    // quit request ends with.
    static constexpr unsigned kQuitMessage = WM_USER + 1;

    struct Handlers {
        // Draws the frame over the monitor's device pixels; textScale is the
        // monitor's scale (2 at 200 %), by which the smallest text grows.
        std::function<void(DrawingSurface&, double textScale)> paint;
        std::function<void(WParam key, bool shift)> key;
        std::function<void()> close;  // the window's close command
        std::function<void(int status)> quit;
    };

    FullScreenWindow(UiHost& ui, const DesktopMonitor& monitor, Handlers handlers);
    ~FullScreenWindow() override;

    HostWindowId Id() const { return window_->Id(); }
    NativeWindow& Native() { return *window_; }
    // Draws a new frame and shows it.
    void Redraw();

    void DispatchQueuedMessage(unsigned message, WParam wParam, LParam lParam) override;
    LResult WindowProc(unsigned message, WParam wParam, LParam lParam) override;

private:
    DesktopMonitor monitor_;
    Handlers handlers_;
    std::unique_ptr<DrawingSurface> surface_;
    std::unique_ptr<NativeWindow> window_;
};
