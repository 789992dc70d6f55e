// The Windows clock's pauses: whichever timer carries them, a pause never
// ends before its length (a due time given the wrong way would end it at
// once). How close to its length it ends is measured, not tested.
#include <gtest/gtest.h>

#include "backends/win32/Win32Clock.h"

TEST(Win32Clock, PausesLastAtLeastTheirLength)
{
    Win32Clock& clock = Win32Clock::Instance();
    for (uint32_t ms : {1u, 5u, 20u}) {
        const uint64_t start = clock.Ticks();
        clock.SleepMs(ms);
        const double took = double(clock.Ticks() - start) * 1000.0 / double(clock.TicksPerSecond());
        // Half a millisecond of leeway for the timer's and the counter's
        // clocks differing.
        EXPECT_GE(took, double(ms) - 0.5) << ms << " ms";
    }
}
