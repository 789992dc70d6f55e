#pragma once
#include <atomic>
#include <cstdint>

#include "device/BoxLink.h"
#include "device/BoxPacket.h"
#include "platform/Clock.h"

// One request and its answer over the current link. Exactly one request is in
// flight; a transaction either gets a valid answer or fails. Nothing retries
// and nothing is shown here: callers map failures to their own messages.

// Why a transaction failed, for callers that report it in detail.
enum class AnswerFailure {
    None,
    NoLink,       // no current link
    WriteFailed,  // the request could not be written (the link's LastFault says why)
    TimedOut,     // no 16-byte answer within 20 s
    PortFailed,   // the port hung up or failed while waiting (the link's LastFault says how)
    WrongCode,    // the answer echoed another code
    NoEndMarker,  // byte 15 of the answer was not 0xAA
    Resync,       // the box asked for a resync (byte 0 = 0xFE)
    Stopped,      // the caller's stop flag ended the wait before an answer came
};
// In words: DescribeAnswerFailure (FailureText.h).

namespace BoxTransaction {
constexpr uint32_t kAnswerWaitSeconds = 20;
constexpr uint32_t kAnswerWaitMs = kAnswerWaitSeconds * 1000;
constexpr uint32_t kPollMs = 1;
}  // namespace BoxTransaction

// Discards every byte waiting on the link (bounded by the driver's queue size
// so a babbling port cannot hold the caller forever).
void FlushLink(BoxLink& link);

// A flag another thread sets to cut a pause or an answer wait short; null
// for waits that always run to their end. It is looked at once per poll
// period, so a set flag ends the wait within about a millisecond of the
// clock's time.
using StopFlag = const std::atomic<bool>*;

// Stamps bytes 0 to 3 of record (code, 'T', 'D', value) - the stamp stays
// whatever happens next - sends the 16 bytes, pauses pauseMs and waits for the
// answer that echoes code.
bool SendCommand(BoxLink* current, Clock& clock, BoxPacket& record, uint8_t code, uint8_t value,
                 uint32_t pauseMs, AnswerFailure* why = nullptr, StopFlag stop = nullptr);

// Sends the single query byte and, on success, copies the box's 16-byte record
// into out.
// waitMs shortens the answer wait (a diagnosis that probes many ports).
bool QueryBox(BoxLink* current, Clock& clock, BoxPacket& out, AnswerFailure* why = nullptr,
              uint32_t waitMs = BoxTransaction::kAnswerWaitMs, StopFlag stop = nullptr);

// Waits at most 20 s (monotonic clock) for 16 answer bytes, assembling an
// answer that arrives in pieces. The first 16 bytes in hand are judged once:
// the right echo and the end marker succeed; a resync answer flushes the link,
// sends one query byte without waiting for its answer and fails; anything
// else fails. Bytes beyond the first 16 stay queued for the next flush. A
// port that hangs up or fails during the wait ends it at once (PortFailed),
// and so does a stop flag that is set (Stopped).
bool AwaitAnswer(BoxLink* current, Clock& clock, BoxPacket& out, uint8_t expectedCode,
                 AnswerFailure* why = nullptr, uint32_t waitMs = BoxTransaction::kAnswerWaitMs,
                 StopFlag stop = nullptr);
