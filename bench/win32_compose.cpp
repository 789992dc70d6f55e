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

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(20, std::atoi(argv[1])) : 300;
    {
        Fixture at200(2.0);
        if (!at200.ready) {
            std::fprintf(stderr, "main window did not start at 200 %%: is GUISkin beside the benchmark?\n");
            return 1;
        }
        Measure("ComposeFrame at 200 %", rounds, [&] { Peek(at200.window).ComposeFrame(); });
        // Drawn from scratch: the frame cache forgotten before each frame.
        Measure("from scratch at 200 %", rounds, [&] {
            at200.window.FrameCache().Invalidate();
            Peek(at200.window).ComposeFrame();
        });
        SliderDrag("slider drag at 200 %", rounds, at200);
    }
    Fixture f(1.0);
    if (!f.ready) {
        std::fprintf(stderr, "main window did not start: is GUISkin beside the benchmark?\n");
        return 1;
    }
    Measure("ComposeFrame", rounds, [&] { Peek(f.window).ComposeFrame(); });
    Measure("from scratch", rounds, [&] {
        f.window.FrameCache().Invalidate();
        Peek(f.window).ComposeFrame();
    });

    SliderDrag("slider drag move", rounds, f);
    return 0;
}
