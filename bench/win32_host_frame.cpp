// Cost of one main-window frame on the layered-window host, as the control
// centre runs on Windows: ComposeFrame with GDI+ and the host's present (the
// copy into the window's face and the window system's update), unchanged,
// from scratch and one resolution-slider drag step. The scale is the
// monitor's: under Wine, LogPixels 192 in the prefix gives 200 %. Prints the
// median and the 99th percentile of each.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "backends/win32/Win32Clock.h"
#include "backends/win32/Win32WindowHost.h"
#include "bench/FrameBench.h"
#include "mainwindow/MainWindow.h"
#include "platform/SerialDevice.h"
#include "skin/UiHost.h"
#include "tests/support/TestPlatform.h"
#include "tests/unit/mainwindow/MainWindowTestAccess.h"

using framebench::Measure;
using framebench::NoPorts;

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(20, std::atoi(argv[1])) : 200;
    std::unique_ptr<Win32WindowHost> native = Win32WindowHost::Create(ztest::Drawing(), ztest::Files());
    if (!native) {
        std::fprintf(stderr, "no windows can be made (is there a display?)\n");
        return 1;
    }
    UiHost ui(std::unique_ptr<WindowHost>(std::move(native)));
    NoPorts ports;
    MainWindow window(ui, ports, Win32Clock::Instance());
    window.Create(nullptr);
    ui.PumpMessages(50);
    Peek(window).SetPanelEnabled(true);
    Peek(window).ComposeFrame();
    ui.PumpMessages(50);
    NativeWindow* shown = window.Window();
    if (!shown || !shown->IsVisible()) {
        std::fprintf(stderr, "main window did not start: is GUISkin beside the benchmark?\n");
        return 1;
    }
    std::printf("on the layered-window host at %.0f %%\n", shown->Scale() * 100);

    Measure("ComposeFrame", rounds, [&] { Peek(window).ComposeFrame(); });
    Measure("from scratch", rounds, [&] {
        window.FrameCache().Invalidate();
        Peek(window).ComposeFrame();
    });
    // The DP1 slider held, the pointer moving between two stops as the host
    // delivers the moves.
    constexpr int32_t kBarX = 210;
    window.DispatchQueuedMessage(WM_LBUTTONDOWN, MK_LBUTTON, MakePointLParam(kBarX, 331));
    ui.DispatchPending();
    bool down = false;
    Measure("slider drag move", rounds, [&] {
        down = !down;
        window.DispatchQueuedMessage(WM_MOUSEMOVE, MK_LBUTTON, MakePointLParam(kBarX, down ? 418 : 346));
        ui.DispatchPending();
    });
    window.DispatchQueuedMessage(WM_LBUTTONUP, 0, MakePointLParam(kBarX, 331));
    ui.DispatchPending();
    return 0;
}
