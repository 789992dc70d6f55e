// zentilectl's own cost against zentile-boxsim: `set` on a box that answers at
// once, wall time minus the 1000 ms pauses it must take; and `doctor` over
// COM1 to COM14 with one box and one silent box.
// Usage: bench_zentilectl [runs]   (default 10)
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "backends/posix/PosixClock.h"
#include "backends/posix/TermiosSerialPort.h"
#include "bench/BenchSimulator.h"
#include "tools/zentilectl/PosixDoctorSystem.h"
#include "tools/zentilectl/ZentileCtl.h"

extern char** environ;

namespace {
using Steady = std::chrono::steady_clock;

// The real clock, counting the pauses the sequences take.
class PauseCountingClock : public Clock {
public:
    // These calls pass straight through to PosixClock, so the timing behaves as in normal use.
    uint64_t Ticks() override { return real_.Ticks(); }
    uint64_t TicksPerSecond() override { return real_.TicksPerSecond(); }
    uint32_t TickCount32() override { return real_.TickCount32(); }
    // Only sleeps of 1000 ms or more count as pauses. Shorter sleeps, such as polling waits, stay
    // in the measured overhead.
    void SleepMs(uint32_t ms) override
    {
        if (ms >= 1000)
            pausedMs += ms;
        real_.SleepMs(ms);
    }
    double pausedMs = 0;

private:
    PosixClock real_;
};

// Takes the upper middle of a sorted copy. Needs a non-empty vector: main returns before reporting
// when overhead is empty, and runs is at least 1, so doctor always has samples.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    char tmpl[] = "/tmp/zentile-bench-ctl-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    // ZENTILE_COM_DIR is set before the simulator and port provider are created, so both work in
    // the same private folder.
    setenv("ZENTILE_COM_DIR", dir.c_str(), 1);
    // The COM3 box answers, while the COM5 box is configured with fault=noanswer, which gives
    // doctor the silent box to scan.
    const pid_t sim = StartBenchSimulator(dir, {"com=3,fw=30,id=1", "com=5,fault=noanswer"}, {3, 5});
    if (sim < 0) {
        std::fprintf(stderr, "bench_zentilectl: zentile-boxsim did not start\n");
        return 1;
    }
    // Gives the simulator 200 ms to create its ports before the first command.
    usleep(200000);
    TermiosSerialPortProvider ports;
    PosixDoctorSystem system;

    std::vector<double> overhead;
    for (int i = 0; i < runs; ++i) {
        // A fresh clock per run makes pausedMs count only that run's pauses.
        PauseCountingClock clock;
        std::ostringstream out, err;
        // Alternate between two modes so every run sends the settings command.
        const std::vector<std::string> args = {"set", "--com", "3", "--mode", i % 2 ? "1x2" : "2x2"};
        const auto t0 = Steady::now();
        const int status = RunZentileCtl(args, ports, clock, out, err, &system);
        const double ms = std::chrono::duration<double, std::milli>(Steady::now() - t0).count();
        if (status != 0) {
            std::fprintf(stderr, "bench_zentilectl: set failed: %s", err.str().c_str());
            // Stops on the first failure but keeps earlier samples. Only an empty list makes main
            // return 1.
            break;
        }
        // Example: 2012 ms of wall time with two 1000 ms pauses leaves 12 ms of overhead.
        overhead.push_back(ms - clock.pausedMs);
    }
    std::vector<double> doctor;
    // At most three doctor runs. Their exit status is not checked, and only wall time is kept.
    for (int i = 0; i < std::min(runs, 3); ++i) {
        PosixClock clock;
        std::ostringstream out, err;
        const auto t0 = Steady::now();
        RunZentileCtl({"doctor"}, ports, clock, out, err, &system);
        doctor.push_back(std::chrono::duration<double>(Steady::now() - t0).count());
    }
    // The simulator is stopped and reaped before its folder is removed.
    kill(sim, SIGTERM);
    waitpid(sim, nullptr, 0);
    std::filesystem::remove_all(dir);
    if (overhead.empty())
        return 1;
    std::printf(
        "set --com 3 --mode, minus the 1000 ms pauses (%d runs): median %.2f ms, max %.2f ms (target <= "
        "20)\n",
        int(overhead.size()), Median(overhead), *std::max_element(overhead.begin(), overhead.end()));
    std::printf(
        "doctor over COM1..COM14, one box and one silent box (%d runs): median %.2f s (target <= 2.5)\n",
        int(doctor.size()), Median(doctor));
    return 0;
}
