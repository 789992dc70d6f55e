// The simulator's request framing fed arbitrary bytes in arbitrary chunks and
// at arbitrary moments: every byte ends up in exactly one request or dropped
// fragment, requests are the query byte or 16 bytes, answers follow the
// configured fault, and every event can be logged.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "tests/fuzz/FuzzCheck.h"
#include "tools/boxsim/BoxModel.h"
#include "tools/boxsim/EventLog.h"

namespace {

const BoxFault kFaults[] = {BoxFault::None,  BoxFault::NoAnswer, BoxFault::WrongEcho,
                            BoxFault::NoEnd, BoxFault::Resync,   BoxFault::Split};

// Adds each event's received bytes to accounted, so the caller can compare them with the bytes it
// fed; a dropped fragment must be non-empty, shorter than a packet and unanswered.
void CheckEvent(const BoxEvent& e, const BoxConfig& config, size_t& accounted)
{
    accounted += e.received.size();
    if (e.kind == BoxEvent::Kind::Dropped) {
        FUZZ_CHECK(!e.received.empty() && e.received.size() < BoxProtocol::kPacketSize);
        FUZZ_CHECK(!e.answered);
        return;
    }
    // A request is either the single query byte or a full packet; for a packet, code is its byte 0
    // and value its byte 3.
    if (e.query) {
        FUZZ_CHECK(e.received.size() == 1 && e.received[0] == BoxProtocol::kQuery &&
                   e.code == BoxProtocol::kQuery);
    } else {
        FUZZ_CHECK(e.received.size() == BoxProtocol::kPacketSize);
        FUZZ_CHECK(e.code == e.received[0] && e.value == e.received[3]);
    }
    // Only NoAnswer leaves a request unanswered, and an event's fault is either None or the
    // configured one.
    FUZZ_CHECK(e.answered == (e.fault != BoxFault::NoAnswer));
    FUZZ_CHECK(e.fault == BoxFault::None || e.fault == config.fault);
    // The record always starts with the query marker and ends with the end marker.
    FUZZ_CHECK(e.record[0] == BoxProtocol::kQuery && e.record[15] == BoxProtocol::kEndMarker);
    if (!e.answered)
        return;
    const BoxPacket& a = e.answer;
    // Split and None fall to the default: an answer echoing the code and closed by the end marker.
    switch (e.fault) {
        case BoxFault::WrongEcho:
            FUZZ_CHECK(a[0] != e.code && a[0] != BoxProtocol::kResync && a[15] == BoxProtocol::kEndMarker);
            break;
        case BoxFault::NoEnd:
            FUZZ_CHECK(a[0] == e.code && a[15] != BoxProtocol::kEndMarker);
            break;
        case BoxFault::Resync:
            FUZZ_CHECK(a[0] == BoxProtocol::kResync);
            break;
        default:
            FUZZ_CHECK(a[0] == e.code && a[15] == BoxProtocol::kEndMarker);
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    BoxConfig config;
    config.com = in.ConsumeIntegralInRange(1, 14);
    config.firmware = in.ConsumeIntegral<uint8_t>();
    config.id = in.ConsumeIntegral<uint8_t>();
    config.fault = in.PickValueInArray(kFaults);
    config.faultCount = in.ConsumeIntegralInRange(-1, 3);
    config.stallMs = in.ConsumeIntegralInRange(0, 200);
    BoxModel box(config);
    // Both the JSON and the text formatter must turn every event into a non-empty line.
    const EventLog json(true, false), text(false, false);

    int64_t now = in.ConsumeIntegralInRange<int64_t>(0, 1 << 20);
    size_t fed = 0, accounted = 0;
    auto take = [&](const BoxEvent& e) {
        CheckEvent(e, config, accounted);
        FUZZ_CHECK(!json.Event(config.com, e, config.stallMs).empty());
        FUZZ_CHECK(!text.Event(config.com, e, config.stallMs).empty());
    };
    // Each round advances the clock by 0 to 300; one round in four only lets a stalled collection
    // expire instead of feeding bytes.
    while (in.remaining_bytes() > 0) {
        now += in.ConsumeIntegralInRange<int64_t>(0, 300);
        if (in.ConsumeIntegralInRange(0, 3) == 0) {
            if (auto dropped = box.Expire(now))
                take(*dropped);
            continue;
        }
        // The chunk may be empty, or shorter than asked once the input runs out.
        const std::vector<uint8_t> chunk = in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange(0, 40));
        fed += chunk.size();
        for (const BoxEvent& e : box.Receive(chunk, now))
            take(e);
        // The query answer keeps the firmware in byte 2, whatever was fed.
        FUZZ_CHECK(box.QueryAnswer()[2] == config.firmware);
    }
    // Whatever is still being collected stalls for good.
    if (auto deadline = box.StallDeadline())
        if (auto dropped = box.Expire(*deadline + 1))
            take(*dropped);
    // Expiring past the deadline leaves nothing collecting, so every fed byte must now sit in some
    // event.
    FUZZ_CHECK(!box.StallDeadline());
    FUZZ_CHECK(accounted == fed);
    return 0;
}
