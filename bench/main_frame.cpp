// Cost of one main-window frame: the whole ComposeFrame (background, every
// label and control, present to the host), and one pointer move of a
// resolution-slider and of a bezel-slider drag (track, compose, present,
// handler). The window reads
// its skins from GUISkin beside this program, as the control centre does.
#include <benchmark/benchmark.h>
#include "tests/support/TestPlatform.h"

#include <cstdio>
#include <memory>

#include "backends/headless/VirtualClock.h"
#include "bench/FrameBench.h"
#include "bench/MainWindowBench.h"
#include "mainwindow/MainWindow.h"
#include "platform/SerialDevice.h"
#include "tests/support/HeadlessHost.h"
#include "tests/unit/mainwindow/MainWindowTestAccess.h"

namespace {

using Fixture = framebench::StartedMainWindow;

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

void BM_ComposeFrame(benchmark::State& state)
{
    Fixture& f = Shared();
    if (!f.ready) {
        state.SkipWithError("main window did not start: is GUISkin beside the benchmark?");
        return;
    }
    for (auto _ : state)
        Peek(f.window).ComposeFrame();
}
BENCHMARK(BM_ComposeFrame)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The same frame at 200 %: four times the pixels, text and skins at full
// resolution.
void BM_ComposeFrame200(benchmark::State& state)
{
    static Fixture f(2.0);
    if (!f.ready) {
        state.SkipWithError("main window did not start: is GUISkin beside the benchmark?");
        return;
    }
    for (auto _ : state)
        Peek(f.window).ComposeFrame();
}
BENCHMARK(BM_ComposeFrame200)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// A frame drawn from scratch at 100 % and at 200 %: the window's frame cache
// forgotten before each, as after a new skin or scale (ComposeFrame above
// finds the frame unchanged and draws nothing).
void ComposeFrameFromScratch(benchmark::State& state, Fixture& f)
{
    if (!f.ready) {
        state.SkipWithError("main window did not start: is GUISkin beside the benchmark?");
        return;
    }
    for (auto _ : state) {
        f.window.FrameCache().Invalidate();
        Peek(f.window).ComposeFrame();
    }
}
void BM_ComposeFrameFromScratch(benchmark::State& state)
{
    ComposeFrameFromScratch(state, Shared());
}
BENCHMARK(BM_ComposeFrameFromScratch)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
void BM_ComposeFrameFromScratch200(benchmark::State& state)
{
    static Fixture f(2.0);
    ComposeFrameFromScratch(state, f);
}
BENCHMARK(BM_ComposeFrameFromScratch200)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// The DP1 slider is held and the pointer moves between two stops: each move
// tracks the thumb, posts, composes and presents; the handler then runs.
void SliderDragMove(benchmark::State& state, Fixture& f)
{
    if (!f.ready) {
        state.SkipWithError("main window did not start: is GUISkin beside the benchmark?");
        return;
    }
    constexpr int32_t kBarX = 210;
    f.native->Press(kBarX, 331);
    f.host.DispatchPending();
    bool down = false;
    for (auto _ : state) {
        down = !down;
        f.native->MoveTo(kBarX, down ? 418 : 346);
        f.host.DispatchPending();
    }
    f.native->Release(kBarX, 331);
    f.host.DispatchPending();
}
void BM_SliderDragMove(benchmark::State& state)
{
    SliderDragMove(state, Shared());
}
BENCHMARK(BM_SliderDragMove)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
void BM_SliderDragMove200(benchmark::State& state)
{
    static Fixture f(2.0);
    SliderDragMove(state, f);
}
BENCHMARK(BM_SliderDragMove200)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The H bezel slider is held and the pointer moves between stops 10 and 16:
// each move tracks the thumb and posts; the handler writes the value and its
// label and composes the one frame of the move, bezel preview included.
void BezelDragMove(benchmark::State& state, Fixture& f)
{
    if (!f.ready) {
        state.SkipWithError("main window did not start: is GUISkin beside the benchmark?");
        return;
    }
    constexpr int32_t kBarY = 620;
    f.native->Press(586, kBarY);
    f.host.DispatchPending();
    bool right = false;
    for (auto _ : state) {
        right = !right;
        f.native->MoveTo(right ? 646 : 586, kBarY);
        f.host.DispatchPending();
    }
    f.native->Release(586, kBarY);
    f.host.DispatchPending();
}
void BM_BezelDragMove(benchmark::State& state)
{
    BezelDragMove(state, Shared());
}
BENCHMARK(BM_BezelDragMove)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
void BM_BezelDragMove200(benchmark::State& state)
{
    static Fixture f(2.0);
    BezelDragMove(state, f);
}
BENCHMARK(BM_BezelDragMove200)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
