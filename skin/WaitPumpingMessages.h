#pragma once
#include <cstdint>

class MessageLoop;

// How long WaitPumpingMessages keeps the loop running.
constexpr uint32_t kWaitPumpingMessagesMs = 2500;

// Returns after 2500 ms of the loop's clock during which window messages keep
// being dispatched. Elapsed time is taken on the wrapping 32-bit millisecond
// tick count in unsigned arithmetic, so a wrap during the wait does not
// shorten it. The loop blocks with the remaining time as its deadline, so the
// wait costs no processor time. User-interface thread only.
void WaitPumpingMessages(MessageLoop& loop);
