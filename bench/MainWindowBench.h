#pragma once
// The started main window the frame benchmarks measure: enabled, composed
// once, on a headless screen of the given scale (2: at 200 %, drawn from the
// twice-size skins), with no ports.
#include "tests/support/TestPlatform.h"

#include "backends/headless/VirtualClock.h"
#include "bench/FrameBench.h"
#include "mainwindow/MainWindow.h"
#include "tests/support/HeadlessHost.h"
#include "tests/unit/mainwindow/MainWindowTestAccess.h"

namespace framebench {

struct StartedMainWindow {
    VirtualClock clock;
    TestHost host{clock};
    NoPorts ports;
    MainWindow window{host, ports, clock};
    HeadlessWindow* native = nullptr;
    // Shown without a message box; false when, for one, GUISkin is missing.
    bool ready = false;

    explicit StartedMainWindow(double scale = 1.0)
    {
        if (scale != 1.0)
            host.SetScale(scale);
        window.Create(nullptr);
        host.DispatchPending();
        native = host.FindWindow(window.WindowId());
        ready = native && host.MessageBoxes().empty() && native->IsVisible();
        if (ready) {
            Peek(window).SetPanelEnabled(true);
            Peek(window).ComposeFrame();
        }
    }
};

}  // namespace framebench
