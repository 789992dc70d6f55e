#pragma once
#include <cstdint>
#include <functional>

class MessageLoop;

// How long WaitPumpingMessages keeps the loop running.
constexpr uint32_t kWaitPumpingMessagesMs = 2500;

// Returns after 2500 ms of the loop's clock during which window messages keep
// being dispatched. Elapsed time is taken on the wrapping 32-bit millisecond
// tick count in unsigned arithmetic, so a wrap during the wait does not
// shorten it. The loop blocks with the remaining time as its deadline, so the
// wait costs no processor time. User-interface thread only.
//
// idleStep, when given, is work that does not change what the user sees,
// done in small steps while the wait lasts: each call does one step and
// returns true while more remain. Between steps the loop dispatches what is
// waiting without blocking; once the work is done the loop blocks again. The
// wait ends at the same moment with or without it.
void WaitPumpingMessages(MessageLoop& loop, const std::function<bool()>& idleStep = {});
