/*
 * Makes a change undoable: with --confirm, each box's earlier record is handed to a separate
 * watchdog process before the change is made, and the change stays only if the user answers y or
 * creates the named file in time. The command and the watchdog talk in text lines: "box" lines,
 * then a "watch" line with the time, answered by "watching"; later "start" when the change is
 * made, and "stand-down" when the command no longer needs the watchdog. ConfirmRun::Hold must run
 * before the change and Ask or PutBackAfterFailure after it; the last two both end by standing the
 * watchdog down. When the command puts the boxes back it does so itself. If the command ends
 * without a stand-down, RunConfirmWatchdog waits out the time and writes the earlier records back.
 */
#include "tools/zentilectl/CtlConfirm.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <ostream>

#include "device/BoxSession.h"
#include "device/SettingsRecord.h"

namespace {

// 3600 s is 3,600,000 ms, which fits the uint32_t millisecond values sent to the watchdog.
constexpr uint32_t kMaxSeconds = 3600;
// How long the command waits for the watchdog to say it holds the records,
// and for it to end after standing down.
constexpr uint32_t kWatchdogAnswerMs = 5000;
// The watchdog looks at its input at least this often.
constexpr uint32_t kWatchSliceMs = 1000;
// A --confirm-file is looked for this often.
constexpr uint32_t kFilePollMs = 100;

// The lines between the command and its watchdog.
constexpr const char* kBoxOrder = "box";      // "box <com> <32 hex digits>": a box and its earlier record
constexpr const char* kWatchOrder = "watch";  // "watch <ms>": the time the user has; the list is complete
constexpr const char* kWatchingReply = "watching";     // the watchdog holds the records
constexpr const char* kStartOrder = "start";           // the change is made: the time runs from now
constexpr const char* kStandDownOrder = "stand-down";  // kept, or put back by the command itself

uint64_t NowMs(Clock& clock)
{
    // The divisor is at least 1, so a clock with fewer than 1000 ticks a second does not divide by
    // zero. A clock of 10,000,000 ticks a second gives 10,000 ticks per millisecond.
    const uint64_t perMs = std::max<uint64_t>(1, clock.TicksPerSecond() / 1000);
    return clock.Ticks() / perMs;
}

bool ParseSeconds(const std::string& text, uint32_t& seconds)
{
    // At most four digits, so stoi cannot overflow. "0060" passes as 60, while "0" and "9999" fail
    // the range check.
    if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const int value = std::stoi(text);
    if (value < 1 || value > int(kMaxSeconds))
        return false;
    seconds = uint32_t(value);
    return true;
}

bool ParseRecord(const std::string& hex, BoxPacket& record)
{
    // The text must have exactly two hex digits per record byte, in either case. "1F" becomes 1 *
    // 16 + 15 = 31, and any other character fails the whole record.
    if (hex.size() != 2 * record.bytes.size())
        return false;
    for (size_t i = 0; i < record.bytes.size(); ++i) {
        uint8_t value = 0;
        for (char c : hex.substr(2 * i, 2)) {
            const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                              : (c >= 'a' && c <= 'f')                    ? c - 'a' + 10
                              : (c >= 'A' && c <= 'F')                    ? c - 'A' + 10
                                                                          : -1;
            if (digit < 0)
                return false;
            value = uint8_t(value * 16 + digit);
        }
        record.bytes[i] = value;
    }
    return true;
}

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    const size_t last = text.find_last_not_of(" \t\r");
    // Strips spaces, tabs and CR at both ends, so a line ending in CRLF compares cleanly. A line
    // that is all blanks becomes empty.
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

bool KeepsChange(const std::string& answer)
{
    std::string a = Trimmed(answer);
    std::transform(a.begin(), a.end(), a.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    // Only "y" or "yes" in any letter case, after trimming: " Yes " keeps the change, "yep" does
    // not.
    return a == "y" || a == "yes";
}

// What changed on one box, as show names the fields.
void PrintChange(const CtlContext& ctx, const HeldBox& box, const BoxPacket& now)
{
    const std::vector<ShownSetting> before = ShownSettings(box.earlier);
    const std::vector<ShownSetting> after = ShownSettings(now);
    // The header names the box by its earlier ID. The box ID is compared separately from the shown
    // settings.
    ctx.err << "zentilectl: changed " << ComName(box.com) << " (ID " << int(box.earlier[Record::kBoxId])
            << "):";
    bool any = false;
    if (box.earlier[Record::kBoxId] != now[Record::kBoxId]) {
        ctx.err << "\n  Box ID:      " << int(box.earlier[Record::kBoxId]) << " -> "
                << int(now[Record::kBoxId]);
        any = true;
    }
    // Settings are paired by index. Only those whose shown value differs are printed, and "
    // nothing" is printed when none differ.
    for (size_t i = 0; i < before.size() && i < after.size(); ++i) {
        if (before[i].value != after[i].value) {
            ctx.err << "\n" << before[i].label << before[i].value << " -> " << after[i].value;
            any = true;
        }
    }
    ctx.err << (any ? "\n" : " nothing\n");
}

}  // namespace

void AddConfirmOptions(OptionSet& options)
{
    // Both take a value. ParseConfirmOptions checks how they are combined.
    options.values.insert("--confirm");
    options.values.insert("--confirm-file");
}

bool ParseConfirmOptions(const CtlContext& ctx, const std::string& command, const CommandLine& a,
                         ConfirmOptions& options, int& status)
{
    const std::string* seconds = a.Value("--confirm");
    const std::string* file = a.Value("--confirm-file");
    // Without --confirm, --confirm-file alone is a usage error, and having neither leaves options
    // off.
    if (!seconds) {
        if (file)
            status = UsageError(ctx, command, "--confirm-file goes with --confirm SECONDS");
        return !file;
    }
    if (!ParseSeconds(*seconds, options.seconds)) {
        status = InvalidValue(ctx, command, "--confirm",
                              "'" + *seconds + "' is not a number of seconds from 1 to 3600");
        return false;
    }
    // The dry-run check comes after the seconds are parsed, so a bad number is reported first.
    if (a.Has("--dry-run")) {
        status = UsageError(ctx, command, "--confirm and --dry-run exclude each other");
        return false;
    }
    if (!ctx.confirm) {
        ctx.err << "zentilectl: --confirm: this system cannot keep a watchdog to put the boxes back; "
                   "--confirm is not available here\n";
        status = CtlExit::kUsage;
        return false;
    }
    if (file) {
        std::error_code error;
        // A path that already exists would make Ask keep the change at its first look, so it is
        // refused, and so is an empty path. If the check itself fails, exists returns false and
        // the path counts as absent.
        if (file->empty() || std::filesystem::exists(*file, error)) {
            status = InvalidValue(
                ctx, command, "--confirm-file",
                "'" + *file + "' is there already; name a file that the change's keeper creates");
            return false;
        }
        options.file = *file;
    } else if (!ctx.confirm->InputIsTerminal()) {
        ctx.err << "zentilectl: --confirm: standard input is not a terminal, so nobody can answer; "
                   "give --confirm-file PATH for a scripted rollout\n";
        status = CtlExit::kUsage;
        return false;
    }
    // options.on is set only after every check has passed.
    options.on = true;
    return true;
}

bool ReadSessionBoxes(const CtlContext& ctx, BoxSession& session, std::vector<HeldBox>& boxes)
{
    boxes.clear();
    DeviceList& devices = session.Devices();
    // Boxes are collected in device-list order, skipping closed links, because Ask pairs the held
    // and re-read lists by index.
    for (int i = 0; i < devices.count; ++i) {
        BoxEntry& entry = devices.entries[size_t(i)];
        if (!entry.link.IsOpen())
            continue;
        HeldBox box{entry.comNumber, session.Confirmed()};
        AnswerFailure why = AnswerFailure::None;
        // The selected box's record is already in the session, so only the other boxes are
        // queried. The first failed query is reported and ends the read.
        if (i != devices.selectedDevice && !QueryBox(&entry.link, ctx.clock, box.earlier, &why)) {
            ReportAnswerFailure(ctx, entry.comNumber, why, entry.link.LastFault());
            return false;
        }
        boxes.push_back(box);
    }
    return true;
}

// Each box is opened in its own fresh session on its own port, given its earlier record as the
// working record, and applied. Failures are collected so the other boxes are still tried, and they
// are listed after every success line. The result is true only if every box went back.
bool PutBackBoxes(const CtlContext& ctx, const std::vector<HeldBox>& boxes)
{
    std::vector<std::string> failed;
    for (const HeldBox& box : boxes) {
        const std::string name =
            ComName(box.com) + " (ID " + std::to_string(box.earlier[Record::kBoxId]) + ")";
        BoxSession session(ctx.ports, ctx.clock);
        bool read = false;
        if (!OpenTargetBoxes(ctx, session, BoxTarget{box.com, false}, read)) {
            failed.push_back(name);
            continue;
        }
        session.Working() = box.earlier;
        const SessionResult r = session.Apply();
        if (!r.Ok()) {
            ReportSessionStepFailure(ctx, session, r);
            failed.push_back(name);
            continue;
        }
        ctx.err << "zentilectl: put back " << name << "\n";
    }
    for (const std::string& name : failed)
        ctx.err << "zentilectl: could not put back " << name << "\n";
    return failed.empty();
}

ConfirmRun::ConfirmRun(const CtlContext& ctx, ConfirmOptions options)
    : ctx_(ctx), options_(std::move(options))
{}

ConfirmRun::~ConfirmRun() = default;

// Does nothing and returns true when --confirm is off. Otherwise it starts the watchdog, sends one
// box line per held box and then the watch line (30 s gives "watch 30000"), and waits up to 5 s
// for "watching".
bool ConfirmRun::Hold(std::vector<HeldBox> boxes)
{
    if (!Active())
        return true;
    boxes_ = std::move(boxes);
    std::string why;
    watchdog_ = ctx_.confirm->StartWatchdog(why);
    if (!watchdog_) {
        ctx_.err << "zentilectl: --confirm: cannot start the watchdog: " << why << "; nothing was changed\n";
        return false;
    }
    bool sent = true;
    for (const HeldBox& box : boxes_)
        sent = sent && watchdog_->Send(std::string(kBoxOrder) + " " + std::to_string(box.com) + " " +
                                       BoxProtocol::HexBytes(box.earlier.bytes, ""));
    sent = sent && watchdog_->Send(std::string(kWatchOrder) + " " + std::to_string(options_.seconds * 1000));
    std::string reply;
    if (sent && watchdog_->Receive(kWatchdogAnswerMs, reply) == LineWait::Line && reply == kWatchingReply)
        return true;
    ctx_.err
        << "zentilectl: --confirm: the watchdog did not take the earlier settings; nothing was changed\n";
    // Standing down here keeps the watchdog from putting anything back later, since the change was
    // never made.
    StandDown();
    return false;
}

void ConfirmRun::StandDown()
{
    // Does nothing without a watchdog, so a second call has no effect. The handle is dropped even
    // when the watchdog did not end in time.
    if (!watchdog_)
        return;
    watchdog_->Send(kStandDownOrder);
    if (!watchdog_->Finish(kWatchdogAnswerMs))
        ctx_.err << "zentilectl: the watchdog did not end; it puts nothing back after a stand-down\n";
    watchdog_.reset();
}

int ConfirmRun::PutBackAfterFailure()
{
    if (!Active())
        return CtlExit::kFailure;
    // The command writes the earlier records back itself and then stands the watchdog down, so the
    // watchdog does not repeat the put-back. The status is 1 whether or not every box went back.
    ctx_.err << "zentilectl: the change failed: putting the earlier settings back\n";
    PutBackBoxes(ctx_, boxes_);
    StandDown();
    return CtlExit::kFailure;
}

int ConfirmRun::Ask(const std::vector<HeldBox>& now)
{
    if (!Active())
        return CtlExit::kOk;
    for (size_t i = 0; i < boxes_.size() && i < now.size(); ++i)
        PrintChange(ctx_, boxes_[i], now[i].earlier);
    const uint32_t ms = options_.seconds * 1000;
    // The watchdog starts counting its time from this order, when the change is already on the
    // boxes.
    watchdog_->Send(kStartOrder);

    std::string reason;
    if (!options_.file.empty()) {
        ctx_.err << "Keep these settings? Create " << options_.file << " within " << options_.seconds
                 << " s; without it they are put back." << std::endl;
        // The file is polled every 100 ms, or for whatever time is left if that is shorter, until
        // it exists or the deadline passes.
        const uint64_t deadline = NowMs(ctx_.clock) + ms;
        bool kept = false;
        for (;;) {
            std::error_code error;
            if ((kept = std::filesystem::exists(options_.file, error)))
                break;
            const uint64_t now = NowMs(ctx_.clock);
            if (now >= deadline)
                break;
            ctx_.clock.SleepMs(uint32_t(std::min<uint64_t>(kFilePollMs, deadline - now)));
        }
        if (kept) {
            StandDown();
            ctx_.err << "zentilectl: kept\n";
            return CtlExit::kOk;
        }
        reason = options_.file + " did not appear within " + std::to_string(options_.seconds) + " s";
    } else {
        // Input typed before the question is thrown away, so it cannot answer it. ReadAnswer waits
        // up to the full time.
        ctx_.confirm->DiscardInput();
        ctx_.err << "Keep these settings? Type y and Enter within " << options_.seconds
                 << " s; anything else, or nothing, puts them back." << std::endl;
        std::string answer;
        switch (ctx_.confirm->ReadAnswer(ms, answer)) {
            case LineWait::Line:
                if (KeepsChange(answer)) {
                    StandDown();
                    ctx_.err << "zentilectl: kept\n";
                    return CtlExit::kOk;
                }
                reason = "the answer was '" + Trimmed(answer) + "'";
                break;
            case LineWait::End:
                reason = "end of input";
                break;
            case LineWait::TimedOut:
                reason = "no answer within " + std::to_string(options_.seconds) + " s";
                break;
        }
    }
    ctx_.err << "zentilectl: not kept (" << reason << "): putting the earlier settings back\n";
    // The watchdog is still running during the put-back and waits for the command. The status is 4
    // when every box went back and 1 otherwise.
    const bool all = PutBackBoxes(ctx_, boxes_);
    StandDown();
    return all ? CtlExit::kPutBack : CtlExit::kFailure;
}

int RunConfirmWatchdog(const CtlContext& ctx)
{
    ConfirmSystem& system = *ctx.confirm;
    // The first phase reads box lines until the watch line; each line must come within 5 s. A
    // malformed line gives status 2, and no line at all gives status 1.
    system.BecomeWatchdog();
    std::vector<HeldBox> boxes;
    uint32_t ms = 0;
    for (;;) {
        std::string line;
        if (system.ReadOrder(kWatchdogAnswerMs, line) != LineWait::Line)
            return CtlExit::kFailure;  // nothing to hold: the command never finished its list
        // The order is the text before the first space. "box 3 <hex>" splits into the order "box"
        // and the rest "3 <hex>", and the rest is split again into port and record.
        const size_t space = line.find(' ');
        const std::string order = line.substr(0, space);
        const std::string rest = space == std::string::npos ? std::string() : line.substr(space + 1);
        if (order == kWatchOrder) {
            // At most eight digits, so the value fits uint32_t: 99,999,999 ms at most.
            if (rest.empty() || rest.size() > 8 || rest.find_first_not_of("0123456789") != std::string::npos)
                return CtlExit::kUsage;
            ms = uint32_t(std::stoul(rest));
            break;
        }
        HeldBox box;
        const size_t gap = rest.find(' ');
        if (order != kBoxOrder || gap == std::string::npos || !ParseComNumber(rest.substr(0, gap), box.com) ||
            !ParseRecord(rest.substr(gap + 1), box.earlier))
            return CtlExit::kUsage;
        boxes.push_back(box);
    }
    // Confirms to Hold that the list is complete and every record was taken.
    system.Reply(kWatchingReply);

    bool started = false;
    uint64_t deadline = 0;
    for (;;) {
        std::string line;
        // Reads in 1 s slices until the input ends. A stand-down exits without touching the boxes,
        // and only the first start sets the deadline; timeouts just read again.
        const LineWait got = system.ReadOrder(kWatchSliceMs, line);
        if (got == LineWait::End)
            break;
        if (got == LineWait::Line && line == kStandDownOrder)
            return CtlExit::kOk;
        if (got == LineWait::Line && line == kStartOrder && !started) {
            started = true;
            deadline = NowMs(ctx.clock) + ms;
        }
        // Past the deadline with the command still there: it puts the boxes
        // back itself and holds their ports; the watchdog waits for it.
    }

    // The command is gone without an answer: the boxes go back when the time
    // it gave is up (counted from now when it ended before the change was
    // made).
    if (!started)
        deadline = NowMs(ctx.clock) + ms;
    // Sleeps in slices of up to 1 s until the deadline. Started at 10,000 ms with 30,000 ms given
    // and the command gone at 15,000 ms, it waits until 40,000 ms before putting the boxes back.
    for (uint64_t now = NowMs(ctx.clock); now < deadline; now = NowMs(ctx.clock))
        ctx.clock.SleepMs(uint32_t(std::min<uint64_t>(kWatchSliceMs, deadline - now)));
    ctx.err
        << "zentilectl: the command ended before the change was kept: putting the earlier settings back\n";
    return PutBackBoxes(ctx, boxes) ? CtlExit::kPutBack : CtlExit::kFailure;
}
