#pragma once
#include <atomic>
#include <cstdint>

// Process-wide flags that keep the device operations apart: the hot keys and
// the start handlers read them; connection, the worker, the pattern switches
// and the ESC operation write them. The worker-busy flag is claimed with one
// compare-and-swap so that two operations can never both start.
namespace ProcessFlags {
inline std::atomic<uint32_t> connected{0};
inline std::atomic<uint32_t> workerBusy{0};
inline std::atomic<uint32_t> patternActive{0};
inline std::atomic<uint32_t> escapeBusy{0};

// Claims the worker-busy flag; false when an operation already holds it.
inline bool ClaimWorker()
{
    uint32_t expected = 0;
    return workerBusy.compare_exchange_strong(expected, 1);
}
inline void ReleaseWorker()
{
    workerBusy.store(0);
}

// True while any operation runs that silences the hot keys.
inline bool AnyOperationRunning()
{
    return workerBusy.load() != 0 || patternActive.load() != 0 || escapeBusy.load() != 0;
}

// Back to the state of a fresh process (tests).
inline void ResetAll()
{
    connected = 0;
    workerBusy = 0;
    patternActive = 0;
    escapeBusy = 0;
}
}  // namespace ProcessFlags
