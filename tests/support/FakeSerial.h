#pragma once
// Scripted serial ports that live in virtual time: bytes "arrive" at chosen
// moments, and a responder can answer what the program writes.
#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "backends/headless/VirtualClock.h"
#include "device/SettingsRecord.h"
#include "platform/SerialDevice.h"

using Bytes = std::vector<uint8_t>;

struct FakeLine {
    explicit FakeLine(VirtualClock& c) : clock(c) {}
    VirtualClock& clock;
    std::deque<uint8_t> rx;
    std::vector<std::pair<uint64_t, Bytes>> arrivals;  // (time in ns, bytes)
    std::vector<Bytes> writes;                         // every write, in order
    std::function<void(FakeLine&, const Bytes&)> onWrite;
    bool failWrites = false;  // every write fails with an I/O error
    bool failReads = false;   // every count of waiting bytes fails with an I/O error
    bool failLine = false;
    bool open = false;
    int waitCalls = 0;
    uint64_t waitStepMs = 0;           // when set, a wait always takes this long
    long acceptBytes = -1;             // when >= 0, a write takes at most this many bytes
    uint64_t hangUpAtNs = UINT64_MAX;  // from then on the port reports a failure
    uint64_t returnAtNs = UINT64_MAX;  // ... until then (the cable plugged in again)

    // The port hangs up delayMs from now (cable pulled).
    void HangUpIn(uint64_t delayMs) { hangUpAtNs = clock.Ticks() + delayMs * 1000000ull; }
    // The port hangs up delayMs from now and is back forMs later; a port
    // opened before stays failed, as a real one does.
    void HangUpFor(uint64_t delayMs, uint64_t forMs)
    {
        HangUpIn(delayMs);
        returnAtNs = hangUpAtNs + forMs * 1000000ull;
    }
    bool HungUp() const { return clock.Ticks() >= hangUpAtNs && clock.Ticks() < returnAtNs; }

    // Bytes that arrive delayMs from now, or at a time on the clock (ns).
    void ArriveIn(uint64_t delayMs, const Bytes& bytes)
    {
        arrivals.emplace_back(clock.Ticks() + delayMs * 1000000ull, bytes);
    }
    void ArriveAt(uint64_t atNs, const Bytes& bytes) { arrivals.emplace_back(atNs, bytes); }
    void Pump()
    {
        std::stable_sort(arrivals.begin(), arrivals.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        while (!arrivals.empty() && arrivals.front().first <= clock.Ticks()) {
            rx.insert(rx.end(), arrivals.front().second.begin(), arrivals.front().second.end());
            arrivals.erase(arrivals.begin());
        }
    }
    std::vector<uint8_t> AllWritten() const
    {
        Bytes all;
        for (const Bytes& w : writes)
            all.insert(all.end(), w.begin(), w.end());
        return all;
    }
};

class FakeSerialDevice : public SerialDevice {
public:
    explicit FakeSerialDevice(std::shared_ptr<FakeLine> line) : line_(std::move(line)) { line_->open = true; }
    // Answers nobody can read any more are dropped with the port, as the
    // simulator drops them when its last client closes.
    ~FakeSerialDevice() override
    {
        line_->open = false;
        line_->rx.clear();
        line_->arrivals.clear();
    }
    bool SetLine(uint32_t baud, int bits) override { return !line_->failLine && baud == 460800 && bits == 8; }
    bool SetQueues(uint32_t, uint32_t) override { return true; }
    SerialOutcome Write(const uint8_t* data, size_t count, uint32_t, size_t& written) override
    {
        written = 0;
        if (line_->HungUp())
            return SerialOutcome::HangUp();
        if (line_->failWrites)
            return SerialOutcome::Error(5, "Input/output error");
        const size_t taken = line_->acceptBytes >= 0 ? std::min(count, size_t(line_->acceptBytes)) : count;
        Bytes b(data, data + taken);
        line_->writes.push_back(b);
        if (line_->onWrite)
            line_->onWrite(*line_, b);
        written = taken;
        return taken == count ? SerialOutcome::Success() : SerialOutcome::Timeout();
    }
    SerialOutcome BytesWaiting(size_t& waiting) override
    {
        waiting = 0;
        line_->Pump();
        if (line_->HungUp() && line_->rx.empty())
            return SerialOutcome::HangUp();
        if (line_->failReads)
            return SerialOutcome::Error(5, "Input/output error");
        waiting = line_->rx.size();
        return SerialOutcome::Success();
    }
    SerialOutcome Read(uint8_t* buffer, size_t max, size_t& got) override
    {
        got = 0;
        line_->Pump();
        if (line_->HungUp() && line_->rx.empty())
            return SerialOutcome::HangUp();
        size_t n = std::min(max, line_->rx.size());
        std::copy_n(line_->rx.begin(), n, buffer);
        line_->rx.erase(line_->rx.begin(), line_->rx.begin() + long(n));
        got = n;
        return SerialOutcome::Success();
    }
    SerialOutcome WaitForBytes(uint32_t ms) override
    {
        ++line_->waitCalls;
        line_->Pump();
        if (line_->waitStepMs) {
            line_->clock.AdvanceMs(line_->waitStepMs);
            line_->Pump();
            return line_->rx.empty() ? SerialOutcome::Timeout() : SerialOutcome::Success();
        }
        if (!line_->rx.empty())
            return SerialOutcome::Success();
        const uint64_t limit = line_->clock.Ticks() + uint64_t(ms) * 1000000ull;
        if (line_->HungUp()) {
            line_->clock.AdvanceNs(limit - line_->clock.Ticks());
            return SerialOutcome::HangUp();
        }
        // A wait wakes when bytes arrive or the line hangs up, whichever is first.
        uint64_t next = line_->hangUpAtNs > line_->clock.Ticks() ? std::min(limit, line_->hangUpAtNs) : limit;
        for (const auto& a : line_->arrivals)
            next = std::min(next, std::max(a.first, line_->clock.Ticks()));
        line_->clock.AdvanceNs(next - line_->clock.Ticks());
        line_->Pump();
        if (!line_->rx.empty())
            return SerialOutcome::Success();
        return line_->HungUp() ? SerialOutcome::HangUp() : SerialOutcome::Timeout();
    }

private:
    std::shared_ptr<FakeLine> line_;
};

// COM ports by number; a number without a line does not exist.
class FakePorts : public SerialPortProvider {
public:
    explicit FakePorts(VirtualClock& c) : clock(c) {}
    VirtualClock& clock;
    std::map<int, std::shared_ptr<FakeLine>> lines;
    std::map<int, SerialOpenError::Kind> refusals;  // ports that exist but do not open
    std::vector<int> openAttempts;

    std::shared_ptr<FakeLine> Add(int com)
    {
        auto line = std::make_shared<FakeLine>(clock);
        lines[com] = line;
        return line;
    }
    std::unique_ptr<SerialDevice> OpenPort(int com, SerialOpenError* error) override
    {
        openAttempts.push_back(com);
        if (auto r = refusals.find(com); r != refusals.end()) {
            if (error)
                *error = SerialOpenError{r->second, "/fake/COM" + std::to_string(com), "refused"};
            return nullptr;
        }
        auto it = lines.find(com);
        if (it == lines.end()) {
            if (error)
                *error =
                    SerialOpenError{SerialOpenError::Missing, "/fake/COM" + std::to_string(com), "missing"};
            return nullptr;
        }
        return std::make_unique<FakeSerialDevice>(it->second);
    }
};

// A 16-byte answer: code, then fill, end marker at byte 15.
inline Bytes Answer(uint8_t code, uint8_t firmware = 30, uint8_t id = 1, uint8_t end = 0xAA)
{
    Bytes b(16, 0);
    b[0] = code;
    b[2] = firmware;
    b[3] = id;
    b[11] = 50;
    b[12] = 15;
    b[15] = end;
    return b;
}

// A line that answers like a box: the query with its record, every request
// with its echo, after delayMs.
inline void BehaveLikeBox(FakeLine& line, uint8_t firmware, uint8_t id, uint64_t delayMs = 2)
{
    line.onWrite = [=](FakeLine& l, const Bytes& w) {
        if (w.size() == 1 && w[0] == 0xFF)
            l.ArriveIn(delayMs, Answer(0xFF, firmware, id));
        else if (w.size() == 16)
            l.ArriveIn(delayMs, Answer(w[0], firmware, id));
    };
}

// One request as the box saw it: the code and the value byte; the query is
// {0xFF, -1}.
using Request = std::pair<int, int>;
constexpr Request kQuery{0xFF, -1};

inline std::vector<Request> Requests(const FakeLine& line)
{
    std::vector<Request> out;
    for (const Bytes& w : line.writes) {
        if (w.size() == 1 && w[0] == 0xFF)
            out.push_back(kQuery);
        else if (w.size() == 16)
            out.push_back({w[0], w[3]});
        else
            out.push_back({-2, int(w.size())});
    }
    return out;
}
