#pragma once
#include "platform/Clock.h"

// Clock on CLOCK_MONOTONIC: nanosecond ticks, a wrapping millisecond count and
// nanosleep.
class PosixClock : public Clock {
public:
    uint64_t Ticks() override;
    uint64_t TicksPerSecond() override { return 1000000000ull; }
    uint32_t TickCount32() override;
    void SleepMs(uint32_t ms) override;

    static PosixClock& Instance();
};
