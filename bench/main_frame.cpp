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

// True when the window started; else the benchmark is skipped, saying why.
bool Started(benchmark::State& state, const Fixture& f)
{
    if (f.ready)
        return true;
    state.SkipWithError("main window did not start: is GUISkin beside the benchmark?");
    return false;
}

struct Point {
    int32_t x;
    int32_t y;
};

// Presses at press, then moves the held pointer to a and b in turn, once per
// round, and lets go at press again.
void DragBackAndForth(benchmark::State& state, Fixture& f, Point press, Point a, Point b)
{
    if (!Started(state, f))
        return;
    f.native->Press(press.x, press.y);
    f.host.DispatchPending();
    bool toA = false;
    for (auto _ : state) {
        toA = !toA;
        const Point to = toA ? a : b;
        f.native->MoveTo(to.x, to.y);
        f.host.DispatchPending();
    }
    f.native->Release(press.x, press.y);
    f.host.DispatchPending();
}

void BM_ComposeFrame(benchmark::State& state)
{
    Fixture& f = Shared();
    if (!Started(state, f))
        return;
    for (auto _ : state)
        Peek(f.window).ComposeFrame();
}
BENCHMARK(BM_ComposeFrame)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The same frame at 200 %: four times the pixels, text and skins at full
// resolution.
void BM_ComposeFrame200(benchmark::State& state)
{
    static Fixture f(2.0);
    if (!Started(state, f))
        return;
    for (auto _ : state)
        Peek(f.window).ComposeFrame();
}
BENCHMARK(BM_ComposeFrame200)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// A frame drawn from scratch at 100 % and at 200 %: the window's frame cache
// forgotten before each, as after a new skin or scale (ComposeFrame above
// finds the frame unchanged and draws nothing).
void ComposeFrameFromScratch(benchmark::State& state, Fixture& f)
{
    if (!Started(state, f))
        return;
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
    constexpr int32_t kBarX = 210;
    DragBackAndForth(state, f, {kBarX, 331}, {kBarX, 418}, {kBarX, 346});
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
    constexpr int32_t kBarY = 620;
    DragBackAndForth(state, f, {586, kBarY}, {646, kBarY}, {586, kBarY});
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
