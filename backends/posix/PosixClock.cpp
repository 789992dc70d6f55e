/*
 * Reads CLOCK_MONOTONIC as nanoseconds and sleeps with nanosleep.
 */
#include "backends/posix/PosixClock.h"

#include <cerrno>
#include <ctime>

uint64_t PosixClock::Ticks()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * 1000000000ull + uint64_t(ts.tv_nsec);
}

uint32_t PosixClock::TickCount32()
{
    // The millisecond count wraps after 2^32 ms, about 49.7 days.
    return uint32_t(Ticks() / 1000000ull);
}

void PosixClock::SleepMs(uint32_t ms)
{
    timespec req{time_t(ms / 1000), long(ms % 1000) * 1000000L};
    timespec rem{};
    // An interrupted sleep resumes with the time still left, taken from rem.
    while (nanosleep(&req, &rem) != 0 && errno == EINTR)
        req = rem;
}

PosixClock& PosixClock::Instance()
{
    static PosixClock clock;
    return clock;
}
