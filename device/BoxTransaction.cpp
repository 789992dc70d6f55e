#include "device/BoxTransaction.h"

namespace {
bool Fail(AnswerFailure* why, AnswerFailure failure)
{
    if (why)
        *why = failure;
    return false;
}

bool Stopped(StopFlag stop)
{
    return stop && stop->load();
}

// Sleeps ms in poll periods; false when the stop flag cut it short.
bool Pause(Clock& clock, uint32_t ms, StopFlag stop)
{
    if (!stop) {
        clock.SleepMs(ms);
        return true;
    }
    for (uint32_t slept = 0; slept < ms; slept += BoxTransaction::kPollMs) {
        if (Stopped(stop))
            return false;
        clock.SleepMs(BoxTransaction::kPollMs);
    }
    return !Stopped(stop);
}
}  // namespace

void FlushLink(BoxLink& link)
{
    uint8_t scratch[32];
    // The driver queue holds at most kQueueBytes; one pass over that many is
    // enough to empty it, and a port that keeps babbling cannot hold us.
    for (uint32_t drained = 0; drained < BoxLink::kQueueBytes + sizeof scratch;) {
        const size_t n = link.Read(scratch, sizeof scratch);
        if (n == 0)
            break;
        drained += uint32_t(n);
    }
}

bool SendCommand(BoxLink* current, Clock& clock, BoxPacket& record, uint8_t code, uint8_t value,
                 uint32_t pauseMs, AnswerFailure* why, StopFlag stop)
{
    record[0] = code;
    record[1] = BoxProtocol::kMarker1;
    record[2] = BoxProtocol::kMarker2;
    record[3] = value;
    if (current == nullptr)
        return Fail(why, AnswerFailure::NoLink);
    FlushLink(*current);
    if (!current->Write(record.bytes.data(), record.bytes.size()))
        return Fail(why, AnswerFailure::WriteFailed);
    if (pauseMs && !Pause(clock, pauseMs, stop))
        return Fail(why, AnswerFailure::Stopped);
    BoxPacket scratch;
    return AwaitAnswer(current, clock, scratch, code, why, BoxTransaction::kAnswerWaitMs, stop);
}

bool QueryBox(BoxLink* current, Clock& clock, BoxPacket& out, AnswerFailure* why, uint32_t waitMs,
              StopFlag stop)
{
    if (current == nullptr)
        return Fail(why, AnswerFailure::NoLink);
    FlushLink(*current);
    const uint8_t query = BoxProtocol::kQuery;
    if (!current->Write(&query, 1))
        return Fail(why, AnswerFailure::WriteFailed);
    return AwaitAnswer(current, clock, out, BoxProtocol::kQuery, why, waitMs, stop);
}

bool AwaitAnswer(BoxLink* current, Clock& clock, BoxPacket& out, uint8_t expectedCode, AnswerFailure* why,
                 uint32_t waitMs, StopFlag stop)
{
    const uint64_t start = clock.Ticks();
    const uint64_t frequency = clock.TicksPerSecond();
    BoxPacket answer;
    size_t have = 0;
    for (;;) {
        if (current)
            have += current->Read(answer.bytes.data() + have, answer.bytes.size() - have);
        if (have == answer.bytes.size())
            break;
        // A port that hung up or failed can deliver nothing more: waiting out
        // the deadline would only hold the caller.
        if (current && current->PortFailed())
            return Fail(why, AnswerFailure::PortFailed);
        if (Stopped(stop))
            return Fail(why, AnswerFailure::Stopped);
        // Block on the port (or sleep) for at most one poll period, so an
        // answer is picked up as soon as it arrives.
        if (current)
            current->WaitForBytes(BoxTransaction::kPollMs, clock);
        else
            clock.SleepMs(BoxTransaction::kPollMs);
        const uint64_t elapsedMs = (clock.Ticks() - start) * 1000 / frequency;
        if (elapsedMs >= waitMs)
            return Fail(why, AnswerFailure::TimedOut);
    }
    if (answer[0] == expectedCode && answer[15] == BoxProtocol::kEndMarker) {
        out = answer;
        if (why)
            *why = AnswerFailure::None;
        return true;
    }
    if (answer[0] == BoxProtocol::kResync) {
        FlushLink(*current);
        const uint8_t query = BoxProtocol::kQuery;
        current->Write(&query, 1);
        return Fail(why, AnswerFailure::Resync);
    }
    return Fail(why, answer[0] != expectedCode ? AnswerFailure::WrongCode : AnswerFailure::NoEndMarker);
}
