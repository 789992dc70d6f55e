// identify: one box after the other shows its test pattern for a few seconds,
// so that a user standing at a wall of identical monitors sees which COM port
// and box ID drive which screens. The pattern is switched off on every box it
// was sent to, whatever fails and also when the user presses Ctrl-C.
#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <ostream>

#include "device/BoxSession.h"
#include "tools/zentilectl/CtlCommon.h"
#include "tools/zentilectl/CtlScan.h"

namespace {

constexpr uint32_t kDefaultShowMs = 3000;
constexpr double kMaxSeconds = 3600;
// The wait is cut into slices so that Ctrl-C ends it within this much.
constexpr uint32_t kWaitSliceMs = 50;

volatile std::sig_atomic_t g_caughtSignal = 0;

extern "C" void CatchStopSignal(int signal)
{
    g_caughtSignal = signal;
    // A second Ctrl-C ends the program at once, for a box that hangs the
    // pattern-off exchange.
    std::signal(signal, SIG_DFL);
}

// While it lives, SIGINT, SIGTERM and SIGHUP (a closed terminal or a dropped
// SSH session) only ask the command to stop, so that the pattern on the
// screens can still be switched off.
class StopSignals {
public:
    StopSignals()
    {
        g_caughtSignal = 0;
        previousInt_ = std::signal(SIGINT, CatchStopSignal);
        previousTerm_ = std::signal(SIGTERM, CatchStopSignal);
#ifdef SIGHUP
        previousHup_ = std::signal(SIGHUP, CatchStopSignal);
#endif
    }
    ~StopSignals()
    {
        std::signal(SIGINT, previousInt_ == SIG_ERR ? SIG_DFL : previousInt_);
        std::signal(SIGTERM, previousTerm_ == SIG_ERR ? SIG_DFL : previousTerm_);
#ifdef SIGHUP
        std::signal(SIGHUP, previousHup_ == SIG_ERR ? SIG_DFL : previousHup_);
#endif
        g_caughtSignal = 0;
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    bool Caught() const
    {
        return g_caughtSignal != 0;
    }
    // The shell's status for a program ended by the signal: 128 + its number.
    int ExitStatus() const
    {
        return 128 + int(g_caughtSignal);
    }

private:
    void (*previousInt_)(int) = SIG_DFL;
    void (*previousTerm_)(int) = SIG_DFL;
    void (*previousHup_)(int) = SIG_DFL;
};

// Seconds as a decimal number ("3", "0.5") from 0.1 to 3600, to milliseconds.
bool ParseSeconds(const std::string& text, uint32_t& ms)
{
    if (text.empty() || text.size() > 16 || text.find_first_not_of("0123456789.") != std::string::npos)
        return false;
    char* end = nullptr;
    const double seconds = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(seconds) || seconds < 0.1 ||
        seconds > kMaxSeconds)
        return false;
    ms = uint32_t(std::lround(seconds * 1000));
    return true;
}

void WaitShowing(Clock& clock, uint32_t ms, const StopSignals& stop)
{
    while (ms > 0 && !stop.Caught()) {
        const uint32_t slice = ms < kWaitSliceMs ? ms : kWaitSliceMs;
        clock.SleepMs(slice);
        ms -= slice;
    }
}

}  // namespace

int RunIdentify(const CtlContext& ctx, const std::vector<std::string>& args)
{
    CommandLine a;
    int status = 0;
    if (!ParseCommand(ctx, "identify", args, {{"--com", "--seconds"}, {}, {"--all"}}, a, status))
        return status;
    if (!a.positional.empty())
        return UsageError(ctx, "identify", "unexpected argument '" + a.positional[0] + "'");
    BoxTarget target;
    if (!ParseBoxTarget(ctx, "identify", a, true, target, status))
        return status;
    uint32_t showMs = kDefaultShowMs;
    if (const std::string* seconds = a.Value("--seconds"); seconds && !ParseSeconds(*seconds, showMs))
        return InvalidValue(ctx, "identify", "--seconds",
                            "'" + *seconds + "' is not a number of seconds from 0.1 to 3600");

    const StopSignals stop;
    std::vector<std::string> failed;
    // One box's turn: pattern on, the wait, pattern off.
    auto show = [&](BoxSession& session, int slot) {
        const BoxEntry& entry = session.Devices().entries[size_t(slot)];
        const std::string box = ComName(entry.comNumber);
        const SessionResult on = session.PatternOn(slot, BoxProtocol::kPatternOn);
        if (on.Ok()) {
            ctx.out << box << " (ID " << int(entry.boxId) << "): test pattern" << std::endl;
            WaitShowing(ctx.clock, showMs, stop);
        } else {
            ReportSessionStepFailure(ctx, session, on);
        }
        // Also after a failed pattern-on: the box may have taken the request
        // and lost only its answer.
        const SessionResult off = session.PatternOff(slot);
        if (!off.Ok())
            ReportSessionStepFailure(ctx, session, off);
        if ((!on.Ok() || !off.Ok()) && std::find(failed.begin(), failed.end(), box) == failed.end())
            failed.push_back(box);
    };

    if (target.all) {
        // Every port, so that a silent one hides no box above it.
        std::vector<ScannedPort> ports;
        const std::vector<FoundBox> boxes = ScanBoxes(ctx, &ports);
        for (const ScannedPort& p : ports)
            if (p.probe.outcome == PortProbe::NoAnswer && p.probe.answer != AnswerFailure::TimedOut)
                failed.push_back(ComName(p.probe.com));
        if (boxes.empty()) {
            ctx.err << "zentilectl: " << NoBoxFoundText() << "\n";
            return stop.Caught() ? stop.ExitStatus() : CtlExit::kFailure;
        }
        for (size_t i = 0; i < boxes.size() && !stop.Caught(); ++i) {
            BoxSession session(ctx.ports, ctx.clock);
            BoxEntry& entry = session.Devices().entries[0];
            if (!entry.link.Open(boxes[i].com)) {
                ReportOpenFailure(ctx, boxes[i].com, entry.link.LastOpenError());
                failed.push_back(ComName(boxes[i].com));
                continue;
            }
            entry.comNumber = uint8_t(boxes[i].com);
            entry.boxId = uint8_t(boxes[i].Id());
            session.Devices().count = 1;
            show(session, 0);
        }
    } else {
        BoxSession session(ctx.ports, ctx.clock);
        bool firstRead = false;
        if (!OpenTargetBoxes(ctx, session, target, firstRead))
            return stop.Caught() ? stop.ExitStatus() : CtlExit::kFailure;
        show(session, 0);
    }

    if (stop.Caught()) {
        ctx.err << "zentilectl: identify stopped by a signal after switching the pattern off\n";
        return stop.ExitStatus();
    }
    if (failed.empty())
        return CtlExit::kOk;
    ctx.err << "zentilectl: identify failed on";
    for (const std::string& box : failed)
        ctx.err << " " << box;
    ctx.err << "\n";
    return CtlExit::kFailure;
}
