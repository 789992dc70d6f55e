#pragma once
#include "platform/Clock.h"

// The system's clocks: the performance counter for ticks, the wrapping
// millisecond tick count, and pauses that end on time (see SleepMs).
class Win32Clock : public Clock {
public:
    static Win32Clock& Instance();

    uint64_t Ticks() override;
    uint64_t TicksPerSecond() override;
    uint32_t TickCount32() override;
    void SleepMs(uint32_t ms) override;
};
