#include "backends/win32/Win32Clock.h"

#include <windows.h>

#include <timeapi.h>

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace {

// Each thread that pauses makes its high-resolution timer once and keeps it
// until it ends: the answer wait pauses every millisecond, and a timer made
// and closed for every pause would cost more than the pause is worth. Null
// where the system has no such timer.
class PauseTimer {
public:
    PauseTimer()
        : handle_(CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                         TIMER_ALL_ACCESS))
    {}
    ~PauseTimer()
    {
        if (handle_)
            CloseHandle(handle_);
    }
    PauseTimer(const PauseTimer&) = delete;
    PauseTimer& operator=(const PauseTimer&) = delete;

    // False when there is no timer or it could not be set.
    bool Pause(uint32_t ms)
    {
        if (!handle_)
            return false;
        LARGE_INTEGER due;
        due.QuadPart = -int64_t(ms) * 10000;  // relative, in 100 ns units
        if (!SetWaitableTimer(handle_, &due, 0, nullptr, nullptr, FALSE))
            return false;
        WaitForSingleObject(handle_, INFINITE);
        return true;
    }

private:
    HANDLE handle_;
};

}  // namespace

Win32Clock& Win32Clock::Instance()
{
    static Win32Clock clock;
    return clock;
}

uint64_t Win32Clock::Ticks()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return uint64_t(now.QuadPart);
}

uint64_t Win32Clock::TicksPerSecond()
{
    // Fixed at boot, so asking once is enough.
    static const uint64_t frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return uint64_t(f.QuadPart);
    }();
    return frequency;
}

uint32_t Win32Clock::TickCount32()
{
    return uint32_t(GetTickCount64());
}

// A plain Sleep ends on a tick of the system timer, every 15.6 ms unless some
// program raised its resolution, so the 1 ms pauses between ports and between
// answer checks would each take sixteen times as long. A high-resolution
// waitable timer (Windows 10 1803 and later) ends on time without changing the
// timer of the whole system; where there is none, the resolution is raised to
// 1 ms for the length of the pause only.
void Win32Clock::SleepMs(uint32_t ms)
{
    if (ms == 0) {
        Sleep(0);
        return;
    }
    thread_local PauseTimer timer;
    if (timer.Pause(ms))
        return;
    const bool raised = timeBeginPeriod(1) == TIMERR_NOERROR;
    Sleep(ms);
    if (raised)
        timeEndPeriod(1);
}
