// Cost of one main-window frame on the GTK host, as the control centre runs
// on Linux: ComposeFrame with the host's present (the copy into the window's
// face and its shape), on a private Xvfb. The scale is GTK's: run it with
// GDK_SCALE=2 for 200 %. Painting to the X server comes later, in the main
// loop, and is not part of these figures.
#include <benchmark/benchmark.h>
#include "tests/support/TestPlatform.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "backends/gtk/GtkHost.h"
#include "backends/posix/PosixClock.h"
#include "bench/FrameBench.h"
#include "mainwindow/MainWindow.h"
#include "platform/SerialDevice.h"
#include "skin/UiHost.h"
#include "tests/support/PrivateXServer.h"
#include "tests/unit/mainwindow/MainWindowTestAccess.h"

namespace {

using framebench::NoPorts;

// One started, enabled main window on its own X server.
struct Fixture {
    ztest::PrivateXServer server{ztest::XServerOptions{"2560x1600x24", true, true}};
    std::unique_ptr<UiHost> ui;
    NoPorts ports;
    std::unique_ptr<MainWindow> window;
    bool ready = false;

    Fixture()
    {
        if (!server.Ready())
            return;
        std::unique_ptr<GtkHost> host = GtkHost::Create(ztest::Drawing(), ztest::Files());
        if (!host)
            return;
        ui = std::make_unique<UiHost>(std::unique_ptr<WindowHost>(std::move(host)));
        window = std::make_unique<MainWindow>(*ui, ports, PosixClock::Instance());
        window->Create(nullptr);
        ui->PumpMessages(50);
        Peek(*window).SetPanelEnabled(true);
        Peek(*window).ComposeFrame();
        ui->PumpMessages(50);
        ready = window->WindowId() != 0;
    }
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

// The window composes a frame in which nothing changed.
void BM_GtkComposeFrame(benchmark::State& state)
{
    Fixture& f = Shared();
    if (!f.ready) {
        state.SkipWithError("no X server, or the main window did not start (GUISkin beside the benchmark?)");
        return;
    }
    for (auto _ : state)
        Peek(*f.window).ComposeFrame();
}
BENCHMARK(BM_GtkComposeFrame)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// A frame drawn from scratch and handed to the host whole, as after a new
// skin or scale.
void BM_GtkComposeFrameFromScratch(benchmark::State& state)
{
    Fixture& f = Shared();
    if (!f.ready) {
        state.SkipWithError("no X server, or the main window did not start (GUISkin beside the benchmark?)");
        return;
    }
    for (auto _ : state) {
        f.window->FrameCache().Invalidate();
        Peek(*f.window).ComposeFrame();
    }
}
BENCHMARK(BM_GtkComposeFrameFromScratch)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// The DP1 slider is held and the pointer moves between two stops, as the
// host delivers the moves: each one tracks the thumb, posts, composes and
// presents the changed part; the handler then runs.
void BM_GtkSliderDragMove(benchmark::State& state)
{
    Fixture& f = Shared();
    if (!f.ready) {
        state.SkipWithError("no X server, or the main window did not start (GUISkin beside the benchmark?)");
        return;
    }
    constexpr int32_t kBarX = 210;
    f.window->DispatchQueuedMessage(WM_LBUTTONDOWN, MK_LBUTTON, MakePointLParam(kBarX, 331));
    f.ui->DispatchPending();
    bool down = false;
    for (auto _ : state) {
        down = !down;
        f.window->DispatchQueuedMessage(WM_MOUSEMOVE, MK_LBUTTON, MakePointLParam(kBarX, down ? 418 : 346));
        f.ui->DispatchPending();
    }
    f.window->DispatchQueuedMessage(WM_LBUTTONUP, 0, MakePointLParam(kBarX, 331));
    f.ui->DispatchPending();
}
BENCHMARK(BM_GtkSliderDragMove)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
