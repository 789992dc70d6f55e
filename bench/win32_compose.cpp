// Cost of one main-window frame drawn with GDI+: the whole ComposeFrame
// (background, every label and control, present to the host) at 100 % and at
// 200 % (from the twice-size skins), unchanged and from scratch, and one
// pointer move of a resolution-slider drag (track, compose, present, handler)
// at both. Prints the median and the 99th percentile of each. The window
// reads its skins from GUISkin beside this program, as the control centre
// does.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "backends/headless/VirtualClock.h"
#include "bench/FrameBench.h"
#include "bench/MainWindowBench.h"
#include "mainwindow/MainWindow.h"
#include "platform/SerialDevice.h"
#include "tests/support/HeadlessHost.h"
#include "tests/support/TestPlatform.h"
#include "tests/unit/mainwindow/MainWindowTestAccess.h"

namespace {

using framebench::Measure;

using Fixture = framebench::StartedMainWindow;

// The DP1 slider is held and the pointer moves between two stops.
void SliderDrag(const char* name, int rounds, Fixture& f)
{
    constexpr int32_t kBarX = 210;
    f.native->Press(kBarX, 331);
    f.host.DispatchPending();
    bool down = false;
    Measure(name, rounds, [&] {
        down = !down;
        f.native->MoveTo(kBarX, down ? 418 : 346);
        f.host.DispatchPending();
    });
    f.native->Release(kBarX, 331);
    f.host.DispatchPending();
}

// The frame, the frame from scratch (the frame cache forgotten before each)
// and a slider drag at one scale, each line's name followed by `at`; false
// when the window did not start.
bool MeasureAtScale(double scale, const std::string& at, int rounds)
{
    Fixture f(scale);
    if (!f.ready) {
        std::fprintf(stderr, "main window did not start%s: is GUISkin beside the benchmark?\n", at.c_str());
        return false;
    }
    Measure(("ComposeFrame" + at).c_str(), rounds, [&] { Peek(f.window).ComposeFrame(); });
    Measure(("from scratch" + at).c_str(), rounds, [&] {
        f.window.FrameCache().Invalidate();
        Peek(f.window).ComposeFrame();
    });
    SliderDrag(("slider drag" + at).c_str(), rounds, f);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(20, std::atoi(argv[1])) : 300;
    return MeasureAtScale(2.0, " at 200 %", rounds) && MeasureAtScale(1.0, "", rounds) ? 0 : 1;
}
