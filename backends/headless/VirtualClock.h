#pragma once
#include <atomic>
#include <cstdint>

#include "platform/Clock.h"

// Clock for tests: time stands still until someone sleeps or the test advances
// it, so a 20-second time-out costs microseconds. Ticks are nanoseconds. The
// millisecond count can start anywhere, to test the wrap at 2^32.
class VirtualClock : public Clock {
public:
    explicit VirtualClock(uint32_t tickCountStart = 0) : tickBase_(tickCountStart) {}

    uint64_t Ticks() override { return nowNs_.load(); }
    uint64_t TicksPerSecond() override { return 1000000000ull; }
    uint32_t TickCount32() override { return tickBase_ + uint32_t(nowNs_.load() / 1000000ull); }
    void SleepMs(uint32_t ms) override
    {
        AdvanceMs(ms);
        ++sleeps_;
    }

    void AdvanceMs(uint64_t ms) { nowNs_ += ms * 1000000ull; }
    void AdvanceNs(uint64_t ns) { nowNs_ += ns; }
    uint64_t NowMs() const { return nowNs_.load() / 1000000ull; }
    uint64_t Sleeps() const { return sleeps_.load(); }

private:
    std::atomic<uint64_t> nowNs_{0};
    uint32_t tickBase_;
    std::atomic<uint64_t> sleeps_{0};
};
