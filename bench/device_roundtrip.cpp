// Query round trip through BoxLink against zentile-boxsim on a
// pseudo-terminal, side by side with a bare termios round trip against the
// same simulated box, and discovery of two boxes among fourteen ports.
// Usage: bench_device_roundtrip [transactions]   (default 1000)
// With ZENTILE_TRACE=FILE the ports are traced into FILE, as the programs
// trace them, to show what the wire trace costs.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "backends/posix/PosixAppendFile.h"
#include "backends/posix/PosixClock.h"
#include "backends/posix/TermiosSerialPort.h"
#include "bench/BenchSimulator.h"
#include "device/BoxTransaction.h"
#include "device/DeviceList.h"
#include "device/WireTrace.h"

extern char** environ;

namespace {
using Steady = std::chrono::steady_clock;

struct Stats {
    double median, p99, mean;
};

// Sorts its own copy of the timings, so the median is the upper middle for an even count and p99
// is index size*99/100 capped at the last; with 1000 values that is index 990, with 20 it is 19,
// the maximum. It expects at least one value.
Stats Summarise(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double v : ms)
        sum += v;
    return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 99 / 100)], sum / double(ms.size())};
}

// Two simulated boxes, on COM3 and COM9, with different firmware and ids; the call returns only
// once both links exist in dir.
pid_t StartSimulator(const std::string& dir)
{
    return StartBenchSimulator(dir, {"com=3,fw=30,id=1", "com=9,fw=31,id=2"}, {3, 9});
}

// Write the query byte, poll the descriptor, read until 16 bytes are in hand.
double BareRoundTrip(int fd)
{
    // Timing starts before the write, so it covers the whole exchange: one byte out, sixteen back.
    const auto t0 = Steady::now();
    const uint8_t q = 0xFF;
    if (write(fd, &q, 1) != 1)
        return -1;
    uint8_t buf[16];
    size_t have = 0;
    // Reads can return part of the answer, so they are added up until 16 bytes are in hand; a read
    // of zero or an error adds nothing and goes back to poll.
    while (have < 16) {
        pollfd p{fd, POLLIN, 0};
        // A second with nothing to read, or a poll error, ends the trip as -1.
        if (poll(&p, 1, 1000) <= 0)
            return -1;
        const ssize_t n = read(fd, buf + have, 16 - have);
        if (n > 0)
            have += size_t(n);
    }
    return std::chrono::duration<double, std::milli>(Steady::now() - t0).count();
}
}  // namespace

int main(int argc, char** argv)
{
    // A non-numeric argument gives 0 from atoi.
    const int transactions = argc > 1 ? std::atoi(argv[1]) : 1000;
    char tmpl[] = "/tmp/zentile-bench-XXXXXX";
    // mkdtemp fills in the X's of tmpl in place; the new folder holds the simulator's COM links
    // and is removed at the end.
    const std::string dir = mkdtemp(tmpl);
    const pid_t sim = StartSimulator(dir);
    if (sim < 0) {
        std::fprintf(stderr, "bench: could not start %s\n", ZENTILE_BOXSIM_PATH);
        return 1;
    }
    // Set before any port is opened below, so the termios provider finds the simulator's links.
    setenv("ZENTILE_COM_DIR", dir.c_str(), 1);
    int status = 0;

    PosixClock& clock = PosixClock::Instance();
    const char* trace = std::getenv("ZENTILE_TRACE");
    std::string warning;
    std::unique_ptr<SerialPortProvider> traced =
        TraceWirePorts(std::make_unique<TermiosSerialPortProvider>(), trace ? trace : "", clock,
                       OpenPosixAppendFile, warning);
    // A trace that cannot be opened is only reported; the run goes on, and the next line then
    // shows the trace as off.
    if (!warning.empty())
        std::fprintf(stderr, "bench: %s\n", warning.c_str());
    SerialPortProvider& ports = *traced;
    std::printf("wire trace: %s\n", trace && *trace && warning.empty() ? trace : "off");
    std::vector<double> link, bare;
    {
        // The block ends BoxLink's life before the bare test opens the same COM3 link itself.
        BoxLink box(&ports);
        if (!box.Open(3)) {
            std::fprintf(stderr, "bench: cannot open COM3\n");
            status = 1;
        }
        BoxPacket answer;
        // The first failed query stops the loop and skips everything after it except the cleanup.
        for (int i = 0; i < transactions && status == 0; ++i) {
            const auto t0 = Steady::now();
            if (!QueryBox(&box, clock, answer)) {
                std::fprintf(stderr, "bench: query %d failed\n", i);
                status = 1;
                break;
            }
            link.push_back(std::chrono::duration<double, std::milli>(Steady::now() - t0).count());
        }
    }
    if (status == 0) {
        const int fd = open((dir + "/COM3").c_str(), O_RDWR | O_NOCTTY);
        termios tio{};
        tcgetattr(fd, &tio);
        // Raw mode at 460800 baud, so the bare test exchanges the same bytes unchanged by line
        // discipline.
        cfmakeraw(&tio);
        cfsetspeed(&tio, B460800);
        tcsetattr(fd, TCSANOW, &tio);
        for (int i = 0; i < transactions; ++i) {
            const double ms = BareRoundTrip(fd);
            if (ms < 0) {
                std::fprintf(stderr, "bench: bare round trip %d failed\n", i);
                status = 1;
                break;
            }
            bare.push_back(ms);
        }
        close(fd);
    }
    if (status == 0) {
        const Stats l = Summarise(link), b = Summarise(bare);
        std::printf("query round trip over %d transactions (ms):\n", transactions);
        std::printf("  BoxLink + QueryBox   median %.4f  p99 %.4f  mean %.4f\n", l.median, l.p99, l.mean);
        std::printf("  bare termios          median %.4f  p99 %.4f  mean %.4f\n", b.median, b.p99, b.mean);
        std::printf("  ratio of medians      %.2f (target <= 1.5)\n", l.median / b.median);

        std::vector<double> discovery;
        // Each of the 20 runs uses a new DeviceList, so every discovery starts from nothing; any
        // count other than 2 fails the benchmark.
        for (int i = 0; i < 20; ++i) {
            DeviceList list(&ports);
            BoxPacket answer;
            const auto t0 = Steady::now();
            const int found = RunDiscovery(list, clock, answer);
            discovery.push_back(std::chrono::duration<double, std::milli>(Steady::now() - t0).count());
            if (found != 2) {
                std::fprintf(stderr, "bench: discovery found %d boxes, expected 2\n", found);
                status = 1;
                break;
            }
        }
        if (status == 0) {
            const Stats d = Summarise(discovery);
            std::printf(
                "discovery of 2 boxes among 14 ports (ms, 20 runs): median %.3f  max %.3f (target <= 50)\n",
                d.median, *std::max_element(discovery.begin(), discovery.end()));
        }
    }
    // Reached on every path after the simulator started: it is stopped, reaped, and its folder
    // deleted.
    kill(sim, SIGTERM);
    waitpid(sim, nullptr, 0);
    std::filesystem::remove_all(dir);
    return status;
}
