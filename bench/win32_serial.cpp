// Query round trips through BoxLink on the Windows serial backend, side by
// side with bare overlapped WriteFile / ReadFile round trips of the same query
// on the same port. scripts/measure-windows-serial runs it under Wine against
// zentile-boxsim.
// Usage: bench_win32_serial [com number] [transactions]   (defaults 3, 1000)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "backends/win32/Win32Clock.h"
#include "backends/win32/Win32SerialPort.h"
#include "device/BoxTransaction.h"

namespace {

// Both values are in milliseconds, as produced by Now.
struct Stats {
    double median, p99;
};

// Sorts a copy of the values. The median takes index size / 2, the upper middle for even counts.
// The 99th percentile takes size * 99 / 100, clamped to the last index: 1000 values give index 990
// and 50 values give 49. Needs at least one value, and main requires at least one transaction.
Stats Summarise(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 99 / 100)]};
}

// Converts the clock's ticks to milliseconds, so differences of two calls are elapsed
// milliseconds.
double Now(Clock& clock)
{
    return double(clock.Ticks()) * 1000.0 / double(clock.TicksPerSecond());
}

// The port opened the plain way: write the query byte, then one overlapped
// read of the 16-byte answer that the driver completes when all 16 are in
// (or after a second).
class BarePort {
public:
    explicit BarePort(int com)
    {
        const std::wstring path = Win32SerialPortProvider::DevicePath(com);
        // Share mode 0 opens the port exclusively. On failure the constructor returns with port_
        // still invalid, and IsOpen reports false.
        port_ = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            FILE_FLAG_OVERLAPPED, nullptr);
        if (port_ == INVALID_HANDLE_VALUE)
            return;
        DCB dcb{};
        dcb.DCBlength = sizeof dcb;
        // Reads the current settings first, so only the speed and byte size change and every other
        // DCB field keeps its value.
        GetCommState(port_, &dcb);
        dcb.BaudRate = 460800;
        dcb.ByteSize = 8;
        SetCommState(port_, &dcb);
        COMMTIMEOUTS timeouts{};
        // With the interval and multiplier fields left at zero, a read ends when the whole buffer
        // is filled or after 1000 ms in total.
        timeouts.ReadTotalTimeoutConstant = 1000;
        timeouts.WriteTotalTimeoutConstant = 5000;
        SetCommTimeouts(port_, &timeouts);
        PurgeComm(port_, PURGE_RXCLEAR | PURGE_TXCLEAR);
        // These are manual-reset events, which is why RoundTrip resets each one before starting
        // its operation.
        read_.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        write_.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    }
    ~BarePort()
    {
        if (port_ != INVALID_HANDLE_VALUE)
            CloseHandle(port_);
        if (read_.hEvent)
            CloseHandle(read_.hEvent);
        if (write_.hEvent)
            CloseHandle(write_.hEvent);
    }
    bool IsOpen() const { return port_ != INVALID_HANDLE_VALUE; }

    // A write or read that does not finish at once must report ERROR_IO_PENDING, and is then
    // waited on by GetOverlappedResult with bWait TRUE. Any other failure ends the round trip. It
    // succeeds only when all 16 bytes arrived and the first and last bytes match the expected
    // values.
    bool RoundTrip()
    {
        const uint8_t query = 0xFF;
        DWORD n = 0;
        ResetEvent(write_.hEvent);
        if (!WriteFile(port_, &query, 1, &n, &write_) &&
            (GetLastError() != ERROR_IO_PENDING || !GetOverlappedResult(port_, &write_, &n, TRUE)))
            return false;
        uint8_t answer[16];
        ResetEvent(read_.hEvent);
        DWORD got = 0;
        if (!ReadFile(port_, answer, sizeof answer, &got, &read_) &&
            (GetLastError() != ERROR_IO_PENDING || !GetOverlappedResult(port_, &read_, &got, TRUE)))
            return false;
        return got == sizeof answer && answer[0] == 0xFF && answer[15] == 0xAA;
    }

private:
    HANDLE port_ = INVALID_HANDLE_VALUE;
    OVERLAPPED read_{};
    OVERLAPPED write_{};
};

void Print(const char* what, const Stats& s)
{
    std::printf("%-28s median %7.3f ms   p99 %7.3f ms\n", what, s.median, s.p99);
}

}  // namespace

int main(int argc, char** argv)
{
    const int com = argc > 1 ? std::atoi(argv[1]) : 3;
    const int transactions = argc > 2 ? std::atoi(argv[2]) : 1000;
    if (transactions < 1) {
        std::fprintf(stderr, "bench: the number of transactions must be at least 1\n");
        return 2;
    }
    Clock& clock = Win32Clock::Instance();
    Win32SerialPortProvider ports;
    std::vector<double> link, bare;
    {
        // The block scope closes BoxLink's port before BarePort opens the same COM number, which
        // it opens exclusively.
        BoxLink box(&ports);
        if (!box.Open(com)) {
            std::fprintf(stderr, "bench: cannot open COM%d: %s\n", com, box.LastOpenError().reason.c_str());
            return 1;
        }
        BoxPacket answer;
        for (int i = 0; i < transactions; ++i) {
            // Each sample times one full QueryBox. The first failure aborts the whole run.
            const double t0 = Now(clock);
            if (!QueryBox(&box, clock, answer)) {
                std::fprintf(stderr, "bench: BoxLink query %d failed\n", i);
                return 1;
            }
            link.push_back(Now(clock) - t0);
        }
    }
    {
        BarePort port(com);
        if (!port.IsOpen()) {
            std::fprintf(stderr, "bench: cannot open COM%d for the bare round trips\n", com);
            return 1;
        }
        for (int i = 0; i < transactions; ++i) {
            const double t0 = Now(clock);
            if (!port.RoundTrip()) {
                std::fprintf(stderr, "bench: bare round trip %d failed\n", i);
                return 1;
            }
            bare.push_back(Now(clock) - t0);
        }
    }
    const Stats l = Summarise(link);
    const Stats b = Summarise(bare);
    std::printf("%d query round trips on COM%d\n", transactions, com);
    Print("BoxLink QueryBox", l);
    Print("bare WriteFile/ReadFile", b);
    // Ratios above 1 mean BoxLink is slower than the bare calls on the same port.
    std::printf("ratio BoxLink / bare: median %.2f   p99 %.2f   (target <= 1.5)\n", l.median / b.median,
                l.p99 / b.p99);

    // How long a 1 ms sleep really takes: the answer wait polls at that pace.
    std::vector<double> sleeps;
    // Fifty samples of a 1 ms sleep through the same clock.
    for (int i = 0; i < 50; ++i) {
        const double t0 = Now(clock);
        clock.SleepMs(1);
        sleeps.push_back(Now(clock) - t0);
    }
    std::printf("Sleep(1): median %.3f ms\n", Summarise(sleeps).median);
    return 0;
}
