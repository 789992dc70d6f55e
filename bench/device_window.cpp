// The main window talking to two simulated boxes (COM3 and COM5 among the
// fourteen ports) over real pseudo-terminals, on the headless host:
//  - connect: from the click on the Serial COM switch to the composed frame
//    that lists both boxes;
//  - apply to a box that answers at once, nothing changed (apply-end and
//    query) and with the display mode changed (settings, apply-end, query),
//    reported with the 1000 ms pause after each command taken out.
// Usage: bench_device_window [runs]   (default 10)
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include "tests/support/TestPlatform.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "backends/posix/PosixClock.h"
#include "backends/posix/TermiosSerialPort.h"
#include "bench/BenchSimulator.h"
#include "mainwindow/MainWindow.h"
#include "tests/support/HeadlessHost.h"
#include "tests/unit/mainwindow/MainWindowTestAccess.h"

extern char** environ;

namespace {
using Steady = std::chrono::steady_clock;

double MsSince(Steady::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Steady::now() - t0).count();
}

void Report(const char* what, std::vector<double> ms, double target)
{
    std::sort(ms.begin(), ms.end());
    std::printf("%-58s median %7.2f  max %7.2f ms (target <= %.0f)\n", what, ms[ms.size() / 2], ms.back(),
                target);
}

// A click at a point of the window, and the handler it posts.
void Click(HeadlessHost& host, HeadlessWindow& native, int32_t x, int32_t y)
{
    native.Press(x, y);
    native.Release(x, y);
    while (host.DispatchPending() > 0) {
    }
}

// Serves a running worker's hand-overs until the frame without the busy
// shade has been composed, and returns that moment; then lets the thread end.
Steady::time_point RunWorker(HeadlessHost& host, MainWindow& window)
{
    while (Peek(window).IsBusy()) {
        if (host.WaitForQueued(std::chrono::milliseconds(1)))
            host.DispatchPending();
    }
    const Steady::time_point done = Steady::now();
    Peek(window).WaitForWorker(false);
    return done;
}

int Run(int runs)
{
    TermiosSerialPortProvider ports;
    TestHost host;
    MainWindow window(host, ports, PosixClock::Instance());
    window.Create(nullptr);
    host.DispatchPending();
    HeadlessWindow* native = host.FindWindow(window.WindowId());
    if (!native || !native->IsVisible() || !host.MessageBoxes().empty()) {
        std::fprintf(stderr, "bench: the main window did not start (is GUISkin beside the program?)\n");
        return 1;
    }

    std::vector<double> connect;
    for (int i = 0; i < runs; ++i) {
        const uint64_t frames = native->PresentCount();
        const auto t0 = Steady::now();
        Click(host, *native, 86, 71);
        const double ms = MsSince(t0);
        if (!Peek(window).Gate().Connected() || Peek(window).Devices().count != 2 ||
            native->PresentCount() == frames) {
            std::fprintf(stderr, "bench: connect %d did not list both boxes\n", i);
            return 1;
        }
        connect.push_back(ms);
        Click(host, *native, 86, 71);  // off again
        usleep(100000);                // the simulator notices the close
    }
    Report("connect, click to connected frame (2 boxes, 14 ports)", connect, 100);

    Click(host, *native, 86, 71);
    std::vector<double> unchanged, changed;
    for (int i = 0; i < runs; ++i) {
        const bool changeMode = i % 2 == 1;
        if (changeMode)  // "Stretch 2 x 2" and "Stretch 1 x 2" in turn
            Click(host, *native, 180, (i / 2) % 2 == 0 ? 198 : 150);
        const size_t boxes = host.MessageBoxes().size();
        const auto t0 = Steady::now();
        Click(host, *native, 1040, 71);
        const Steady::time_point done = RunWorker(host, window);
        const double ms =
            std::chrono::duration<double, std::milli>(done - t0).count() - (changeMode ? 2000.0 : 1000.0);
        if (host.MessageBoxes().size() != boxes) {
            std::fprintf(stderr, "bench: apply %d failed\n", i);
            return 1;
        }
        (changeMode ? changed : unchanged).push_back(ms);
    }
    Report("apply, nothing changed, minus one 1000 ms pause", unchanged, 20);
    Report("apply, display mode changed, minus two 1000 ms pauses", changed, 20);
    window.DestroyWindow();
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(2, std::atoi(argv[1])) : 10;
    char folder[] = "/tmp/zentile-bench-XXXXXX";
    const std::string dir = mkdtemp(folder);
    const pid_t sim = StartBenchSimulator(dir, {"com=3,fw=30,id=1", "com=5,fw=31,id=2"}, {3, 5});
    if (sim < 0) {
        std::fprintf(stderr, "bench: could not start %s\n", ZENTILE_BOXSIM_PATH);
        return 1;
    }
    setenv("ZENTILE_COM_DIR", dir.c_str(), 1);
    const int status = Run(runs);
    kill(sim, SIGTERM);
    waitpid(sim, nullptr, 0);
    std::filesystem::remove_all(dir);
    return status;
}
