#include "backends/win32/Win32Clock.h"

#include <windows.h>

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

void Win32Clock::SleepMs(uint32_t ms)
{
    Sleep(ms);
}
