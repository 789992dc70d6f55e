#pragma once
#include <cstdint>

// Time seam. Every wait of the program goes through a Clock so that tests can
// run the 20-second answer wait and the 1000 ms pauses in virtual time.
class Clock {
public:
    virtual ~Clock() = default;
    // Monotonic high-resolution counter and its frequency (ticks per second).
    virtual uint64_t Ticks() = 0;
    virtual uint64_t TicksPerSecond() = 0;
    // Millisecond tick count that wraps at 2^32, like a system tick counter.
    virtual uint32_t TickCount32() = 0;
    virtual void SleepMs(uint32_t ms) = 0;
};
