#pragma once
// The one fake box of the tests: a box on a fake line (FakeSerial.h) that
// answers as zentile-boxsim's boxes do, because the simulator's own box model
// (tools/boxsim/BoxModel) takes every request, keeps the settings record and
// decides every answer. The line adds what the simulator's pseudo-terminal
// adds: the answer delay, answers split in two writes, answers that go out in
// the order of their requests (a late one holds back those after it) and
// answers dropped when the port closes.
//
// Faults: for good (config.fault, as boxsim's --box fault=...), for the next
// answers (Spoil), or drawn request by request from a seeded FaultPlan that
// also delays answers and pulls the cable for a while.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "tests/support/FakeSerial.h"
#include "tools/boxsim/BoxModel.h"

// What a fault plan can do to one request.
enum class WireFault { None, Silent, WrongEcho, NoEnd, Resync, Split, Delay, HangUp };

// Seeded faults: each request draws one with the given chance, spread evenly
// over the kinds.
struct FaultPlan {
    explicit FaultPlan(uint32_t seed, double chance = 0.1,
                       std::vector<WireFault> kinds = {WireFault::Silent, WireFault::WrongEcho,
                                                       WireFault::NoEnd, WireFault::Resync, WireFault::Split,
                                                       WireFault::Delay, WireFault::HangUp})
        : rng(seed), chance(chance), kinds(std::move(kinds))
    {}
    WireFault Draw()
    {
        if (kinds.empty() || std::uniform_real_distribution<double>(0, 1)(rng) >= chance)
            return WireFault::None;
        const WireFault f = kinds[std::uniform_int_distribution<size_t>(0, kinds.size() - 1)(rng)];
        ++injected;
        return f;
    }
    uint64_t Between(uint64_t lo, uint64_t hi)
    {
        return std::uniform_int_distribution<uint64_t>(lo, hi)(rng);
    }

    std::mt19937 rng;
    double chance;
    std::vector<WireFault> kinds;
    uint64_t injected = 0;
};

class FakeBox {
public:
    // Set up, then Attach; or attach at once with a firmware version and ID.
    FakeBox() = default;
    explicit FakeBox(FakeLine& line, uint8_t firmwareVersion = 30, uint8_t boxId = 1)
    {
        config.firmware = firmwareVersion;
        config.id = boxId;
        Attach(line, 1);
    }
    FakeBox(const FakeBox&) = delete;
    FakeBox& operator=(const FakeBox&) = delete;

    // Makes the box answer on line, each answer delayMs after its request.
    void Attach(FakeLine& line, uint64_t delayMs = 2)
    {
        model_.emplace(config);
        delayMs_ = delayMs;
        line.onWrite = [this](FakeLine& l, const Bytes& w) { Take(l, w); };
    }

    // Before Attach: power-on record, firmware, ID, a fault for good.
    BoxConfig config;
    // The box stops answering (it still takes and carries out requests).
    bool answering = true;
    // Queries are answered, commands are not.
    bool answerCommands = true;
    // Faults drawn request by request, when set.
    FaultPlan* plan = nullptr;

    // The record the box keeps; a test may change it between requests.
    BoxPacket& Record() { return model_->Record(); }
    uint8_t Id() const { return model_->Id(); }
    // What the box answers to the query right now.
    BoxPacket QueryAnswerNow() const { return model_->QueryAnswer(); }
    bool PatternOn() const { return model_->PatternOn(); }
    bool RgbwOn() const { return model_->RgbwOn(); }
    // The answers to the next requests are spoiled, one fault each.
    void Spoil(std::vector<BoxFault> faults) { spoils_.insert(spoils_.end(), faults.begin(), faults.end()); }
    // The answers to the next requests come this many ms later than usual,
    // one delay each.
    void Late(std::vector<uint64_t> extraMs) { lates_.insert(lates_.end(), extraMs.begin(), extraMs.end()); }

    // What the box took, in order.
    std::vector<BoxEvent> events;
    std::vector<Bytes> requests;  // the 16-byte requests
    int queries = 0;
    // (code, value) of every 16-byte request.
    std::vector<std::pair<int, int>> Codes() const
    {
        std::vector<std::pair<int, int>> codes;
        for (const Bytes& r : requests)
            codes.emplace_back(r[0], r[3]);
        return codes;
    }

private:
    void Take(FakeLine& line, const Bytes& written)
    {
        WireFault wire = plan ? plan->Draw() : WireFault::None;
        const int64_t nowMs = int64_t(line.clock.NowMs());
        // A fault of the answer's bytes is the model's to make, so that the
        // simulator's rules (the query after a resync is answered) hold.
        BoxFault spoil = BoxFault::None;
        if (!spoils_.empty()) {
            spoil = spoils_.front();
            spoils_.pop_front();
        }
        uint64_t late = 0;
        if (!lates_.empty()) {
            late = lates_.front();
            lates_.pop_front();
        }
        switch (wire) {
            case WireFault::Silent:
                spoil = BoxFault::NoAnswer;
                break;
            case WireFault::WrongEcho:
                spoil = BoxFault::WrongEcho;
                break;
            case WireFault::NoEnd:
                spoil = BoxFault::NoEnd;
                break;
            case WireFault::Resync:
                spoil = BoxFault::Resync;
                break;
            default:
                break;
        }
        if (spoil != BoxFault::None)
            model_->SpoilNextAnswer(spoil);
        for (BoxEvent& event : model_->Receive(written, nowMs)) {
            if (event.kind == BoxEvent::Kind::Request) {
                if (event.query)
                    ++queries;
                else
                    requests.emplace_back(event.received.begin(), event.received.end());
            }
            const bool answer = event.answered && answering && (event.query || answerCommands);
            if (answer)
                Deliver(line, event, wire, late);
            events.push_back(std::move(event));
        }
        if (wire == WireFault::HangUp && plan)
            line.HangUpFor(plan->Between(0, 3), plan->Between(1, 3000));
    }

    void Deliver(FakeLine& line, const BoxEvent& event, WireFault wire, uint64_t late)
    {
        const Bytes answer(event.answer.bytes.begin(), event.answer.bytes.end());
        uint64_t delay = delayMs_ + uint64_t(model_->Config().delayMs) + late;
        if (wire == WireFault::Delay && plan)
            delay += plan->Between(1, 25000);  // now and then beyond the 20 s answer wait
        // A box answers its requests one after the other: an answer never
        // overtakes the one before it, however late that one is.
        uint64_t at = std::max<uint64_t>(line.clock.Ticks() + delay * 1000000ull, lastAnswerNs_);
        if (wire == WireFault::Split || event.fault == BoxFault::Split) {
            line.ArriveAt(at, Bytes(answer.begin(), answer.begin() + 10));
            at += uint64_t(model_->Config().splitGapMs) * 1000000ull;
            line.ArriveAt(at, Bytes(answer.begin() + 10, answer.end()));
        } else {
            line.ArriveAt(at, answer);
        }
        lastAnswerNs_ = at;
    }

    std::optional<BoxModel> model_;
    uint64_t delayMs_ = 2;
    uint64_t lastAnswerNs_ = 0;  // when the last answer arrives
    std::deque<BoxFault> spoils_;
    std::deque<uint64_t> lates_;
};

// Settings word bytes 4..7 for a mode, clock sync and frame rate.
inline void SetSettings(BoxPacket& record, uint32_t clockSync, bool clone, uint32_t layout, bool rate120)
{
    const uint32_t word = clockSync | (clone ? 1u << 5 : 0) | (layout << 6) | (rate120 ? 1u << 15 : 0);
    for (int i = 0; i < 4; ++i)
        record[size_t(4 + i)] = uint8_t(word >> (8 * i));
}
