/*
 * Simulates one controller box as a byte-in, event-out state machine. Receive gathers bytes into
 * 16-byte requests, except that a lone query byte between packets is handled at once. Handle runs
 * each request through Execute, which changes the kept record, ID and pattern/RGBW flags. Handle
 * then builds the echoed answer and possibly spoils it with a fault, either one set by
 * SpoilNextAnswer or the configured fault on its count and spacing. Time comes only from the
 * caller's nowMs. Expire and StallDeadline let a poll loop drop a partial request that stalled
 * between reads.
 */
#include "tools/boxsim/BoxModel.h"

#include "device/SettingsRecord.h"

namespace {
// Written into the end byte in place of the proper marker, so that the answer fails its end check.
constexpr uint8_t kNoEndMarker = 0x55;  // byte 15 of an answer under the noend fault

struct FaultEntry {
    BoxFault fault;
    const char* name;
};
// The single table behind both FaultName and FaultFromName, so the two always agree.
constexpr FaultEntry kFaults[] = {
    {BoxFault::None, "none"},   {BoxFault::NoAnswer, "noanswer"}, {BoxFault::WrongEcho, "wrongecho"},
    {BoxFault::NoEnd, "noend"}, {BoxFault::Resync, "resync"},     {BoxFault::Split, "split"},
};

// A code that is neither the expected echo nor the resync marker.
uint8_t WrongEchoFor(uint8_t code)
{
    // For code 0 the answer carries 1, and for every other code it carries 0.
    return code == 0 ? 1 : 0;
}

// Decides event.known only. Unknown codes still get an answer from Handle.
bool IsKnownCode(uint8_t code)
{
    using namespace BoxProtocol;
    switch (code) {
        case kSettings:
        case kHardwareReset:
        case kSoftwareReset:
        case kPatternOn:
        case kPatternOff:
        case kSetId:
        case kRgbwOn:
        case kApplyEnd:
            return true;
        default:
            return false;
    }
}
}  // namespace

const char* FaultName(BoxFault fault)
{
    for (const auto& entry : kFaults)
        if (entry.fault == fault)
            return entry.name;
    // A value missing from the table falls back to the name of no fault.
    return "none";
}

std::optional<BoxFault> FaultFromName(const std::string& name)
{
    // The match is exact and case-sensitive: "noanswer" is accepted, "NoAnswer" is not.
    for (const auto& entry : kFaults)
        if (name == entry.name)
            return entry.fault;
    return std::nullopt;
}

BoxPacket DefaultBoxRecord()
{
    BoxPacket record = Record::InitialWorkingRecord();  // H limit 50, V limit 15
    // The end marker is set here as well, so the power-on record that resets restore is a complete
    // packet.
    record[Record::kEnd] = BoxProtocol::kEndMarker;
    return record;
}

BoxModel::BoxModel(const BoxConfig& config)
    : config_(config), record_(config.record), id_(config.id), faultsLeft_(config.faultCount)
{}

// Bytes 4 to 14 come straight from the kept record. The code, firmware, ID and end bytes are
// always overwritten, whatever a scripted record holds there.
BoxPacket BoxModel::QueryAnswer() const
{
    BoxPacket answer = record_;
    answer[Record::kCode] = BoxProtocol::kQuery;
    answer[Record::kFirmware] = config_.firmware;
    answer[Record::kBoxId] = id_;
    answer[Record::kEnd] = BoxProtocol::kEndMarker;
    return answer;
}

std::optional<int64_t> BoxModel::StallDeadline() const
{
    if (partial_.empty())
        return std::nullopt;
    // For example, a last byte at 1000 ms with stallMs 50 gives a deadline of 1050.
    return lastByteMs_ + config_.stallMs;
}

std::optional<BoxEvent> BoxModel::Expire(int64_t nowMs)
{
    // Only strictly later times drop the partial: at 1050 it survives, at 1051 it goes.
    if (partial_.empty() || nowMs <= *StallDeadline())
        return std::nullopt;
    return DropPartial();
}

BoxEvent BoxModel::DropPartial()
{
    BoxEvent event;
    event.kind = BoxEvent::Kind::Dropped;
    event.received = std::move(partial_);
    // clear leaves partial_ certainly empty after the move, which StallDeadline and Receive depend
    // on.
    partial_.clear();
    event.record = QueryAnswer();
    event.pattern = pattern_;
    event.rgbw = rgbw_;
    return event;
}

std::vector<BoxEvent> BoxModel::Receive(std::span<const uint8_t> bytes, int64_t nowMs)
{
    std::vector<BoxEvent> events;
    // An empty read creates no events and does not refresh lastByteMs_, so it cannot keep a
    // stalled partial alive.
    if (bytes.empty())
        return events;
    // The old partial must be checked against the previous byte time before lastByteMs_ is moved
    // to now.
    if (auto dropped = Expire(nowMs))
        events.push_back(std::move(*dropped));
    lastByteMs_ = nowMs;
    for (uint8_t byte : bytes) {
        // The query byte counts as a query only between packets. Inside a partial packet the same
        // value is ordinary data.
        if (partial_.empty() && byte == BoxProtocol::kQuery) {
            events.push_back(Handle({byte}));
            continue;
        }
        partial_.push_back(byte);
        // A full packet is handled at once. Any remaining bytes in this read start the next
        // packet.
        if (partial_.size() == BoxProtocol::kPacketSize) {
            std::vector<uint8_t> request = std::move(partial_);
            partial_.clear();
            events.push_back(Handle(std::move(request)));
        }
    }
    return events;
}

void BoxModel::Execute(uint8_t code, const std::vector<uint8_t>& request, bool& known)
{
    using namespace BoxProtocol;
    // known is set before the switch, so every code, known or not, reports it.
    known = IsKnownCode(code);
    switch (code) {
        case kSettings:
            // Bytes 4..14: settings word, resolutions, byte 10, limits, bezels.
            for (size_t i = 4; i < Record::kEnd; ++i)
                record_[i] = request[i];
            break;
        case kHardwareReset:
        case kSoftwareReset:
            // A reset brings back the power-on settings; the box keeps the ID
            // it was given last.
            record_ = config_.record;
            pattern_ = false;
            rgbw_ = false;
            break;
        case kPatternOn:
            pattern_ = true;
            break;
        case kPatternOff:
            // The control centre turns both the test pattern and RGBW off with this code.
            pattern_ = false;
            rgbw_ = false;
            break;
        case kSetId:
            // The new ID comes from byte 3 of the request.
            id_ = request[Record::kBoxId];
            break;
        case kRgbwOn:
            rgbw_ = true;
            break;
        case kApplyEnd:
            // A bezel-only change reaches the box with this command alone.
            record_[Record::kHBezel] = request[Record::kHBezel];
            record_[Record::kVBezel] = request[Record::kVBezel];
            break;
        default:
            break;  // unknown codes only answer
    }
}

BoxEvent BoxModel::Handle(std::vector<uint8_t> request)
{
    BoxEvent event;
    // Receive passes exactly one byte only for a query, so size alone tells a query from a full
    // packet.
    event.query = request.size() == 1;
    event.code = request[0];
    if (event.query) {
        event.known = true;
    } else {
        event.value = request[Record::kBoxId];
        Execute(event.code, request, event.known);
    }
    event.received = std::move(request);

    BoxPacket answer = QueryAnswer();
    // By default the answer echoes the request's code. Faults below may replace it.
    answer[Record::kCode] = event.code;

    // The query right after a resync answer is always answered properly, so a
    // control centre that writes it as told gets back in step.
    bool exempt = resyncFollowUp_ && event.query;
    // The exemption lasts one request: any request clears it, and only a query can use it.
    resyncFollowUp_ = false;
    BoxFault fault = BoxFault::None;
    // A spoil set by SpoilNextAnswer wins over the configured fault. It is used up even when the
    // exemption cancels it.
    if (nextFault_ != BoxFault::None) {
        fault = exempt ? BoxFault::None : nextFault_;
        nextFault_ = BoxFault::None;
    } else if (config_.fault != BoxFault::None && faultsLeft_ != 0 && !exempt &&
               ++answersSinceFault_ >= config_.faultEvery) {
        answersSinceFault_ = 0;
        // faultCount -1 is never decremented, so it never reaches 0 and the fault never runs out.
        if (faultsLeft_ > 0)
            --faultsLeft_;
        fault = config_.fault;
    }
    event.fault = fault;
    switch (fault) {
        case BoxFault::WrongEcho:
            answer[Record::kCode] = WrongEchoFor(event.code);
            break;
        case BoxFault::NoEnd:
            answer[Record::kEnd] = kNoEndMarker;
            break;
        case BoxFault::Resync:
            answer[Record::kCode] = BoxProtocol::kResync;
            resyncFollowUp_ = true;
            break;
        default:
            break;
    }
    // Only NoAnswer suppresses the answer. Split leaves the bytes unchanged here and is only
    // recorded in event.fault.
    event.answered = event.fault != BoxFault::NoAnswer;
    if (event.answered)
        event.answer = answer;
    event.record = QueryAnswer();
    event.pattern = pattern_;
    event.rgbw = rgbw_;
    return event;
}
