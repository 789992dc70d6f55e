// The answer wait and its transactions over a port that the fuzz input
// scripts: bytes arrive in arbitrary chunks and at arbitrary moments, the port
// takes part of a write, hangs up, or reports errors, all on a virtual clock.
// Every outcome must be a valid answer or one of the defined failures, no
// answer may take more than 16 bytes, and a failed port must end the wait.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <vector>

#include "backends/headless/VirtualClock.h"
#include "device/BoxTransaction.h"
#include "tests/fuzz/FuzzCheck.h"

namespace {

constexpr uint64_t kMs = 1000000ull;
constexpr uint64_t kNever = UINT64_MAX;

struct Script {
    Script(FuzzedDataProvider& input, VirtualClock& c) : in(input), clock(c) {}
    FuzzedDataProvider& in;
    VirtualClock& clock;
    std::deque<uint8_t> rx;
    std::vector<std::pair<uint64_t, std::vector<uint8_t>>> arrivals;  // (time in ns, bytes)
    uint64_t hangUpAt = kNever;
    std::vector<uint8_t> readSinceWrite;  // what the program took since its last write
    std::vector<uint8_t> lastWrite;
    int writes = 0;                // writes that reached the port
    uint64_t firstError = kNever;  // when the port first reported a failure

    long Failure()
    {
        firstError = std::min(firstError, clock.Ticks());
        return -1;
    }

    bool HungUp() const { return clock.Ticks() >= hangUpAt; }
    void Pump()
    {
        std::stable_sort(arrivals.begin(), arrivals.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        while (!arrivals.empty() && arrivals.front().first <= clock.Ticks()) {
            if (arrivals.front().first < hangUpAt)  // nothing arrives over a line that hung up
                rx.insert(rx.end(), arrivals.front().second.begin(), arrivals.front().second.end());
            arrivals.erase(arrivals.begin());
        }
    }
    uint64_t Later() { return clock.Ticks() + in.ConsumeIntegralInRange<uint64_t>(0, 25000) * kMs / 8; }

    // What the line does after the program wrote: an answer to what was
    // written (whole, in pieces, spoiled), noise, a hang-up, or nothing.
    void React(const std::vector<uint8_t>& written)
    {
        const int steps = in.ConsumeIntegralInRange(1, 4);  // an exhausted input answers at once
        for (int i = 0; i < steps; ++i) {
            switch (in.ConsumeIntegralInRange(0, 4)) {
                case 0:
                case 1: {
                    std::vector<uint8_t> answer(16, 0);
                    answer[0] = written.size() == 16 ? written[0] : 0xFF;
                    for (size_t k = 1; k < 15; ++k)
                        answer[k] = in.ConsumeIntegral<uint8_t>();
                    answer[15] = 0xAA;
                    if (in.ConsumeBool())
                        answer[in.ConsumeIntegralInRange<size_t>(0, 15)] = in.ConsumeIntegral<uint8_t>();
                    size_t at = 0;
                    uint64_t when = Later();
                    while (at < answer.size()) {
                        const size_t n = in.ConsumeIntegralInRange<size_t>(1, answer.size() - at);
                        arrivals.emplace_back(when, std::vector<uint8_t>(answer.begin() + long(at),
                                                                         answer.begin() + long(at + n)));
                        at += n;
                        when += in.ConsumeIntegralInRange<uint64_t>(0, 40) * kMs / 4;
                    }
                    break;
                }
                case 2:
                    arrivals.emplace_back(Later(),
                                          in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange(1, 40)));
                    break;
                case 3:
                    hangUpAt = std::min(hangUpAt, Later());
                    break;
                default:
                    break;
            }
        }
    }
};

class ScriptedPort : public SerialDevice {
public:
    explicit ScriptedPort(Script& s) : s_(s) {}
    bool SetLine(uint32_t, int) override { return true; }
    bool SetQueues(uint32_t, uint32_t) override { return true; }
    SerialOutcome Write(const uint8_t* data, size_t count, uint32_t, size_t& written) override
    {
        written = 0;
        s_.readSinceWrite.clear();
        s_.lastWrite.assign(data, data + count);
        ++s_.writes;
        if (s_.HungUp())
            return HangUp();
        size_t taken = count;
        switch (s_.in.ConsumeIntegralInRange(0, 7)) {
            case 0:
                return Error();
            case 1:
                taken = s_.in.ConsumeIntegralInRange<size_t>(0, count);
                break;
            default:
                break;
        }
        s_.React(s_.lastWrite);
        written = taken;
        return taken == count ? SerialOutcome::Success() : SerialOutcome::Timeout();
    }
    SerialOutcome BytesWaiting(size_t& waiting) override
    {
        waiting = 0;
        s_.Pump();
        if (s_.HungUp()) {
            if (s_.rx.empty())
                return HangUp();
            waiting = s_.rx.size();
            return SerialOutcome::Success();
        }
        switch (s_.in.ConsumeIntegralInRange(0, 15)) {
            case 0:
                return Error();  // an I/O error
            case 1:
                waiting = s_.rx.size() + s_.in.ConsumeIntegralInRange<size_t>(1, 8);  // a stale count
                return SerialOutcome::Success();
            default:
                waiting = s_.rx.size();
                return SerialOutcome::Success();
        }
    }
    SerialOutcome Read(uint8_t* buffer, size_t max, size_t& got) override
    {
        got = 0;
        s_.Pump();
        if (s_.HungUp() && s_.rx.empty())
            return HangUp();
        size_t n = std::min(max, s_.rx.size());
        // A live port may deliver less than it said was waiting.
        if (n > 0 && !s_.HungUp() && s_.in.ConsumeIntegralInRange(0, 7) == 0)
            n = s_.in.ConsumeIntegralInRange<size_t>(0, n);
        std::copy_n(s_.rx.begin(), n, buffer);
        s_.rx.erase(s_.rx.begin(), s_.rx.begin() + long(n));
        s_.readSinceWrite.insert(s_.readSinceWrite.end(), buffer, buffer + n);
        got = n;
        return SerialOutcome::Success();
    }
    SerialOutcome WaitForBytes(uint32_t ms) override
    {
        s_.Pump();
        if (!s_.rx.empty() && !s_.HungUp())
            return SerialOutcome::Success();
        const bool hungUp = s_.HungUp();
        uint64_t next = s_.clock.Ticks() + uint64_t(ms) * kMs;
        if (!hungUp) {
            next = std::min(next, s_.hangUpAt);
            for (const auto& a : s_.arrivals)
                next = std::min(next, a.first);
        }
        s_.clock.AdvanceNs(next - s_.clock.Ticks());
        if (hungUp)
            return HangUp();
        s_.Pump();
        return s_.rx.empty() ? SerialOutcome::Timeout() : SerialOutcome::Success();
    }

private:
    SerialOutcome HangUp()
    {
        s_.Failure();
        return SerialOutcome::HangUp();
    }
    SerialOutcome Error()
    {
        s_.Failure();
        return SerialOutcome::Error(5, "Input/output error");
    }

    Script& s_;
};

class OnePort : public SerialPortProvider {
public:
    explicit OnePort(Script& s) : s_(s) {}
    std::unique_ptr<SerialDevice> OpenPort(int, SerialOpenError*) override
    {
        return std::make_unique<ScriptedPort>(s_);
    }

private:
    Script& s_;
};

bool Defined(AnswerFailure why)
{
    switch (why) {
        case AnswerFailure::NoLink:
        case AnswerFailure::WriteFailed:
        case AnswerFailure::TimedOut:
        case AnswerFailure::PortFailed:
        case AnswerFailure::WrongCode:
        case AnswerFailure::NoEndMarker:
        case AnswerFailure::Resync:
        case AnswerFailure::Stopped:
            return true;
        case AnswerFailure::None:
            return false;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    VirtualClock clock;
    Script script(in, clock);
    OnePort ports(script);
    BoxLink link(&ports);
    FUZZ_CHECK(link.Open(1));
    // Bytes that were waiting before the first request.
    script.rx.assign(static_cast<size_t>(in.ConsumeIntegralInRange(0, 40)), in.ConsumeIntegral<uint8_t>());

    for (int round = 0; round < 4 && in.remaining_bytes() > 0; ++round) {
        const uint64_t start = clock.Ticks();
        const bool failedBefore = link.PortFailed();
        const int writesBefore = script.writes;
        BoxPacket out;
        out.bytes.fill(0x5C);
        AnswerFailure why = AnswerFailure::None;
        uint8_t code = BoxProtocol::kQuery;
        uint32_t pauseMs = 0;
        bool ok = false;
        bool handsOut = true;
        bool directWait = false;
        switch (in.ConsumeIntegralInRange(0, 3)) {
            case 0:
                ok = QueryBox(&link, clock, out, &why);
                break;
            case 1: {
                code = in.ConsumeIntegral<uint8_t>();
                pauseMs = in.ConsumeBool() ? 1000 : 0;
                BoxPacket record;
                for (auto& b : record.bytes)
                    b = in.ConsumeIntegral<uint8_t>();
                const uint8_t value = in.ConsumeIntegral<uint8_t>();
                ok = SendCommand(&link, clock, record, code, value, pauseMs, &why);
                FUZZ_CHECK(record[0] == code && record[1] == 0x54 && record[2] == 0x44 && record[3] == value);
                handsOut = false;
                break;
            }
            case 2:
                code = in.ConsumeIntegral<uint8_t>();
                script.readSinceWrite.clear();
                directWait = true;
                ok = AwaitAnswer(&link, clock, out, code, &why);
                break;
            default: {
                BoxPacket record;
                ok = SendCommand(nullptr, clock, record, 4, 1, 0, &why);
                FUZZ_CHECK(!ok && why == AnswerFailure::NoLink && clock.Ticks() == start);
                continue;
            }
        }
        const uint64_t end = clock.Ticks();
        // What was read after the request (or since the wait began) is at most
        // one answer. Flushes read more, and are no answer: the one before a
        // request that never reached the port, and the one after a resync
        // answer when the port failed before the query byte went out.
        const bool requestWent = script.writes > writesBefore || directWait;
        FUZZ_CHECK(script.readSinceWrite.size() <= 16 || !requestWent || why == AnswerFailure::Resync);
        FUZZ_CHECK(end - start <= (uint64_t(pauseMs) + 20000 + 1) * kMs);
        // A failed answer is never handed out.
        if (!handsOut || !ok)
            FUZZ_CHECK(std::all_of(out.bytes.begin(), out.bytes.end(), [](uint8_t b) { return b == 0x5C; }));
        if (ok) {
            FUZZ_CHECK(why == AnswerFailure::None);
            FUZZ_CHECK(script.readSinceWrite.size() == 16);
            FUZZ_CHECK(script.readSinceWrite[0] == code &&
                       script.readSinceWrite[15] == BoxProtocol::kEndMarker);
            if (handsOut)
                FUZZ_CHECK(std::equal(out.bytes.begin(), out.bytes.end(), script.readSinceWrite.begin()));
            continue;
        }
        FUZZ_CHECK(Defined(why));
        FUZZ_CHECK(why != AnswerFailure::NoLink);
        if (failedBefore)
            FUZZ_CHECK(end - start <= uint64_t(pauseMs) * kMs + 1 * kMs);
        switch (why) {
            case AnswerFailure::WrongCode:
                FUZZ_CHECK(script.readSinceWrite.size() == 16 && script.readSinceWrite[0] != code);
                break;
            case AnswerFailure::NoEndMarker:
                FUZZ_CHECK(script.readSinceWrite.size() == 16 && script.readSinceWrite[0] == code &&
                           script.readSinceWrite[15] != BoxProtocol::kEndMarker);
                break;
            case AnswerFailure::Resync:
                // The query byte follows unless the port failed during the flush before it.
                FUZZ_CHECK(script.lastWrite == std::vector<uint8_t>{BoxProtocol::kQuery} ||
                           link.PortFailed());
                break;
            case AnswerFailure::TimedOut:
                FUZZ_CHECK(script.readSinceWrite.size() < 16);
                FUZZ_CHECK(end - start >= 20000 * kMs);
                break;
            case AnswerFailure::PortFailed: {
                // The port failed and the wait ended at once, naming the cause.
                FUZZ_CHECK(script.readSinceWrite.size() < 16);
                FUZZ_CHECK(link.PortFailed() && link.LastFault().outcome.PortFailed());
                FUZZ_CHECK(end <= std::max(script.firstError, start) + 1 * kMs);
                const uint64_t hangUp = script.hangUpAt;
                if (hangUp != kNever && hangUp >= start)
                    FUZZ_CHECK(end <= std::max(hangUp, start + uint64_t(pauseMs) * kMs) + 2 * kMs);
                break;
            }
            case AnswerFailure::WriteFailed:
                FUZZ_CHECK(link.PortFailed() || link.LastFault().op == LinkFault::Write);
                break;
            default:
                break;
        }
    }
    return 0;
}
