// A long working day in minutes: the control centre on the headless host in
// virtual time, driven through its controls and hot keys, against three fake
// boxes whose answers a seeded plan spoils now and then (silent, wrong echo,
// missing end marker, resync, split, late, cable pulled and put back).
//
// After every operation:
//  - the requests on the wire are the operation's sequence, or the part of it
//    up to the step that failed (hot keys and ESC go on past a box that fails,
//    so theirs may miss a box), and no byte of a request differs from what
//    the sequence sends ("wrong bytes");
//  - a message shows exactly when a step failed, and it is that step's fixed
//    message;
//  - the records are the box's after a success, and untouched after a failure.
//
// ZENTILE_SOAK_OPERATIONS (default 300) and ZENTILE_SOAK_SEED (default 21)
// set the run; scripts/soak runs 10,000 operations, scripts/soak --long
// 100,000 for each of three seeds. The run prints its seed first, the first
// violation with its operation number when one happens, resident memory,
// descriptors and threads every ZENTILE_SOAK_REPORT_EVERY operations (default
// 10,000), and at the end the figures: operations, faults injected, wrong
// bytes, open descriptors, threads and resident memory at the start and the
// end. Each operation is forgotten once checked, so resident memory measures
// the program: from operation 10,000 on it must grow by less than 1 MB.
#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "DeviceWindowTestSupport.h"

using namespace devtest;

namespace {

constexpr int32_t kSyncCheckX = 814, kSyncCheckY = 121;
constexpr int kBoxes = 3;
constexpr int kComs[kBoxes] = {2, 4, 6};
constexpr int kQueryCode = 0xFF;
constexpr size_t kNoMessage = SIZE_MAX;

uint64_t EnvNumber(const char* name, uint64_t fallback)
{
    const char* v = std::getenv(name);
    return v && *v ? std::strtoull(v, nullptr, 10) : fallback;
}

int OpenDescriptors()
{
    int n = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (readdir(d))
            ++n;
        closedir(d);
    }
    return n - 3;  // ".", ".." and the listing's own descriptor
}

long StatusField(const char* field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0)
            return std::strtol(line.c_str() + std::strlen(field), nullptr, 10);
    return -1;
}

// One request of a sequence: where it goes, its code (0xFF the query) and
// value, and the message its failure shows.
struct Step {
    int com = 0;
    int code = kQueryCode;
    int value = -1;
    size_t message = kNoMessage;
};

// One request as it reached a box.
struct Sent {
    int com = 0;
    Bytes bytes;
    bool resyncAnswered = false;  // the box answered it with a resync
};

enum class Op {
    Reconnect,
    Select,
    ApplyOne,
    ApplyEvery,
    PatternSwitch,
    RgbwSwitch,
    PatternKey,
    RgbwKey,
    Escape,
    HardwareReset,
    SoftwareReset
};

const char* OpName(Op op)
{
    static const char* names[] = {
        "reconnect",   "select",        "apply", "apply to every box", "pattern switch", "RGBW switch",
        "hot key 1-6", "hot key F1-F6", "ESC",   "hardware reset",     "software reset"};
    return names[int(op)];
}

class Soak : public DeviceWindowTest {
protected:
    void SetUp() override
    {
        DeviceWindowTest::SetUp();
        Start();
        for (int i = 0; i < kBoxes; ++i) {
            FakeBox& box = boxes_[i];
            box.config.firmware = uint8_t(30 + i);
            box.config.id = uint8_t(i + 1);
            auto line = ports_.Add(kComs[i]);
            box.Attach(*line);
            box.plan = &plan_;
            auto answer = line->onWrite;
            const int com = kComs[i];
            line->onWrite = [this, answer, com, &box](FakeLine& l, const Bytes& w) {
                const size_t before = box.events.size();
                answer(l, w);
                bool resync = false;
                for (size_t k = before; k < box.events.size(); ++k)
                    resync = resync || box.events[k].fault == BoxFault::Resync;
                wire_.push_back({com, w, resync});
            };
        }
    }

    FakeBox& BoxOn(int com)
    {
        for (int i = 0; i < kBoxes; ++i)
            if (kComs[i] == com)
                return boxes_[i];
        ADD_FAILURE() << "no box on COM" << com;
        return boxes_[0];
    }
    const BoxEntry& Entry(int slot) { return Main().Devices().entries[size_t(slot)]; }
    bool Open(int slot) { return Entry(slot).link.IsOpen() && !Entry(slot).link.PortFailed(); }

    // The wire since the operation began, matched against its sequence: the
    // number of steps that reached the boxes in order. A query that follows
    // a resync answer is the protocol's own and is passed over. Every other
    // request off the sequence is a violation; bytes that differ from the
    // sequence's are counted.
    size_t Match(const std::vector<Step>& plan, const BoxPacket& payload, bool mayMissSteps)
    {
        size_t j = 0;
        std::map<int, bool> lastWasResync;
        for (const Sent& s : wire_) {
            const bool query = s.bytes.size() == 1 && s.bytes[0] == kQueryCode;
            const bool followUp = query && lastWasResync[s.com];
            lastWasResync[s.com] = s.resyncAnswered;
            if (followUp)
                continue;
            size_t k = j;
            while (mayMissSteps && k < plan.size() && !Matches(plan[k], s))
                ++k;
            if (k < plan.size() && Matches(plan[k], s)) {
                CountWrongBytes(plan[k], s, payload);
                j = k + 1;
                continue;
            }
            ADD_FAILURE() << "request off the sequence: COM" << s.com << " code " << int(s.bytes[0]) << " ("
                          << s.bytes.size() << " bytes) after step " << j << " of " << plan.size();
            ++violations_;
        }
        return j;
    }
    static bool Matches(const Step& step, const Sent& s)
    {
        if (s.com != step.com || s.bytes.empty())
            return false;
        if (step.code == kQueryCode)
            return s.bytes.size() == 1 && s.bytes[0] == kQueryCode;
        return s.bytes.size() == 16 && s.bytes[0] == step.code;
    }
    void CountWrongBytes(const Step& step, const Sent& s, const BoxPacket& payload)
    {
        if (step.code == kQueryCode)
            return;
        BoxPacket expected = payload;
        expected[0] = uint8_t(step.code);
        expected[1] = 0x54;
        expected[2] = 0x44;
        expected[3] = uint8_t(step.value);
        for (size_t i = 0; i < 16; ++i)
            wrongBytes_ += s.bytes[i] != expected[i];
    }

    // A new message since the operation began, or kNoMessage.
    size_t NewMessage(size_t before)
    {
        const auto& boxes = host_.MessageBoxes();
        EXPECT_LE(boxes.size(), before + 1) << "one message at most";
        if (boxes.size() == before)
            return kNoMessage;
        for (size_t i = 0; i < 14; ++i)
            if (boxes.back().text == Error(i))
                return i;
        ADD_FAILURE() << "a message that is none of the fixed ones";
        return kNoMessage - 1;
    }

    // A sequence that stops at its first failure: every step reached the
    // boxes and no message shows, or the message is the failed step's (the
    // last request that went out, or the next one when its write failed).
    // Returns whether it succeeded.
    bool CheckSequence(const std::vector<Step>& plan, const BoxPacket& payload, size_t messagesBefore)
    {
        const size_t reached = Match(plan, payload, false);
        const size_t message = NewMessage(messagesBefore);
        if (message == kNoMessage) {
            // A last step without a message of its own (the closing query of
            // an apply to every box) may fail quietly.
            const bool whole =
                reached == plan.size() || (reached + 1 == plan.size() && plan.back().message == kNoMessage);
            EXPECT_TRUE(whole) << "a step failed without its message: " << reached << " of " << plan.size();
            violations_ += !whole;
            return whole;
        }
        const bool lastSent = reached > 0 && plan[reached - 1].message == message;
        const bool nextUnsent = reached < plan.size() && plan[reached].message == message;
        EXPECT_TRUE(lastSent || nextUnsent)
            << "message " << message << " after " << reached << " of " << plan.size() << " steps";
        violations_ += !(lastSent || nextUnsent);
        return false;
    }

    void ExpectRecords(const BoxPacket& expected, const char* what)
    {
        EXPECT_EQ(Main().ConfirmedRecord(), expected) << what;
        EXPECT_EQ(Main().WorkingRecord(), expected) << what;
        violations_ += Main().ConfirmedRecord() != expected || Main().WorkingRecord() != expected;
    }

    BoxPacket Answer(int slot) { return BoxOn(Entry(slot).comNumber).QueryAnswerNow(); }

    // Each operation is checked as it ends; what the boxes, the lines and the
    // host recorded of it is dropped then, so a long run holds only the
    // program's own memory.
    void Forget()
    {
        for (FakeBox& box : boxes_) {
            box.events.clear();
            box.requests.clear();
        }
        ClearWrites();
        ports_.openAttempts.clear();
        host_.ForgetMessageBoxes();
        wire_.clear();
    }

    void RunOne(Op op);

    static uint32_t Seed() { return uint32_t(EnvNumber("ZENTILE_SOAK_SEED", 21)); }
    static constexpr uint64_t kNone = UINT64_MAX;
    // Resident memory is measured flat from this operation on.
    static constexpr uint64_t kFlatFrom = 10000;

    FaultPlan plan_{Seed(), 0.06};
    uint64_t firstViolation_ = kNone;
    FakeBox boxes_[kBoxes];
    std::vector<Sent> wire_;
    uint64_t wrongBytes_ = 0;
    uint64_t violations_ = 0;
    std::map<std::string, uint64_t> counts_;
    bool patternRgbw_ = false;  // which switch holds the pattern on
};

void Soak::RunOne(Op op)
{
    wire_.clear();
    ++counts_[OpName(op)];
    const size_t before = host_.MessageBoxes().size();
    const BoxPacket confirmedBefore = Main().ConfirmedRecord();
    const BoxPacket payload = Main().WorkingRecord();
    const int count = Main().Devices().count;
    const int selected = Main().Devices().selectedDevice;
    const int current = Main().Devices().CurrentSlot();
    auto id = [&](int slot) { return int(Entry(slot).boxId); };
    auto com = [&](int slot) { return int(Entry(slot).comNumber); };
    auto unchanged = [&](const char* what) {
        EXPECT_EQ(Main().ConfirmedRecord(), confirmedBefore) << what << ": a failure leaves the records";
        violations_ += Main().ConfirmedRecord() != confirmedBefore;
    };
    // Hot keys and ESC: every request reached is the sequence's, no message,
    // and the records are the selected box's when its query succeeded.
    auto quietly = [&](const std::vector<Step>& steps) {
        Match(steps, payload, true);
        EXPECT_EQ(NewMessage(before), kNoMessage);
        const bool read = Main().ConfirmedRecord() == Answer(selected);
        EXPECT_TRUE(read || Main().ConfirmedRecord() == confirmedBefore);
        violations_ += !(read || Main().ConfirmedRecord() == confirmedBefore);
    };
    std::mt19937& rng = plan_.rng;

    switch (op) {
        case Op::Reconnect: {
            if (Main().Gate().Connected()) {
                ConnectBySwitch();
                EXPECT_TRUE(wire_.empty()) << "switching off sends nothing";
            }
            clock_.AdvanceMs(500);  // the user's pause, in which a pulled cable may come back
            ConnectBySwitch();
            for (const Sent& s : wire_) {
                EXPECT_EQ(s.bytes, Bytes{0xFF}) << "connecting only queries";
                violations_ += s.bytes != Bytes{0xFF};
            }
            const size_t message = NewMessage(before);
            if (Main().Gate().Connected()) {
                EXPECT_EQ(message, kNoMessage);
                ExpectRecords(Answer(0), "connect");
            } else {
                EXPECT_EQ(message, ErrorText::kSerialInitFail);
                violations_ += message != ErrorText::kSerialInitFail;
            }
            break;
        }
        case Op::Select: {
            // Another box than the selected one (a click on the selected
            // radio button changes nothing).
            if (count < 2)
                break;
            const int n = (selected + 1 + int(rng() % unsigned(count - 1))) % count;
            Click(kDeviceRadioX, DeviceRadioY(n));
            if (CheckSequence({{com(n), kQueryCode, -1, ErrorText::kSwitchDeviceFail}}, payload, before))
                ExpectRecords(Answer(n), "select");
            else
                unchanged("select");
            break;
        }
        case Op::ApplyOne: {
            if (rng() % 2)
                Click(kDisplayModeX, RadioRowY(int(rng() % 4)));
            if (rng() % 4 == 0)
                Click(kDeviceIdX, RadioRowY(int(rng() % 6)));
            // What the apply will send: the panel's selections in the working record.
            Main().PackPanel();
            const BoxPacket working = Main().WorkingRecord();
            const BoxPacket confirmed = Main().ConfirmedRecord();
            std::vector<Step> steps;
            int value = id(current);
            if (!SettingsEqual(confirmed, working))
                steps.push_back({com(current), 0, value, ErrorText::kApplySettingsNotConfirmed});
            if (working[Record::kBoxId] != confirmed[Record::kBoxId]) {
                value = working[Record::kBoxId];
                steps.push_back({com(current), 8, value, ErrorText::kApplySetIdNotConfirmed});
            }
            steps.push_back({com(current), 100, value, ErrorText::kApplyEndNotConfirmed});
            steps.push_back({com(current), kQueryCode, -1, ErrorText::kApplyReadBack});
            ClickAndRun(kApplyX, kButtonY);
            if (CheckSequence(steps, working, before))
                ExpectRecords(Answer(current), "apply");
            else
                unchanged("apply");
            break;
        }
        case Op::ApplyEvery: {
            Click(kSyncCheckX, kSyncCheckY);
            Main().PackPanel();
            const BoxPacket working = Main().WorkingRecord();
            std::vector<Step> steps;
            int last = selected;
            for (int i = 0; i < count; ++i) {
                if (!Entry(i).link.IsOpen())
                    continue;
                steps.push_back({com(i), 0, id(i), ErrorText::kApplySettingsNotConfirmed});
                steps.push_back({com(i), 100, id(i), ErrorText::kApplyEndNotConfirmed});
                steps.push_back({com(i), kQueryCode, -1, ErrorText::kApplyReadBack});
                last = i;
            }
            steps.push_back({com(selected), kQueryCode, -1, kNoMessage});
            ClickAndRun(kApplyX, kButtonY);
            Click(kSyncCheckX, kSyncCheckY);
            if (CheckSequence(steps, working, before)) {
                const bool selectedRead = Main().ConfirmedRecord() == Answer(selected);
                EXPECT_TRUE(selectedRead || Main().ConfirmedRecord() == Answer(last));
                violations_ += !(selectedRead || Main().ConfirmedRecord() == Answer(last));
            } else {
                unchanged("apply to every box");
            }
            break;
        }
        case Op::PatternSwitch:
        case Op::RgbwSwitch: {
            const bool rgbw = op == Op::RgbwSwitch;
            const bool on = !Main().Gate().PatternActive();
            // A pulled cable while a pattern is on would lock the window for
            // good (the switch that ends it is the only control left), as on
            // a real desk: the plan leaves the cable in while a pattern is in play.
            const std::vector<WireFault> kinds = plan_.kinds;
            std::erase(plan_.kinds, WireFault::HangUp);
            const int code = !on    ? BoxProtocol::kPatternOff
                             : rgbw ? BoxProtocol::kRgbwOn
                                    : BoxProtocol::kPatternOn;
            const size_t failure = on ? ErrorText::kPatternOnFail : ErrorText::kPatternOffFail;
            Click(rgbw ? kRgbwSwitchX : kPatternSwitchX, kPatternSwitchY);
            plan_.kinds = kinds;
            const bool ok = CheckSequence({{com(current), code, id(current), failure}}, payload, before);
            EXPECT_EQ(Main().Gate().PatternActive(), ok == on);
            violations_ += Main().Gate().PatternActive() != (ok == on);
            unchanged("pattern");
            patternRgbw_ = rgbw;
            break;
        }
        case Op::PatternKey:
        case Op::RgbwKey: {
            const bool rgbw = op == Op::RgbwKey;
            const int n = int(rng() % 6);
            std::vector<Step> steps;
            if (n < count) {
                if (Entry(n).link.IsOpen())
                    steps.push_back({com(n), rgbw ? BoxProtocol::kRgbwOn : BoxProtocol::kPatternOn, id(n)});
                if (Entry(selected).link.IsOpen())
                    steps.push_back({com(selected), kQueryCode, -1});
            }
            Post(rgbw ? MainMsg::kRgbwHotKey : MainMsg::kPatternHotKey, WParam((rgbw ? 0x70 : 0x31) + n));
            quietly(steps);
            break;
        }
        case Op::Escape: {
            std::vector<Step> steps;
            for (int i = 0; i < count; ++i)
                if (Entry(i).link.IsOpen())
                    steps.push_back({com(i), BoxProtocol::kPatternOff, id(i)});
            if (Entry(selected).link.IsOpen())
                steps.push_back({com(selected), kQueryCode, -1});
            Post(MainMsg::kEscapeHotKey, 0);
            quietly(steps);
            break;
        }
        case Op::HardwareReset:
        case Op::SoftwareReset: {
            const bool hard = op == Op::HardwareReset;
            const std::vector<Step> steps = {
                {com(current), hard ? BoxProtocol::kHardwareReset : BoxProtocol::kSoftwareReset, id(current),
                 hard ? ErrorText::kHardwareResetNotConfirmed : ErrorText::kSoftwareResetNotConfirmed},
                {com(current), kQueryCode, -1,
                 hard ? ErrorText::kHardwareResetReadBack : ErrorText::kSoftwareResetReadBack}};
            ClickAndRun(hard ? kHwResetX : kSwResetX, kButtonY);
            if (CheckSequence(steps, payload, before))
                ExpectRecords(Answer(current), "reset");
            else
                unchanged("reset");
            break;
        }
    }
}

TEST_F(Soak, ThousandsOfOperationsAgainstFaultyBoxesKeepWireMessagesAndRecordsRight)
{
    const uint64_t operations = EnvNumber("ZENTILE_SOAK_OPERATIONS", 300);
    const uint32_t seed = Seed();
    const uint64_t reportEvery = std::max<uint64_t>(1, EnvNumber("ZENTILE_SOAK_REPORT_EVERY", 10000));
    std::printf(
        "soak: seed %llu, %llu operations (replay: ZENTILE_SOAK_SEED=%llu ZENTILE_SOAK_OPERATIONS=%llu)\n",
        static_cast<unsigned long long>(seed), static_cast<unsigned long long>(operations),
        static_cast<unsigned long long>(seed), static_cast<unsigned long long>(operations));
    long rssAtFlatFrom = -1;
    const int fdsStart = OpenDescriptors();
    const long threadsStart = StatusField("Threads:");
    const long rssStart = StatusField("VmRSS:");

    const std::pair<Op, int> weights[] = {{Op::Reconnect, 3},     {Op::Select, 8},        {Op::ApplyOne, 20},
                                          {Op::ApplyEvery, 8},    {Op::PatternSwitch, 6}, {Op::RgbwSwitch, 6},
                                          {Op::PatternKey, 10},   {Op::RgbwKey, 8},       {Op::Escape, 8},
                                          {Op::HardwareReset, 6}, {Op::SoftwareReset, 6}};
    int total = 0;
    for (const auto& w : weights)
        total += w.second;

    for (uint64_t i = 0; i < operations && !HasFatalFailure(); ++i) {
        Op op = Op::Reconnect;
        if (Main().Gate().PatternActive()) {
            op = patternRgbw_ ? Op::RgbwSwitch : Op::PatternSwitch;  // the only control left
        } else if (Main().Gate().Connected()) {
            int pick = int(plan_.rng() % unsigned(total));
            for (const auto& w : weights) {
                if (pick < w.second) {
                    op = w.first;
                    break;
                }
                pick -= w.second;
            }
            const bool pattern = op == Op::PatternSwitch || op == Op::RgbwSwitch;
            if (pattern && !Open(Main().Devices().CurrentSlot()))
                op = Op::Reconnect;
        }
        SCOPED_TRACE(testing::Message() << "operation " << i << ": " << OpName(op));
        const uint64_t violationsBefore = violations_ + wrongBytes_;
        RunOne(op);
        if (violations_ + wrongBytes_ > violationsBefore && firstViolation_ == kNone) {
            firstViolation_ = i;
            std::printf("soak: first violation: seed %llu, operation %llu (%s)\n",
                        static_cast<unsigned long long>(seed), static_cast<unsigned long long>(i),
                        OpName(op));
        }
        Forget();
        const uint64_t done = i + 1;
        if (done == kFlatFrom)
            rssAtFlatFrom = StatusField("VmRSS:");
        if (done % reportEvery == 0) {
            std::printf("soak: operation %llu: resident memory %ld kB, open descriptors %d, threads %ld\n",
                        static_cast<unsigned long long>(done), StatusField("VmRSS:"), OpenDescriptors(),
                        StatusField("Threads:"));
            std::fflush(stdout);
        }
    }
    RunToIdle();

    const int fdsEnd = OpenDescriptors();
    const long threadsEnd = StatusField("Threads:");
    const long rssEnd = StatusField("VmRSS:");
    std::printf(
        "soak: %llu operations, %llu faults injected, %llu wrong bytes, %llu violations, "
        "%llu s of virtual time\n",
        static_cast<unsigned long long>(operations), static_cast<unsigned long long>(plan_.injected),
        static_cast<unsigned long long>(wrongBytes_), static_cast<unsigned long long>(violations_),
        static_cast<unsigned long long>(clock_.NowMs() / 1000));
    std::printf("soak: open descriptors %d -> %d, threads %ld -> %ld, resident memory %ld kB -> %ld kB\n",
                fdsStart, fdsEnd, threadsStart, threadsEnd, rssStart, rssEnd);
    std::printf("soak: operations by kind:");
    for (const auto& [name, n] : counts_)
        std::printf(" %s %llu,", name.c_str(), static_cast<unsigned long long>(n));
    std::printf("\n");
    EXPECT_EQ(wrongBytes_, 0u);
    EXPECT_EQ(violations_, 0u);
    // Faults fall on 6 % of the requests and most operations send two or more:
    // any seed meets far more than one per twenty operations.
    EXPECT_GT(plan_.injected, operations / 20);
    EXPECT_EQ(fdsEnd, fdsStart);
    EXPECT_EQ(threadsEnd, threadsStart);
    // Once the caches are warm, a long run keeps its footprint: whatever grows
    // per operation shows up as resident memory long before a working week.
    if (rssAtFlatFrom >= 0 && operations >= 2 * kFlatFrom) {
        std::printf("soak: resident memory from operation %llu to %llu: %+ld kB\n",
                    static_cast<unsigned long long>(kFlatFrom), static_cast<unsigned long long>(operations),
                    rssEnd - rssAtFlatFrom);
        EXPECT_LT(rssEnd - rssAtFlatFrom, 1024) << "resident memory grows";
    }
}

}  // namespace
