/*
 * Keeps one box aligned to what the user's keys ask, from the user-interface thread. Key handlers
 * edit panel_, Request starts an apply whose Send runs on a worker through hooks_.startWork, and
 * OnApplied comes back on the user-interface thread through hooks_.toUi to send whatever target
 * the keys reached meanwhile. Probe and Request start a job only while busy_ is clear, and
 * lastFailed_ makes the next job reread the box first. Leave, Quit and Abandon set leaving_ and
 * keep_; once the running job ends, Proceed sends the kept target or writes back the start record,
 * and Finish settles ExitStatus and ExitMessage once.
 */
#include "align/AlignController.h"

#include <algorithm>

#include "device/BoxTarget.h"
#include "device/FailureText.h"
#include "device/SettingsRecord.h"

AlignTarget AlignTarget::Of(const BoxPacket& record)
{
    // The four values are read straight from the record's bytes at the Record indices; nothing is
    // checked against the choices offered.
    return AlignTarget{record[Record::kHLimit], record[Record::kVLimit], record[Record::kHBezel],
                       record[Record::kVBezel]};
}

BoxPacket RecordFor(const BoxPacket& base, const AlignTarget& target)
{
    // Limits are set before the bezels, because which bezels are offered is read from the record
    // as the limit edits leave it. A limit value that is no choice of its group is passed to
    // Select as -1.
    SettingsModel panel(base);
    if (target.hLimit != panel.Working()[Record::kHLimit])
        panel.Select(SettingGroup::HLimit,
                     SettingsModel::ChoiceWithValue(SettingGroup::HLimit, target.hLimit).value_or(-1));
    if (target.vLimit != panel.Working()[Record::kVLimit])
        panel.Select(SettingGroup::VLimit,
                     SettingsModel::ChoiceWithValue(SettingGroup::VLimit, target.vLimit).value_or(-1));
    const BezelsOffered offered = SettingsModel::OfferedBezels(panel.Working());
    if (offered.h)
        panel.MoveHBezel(target.hBezel);
    if (offered.v)
        panel.MoveVBezel(target.vBezel);
    return panel.Packed();
}

bool ReadOneBox(BoxSession& session, int com, std::string& problem)
{
    // The query runs only when the port opened, so problem holds the line of the first failure.
    return OpenBoxPort(session, com, problem) && QueryOpenBox(session, com, problem);
}

bool OpenBoxPort(BoxSession& session, int com, std::string& problem)
{
    SerialOpenError e;
    if (OpenOnePort(session, com, e))
        return true;
    // The path comes first, then a colon and the reason only when the open gave one.
    problem =
        "COM" + std::to_string(com) + ": cannot open " + e.path + (e.reason.empty() ? "" : ": " + e.reason);
    return false;
}

bool QueryOpenBox(BoxSession& session, int com, std::string& problem)
{
    const SessionResult r = QueryOneBox(session);
    // problem is left untouched when the box answers.
    if (!r.Ok())
        problem = "COM" + std::to_string(com) + ": query: " + FailureCause(r.why, r.cause);
    return r.Ok();
}

std::string DescribeFailure(const SessionResult& r)
{
    return std::string(DescribeSessionStep(r.failed)) + ": " + FailureCause(r.why, r.cause);
}

// slot must be a valid index into the device list. start_ and panel_ both begin as the session's
// confirmed record, so targets are compared against what the box held at start.
AlignController::AlignController(BoxSession& session, int slot, Hooks hooks)
    : session_(session),
      slot_(slot),
      com_(session.Devices().entries[size_t(slot)].comNumber),
      hooks_(std::move(hooks)),
      start_(session.Confirmed()),
      panel_(session.Confirmed())
{}

void AlignController::StartWithHBezel(int hBezel)
{
    if (!Offered().h)
        return;
    // Clamped to 0..H limit: with a limit of 100, 120 becomes 100 and -5 becomes 0.
    panel_.MoveHBezel(std::clamp(hBezel, 0, int(panel_.Working()[Record::kHLimit])));
    Request();
}

void AlignController::OnKey(AlignKey key, bool shift)
{
    if (leaving_) {
        // Esc after Enter puts the box back after all; an Esc while the box
        // is being put back gives up waiting for it.
        if (key != AlignKey::Undo || finished_)
            return;
        // After Enter, Esc switches the exit to the write-back. While the write-back runs, a
        // second Esc gives up only once kSecondEscMs have passed since leftAtMs_. The unsigned
        // difference stays right across the counter's wrap: left at 4294967000 and now 400 gives
        // 696, under 700, so that Esc is ignored.
        if (keep_)
            Leave(exitStatus_, false);
        else if (!hooks_.clock || uint32_t(hooks_.clock->TickCount32() - leftAtMs_) >= kSecondEscMs)
            Abandon();
        return;
    }
    // Shift multiplies a bezel step by ten; the limit keys always move one choice.
    const int step = shift ? 10 : 1;
    switch (key) {
        case AlignKey::Right:
            MoveBezel(true, step);
            break;
        case AlignKey::Left:
            MoveBezel(true, -step);
            break;
        case AlignKey::Up:
            MoveBezel(false, step);
            break;
        case AlignKey::Down:
            MoveBezel(false, -step);
            break;
        case AlignKey::HLimitUp:
            Steer(SettingGroup::HLimit, 1);
            break;
        case AlignKey::HLimitDown:
            Steer(SettingGroup::HLimit, -1);
            break;
        case AlignKey::VLimitUp:
            Steer(SettingGroup::VLimit, 1);
            break;
        case AlignKey::VLimitDown:
            Steer(SettingGroup::VLimit, -1);
            break;
        case AlignKey::Keep:
            Leave(exitStatus_, true);
            break;
        case AlignKey::Undo:
            Leave(exitStatus_, false);
            break;
    }
}

void AlignController::Quit(int status)
{
    // A second signal while the box is being put back stops waiting for it.
    if (leaving_ && !keep_ && !finished_ && status != 0) {
        exitStatus_ = status;
        Abandon();
        return;
    }
    Leave(status, false);
}

void AlignController::Probe()
{
    if (busy_ || leaving_ || finished_)
        return;
    busy_ = true;
    probing_ = true;
    // The worker gets its own copy of toUi and hands the result back to OnProbed on the
    // user-interface thread; busy_ keeps applies off the session meanwhile.
    hooks_.startWork([this, toUi = hooks_.toUi] {
        const SessionResult result = session_.Probe(kProbeWaitMs);
        toUi([this, result] { OnProbed(result); });
    });
}

void AlignController::OnProbed(const SessionResult& result)
{
    if (finished_)
        return;
    busy_ = false;
    probing_ = false;
    if (result.Ok()) {
        status_.missing.clear();
        lastFailed_ = false;  // the answer is the box's record now
    } else {
        // A timeout is worded with the probe's own wait. lastFailed_ makes the next apply reread
        // the box before planning against it.
        status_.missing = result.why == AnswerFailure::TimedOut
                              ? "no answer within " + std::to_string(kProbeWaitMs) + " ms"
                              : FailureCause(result.why, result.cause);
        lastFailed_ = true;
    }
    // Leave put off Proceed while this query held the session, so it runs here.
    if (leaving_) {
        Proceed();
        return;
    }
    // Keys pressed while the query ran.
    const AlignTarget latest = AlignTarget::Of(panel_.Working());
    // Compared with the last target sent, or with the start record when nothing went out yet.
    if (latest != lastSent_.value_or(AlignTarget::Of(start_)))
        StartApply(latest, false);
    if (hooks_.changed)
        hooks_.changed();
}

void AlignController::PutBackNow(int status)
{
    if (finished_)
        return;
    // Clears any stop requested earlier, so this write-back waits for the box's answer.
    session_.ClearStop();
    if (!leaving_ || status != 0)
        exitStatus_ = status;
    leaving_ = true;
    keep_ = false;
    status_.leaving = true;
    status_.keeping = false;
    // Nothing was sent, so the box still holds the start record and nothing needs putting back.
    if (!sentAny_) {
        Finish();
        return;
    }
    // An apply or query whose outcome never came back may have changed the
    // box: it is read first.
    const bool reread = lastFailed_ || busy_;
    inFlight_ = AlignTarget::Of(start_);
    busy_ = true;
    // Send runs here on the calling thread; OnApplied with writeBack set then ends the run through
    // Finish, whatever the outcome.
    OnApplied(Send(AlignTarget::Of(start_), reread), true);
}

void AlignController::MoveBezel(bool horizontal, int delta)
{
    const BezelsOffered offered = Offered();
    if (!(horizontal ? offered.h : offered.v))
        return;
    const BoxPacket& record = panel_.Working();
    const int limit = record[horizontal ? Record::kHLimit : Record::kVLimit];
    int value = record[horizontal ? Record::kHBezel : Record::kVBezel];
    // With limit 50 and value 255, Right gives 0 + 1 = 1 and Left gives 50 - 1 = 49.
    if (value > limit)  // no stop, or a value the box reported beyond its limit
        value = delta > 0 ? 0 : limit;
    // An unchanged value, such as Right at 50 with limit 50, sends nothing.
    const int next = std::clamp(value + delta, 0, limit);
    if (next == record[horizontal ? Record::kHBezel : Record::kVBezel])
        return;
    if (horizontal)
        panel_.MoveHBezel(next);
    else
        panel_.MoveVBezel(next);
    Request();
}

void AlignController::Steer(SettingGroup group, int step)
{
    // The V limit only matters where a V bezel is offered.
    if (group == SettingGroup::VLimit && !Offered().v)
        return;
    const size_t byte = group == SettingGroup::HLimit ? Record::kHLimit : Record::kVLimit;
    const std::optional<int> current = SettingsModel::ChoiceWithValue(group, panel_.Working()[byte]);
    // A value that is no choice starts from the first choice going up or the last going down;
    // stepping past either end does nothing, so the limits never wrap.
    const int next = current ? *current + step : (step > 0 ? 0 : SettingsModel::ChoiceCount(group) - 1);
    if (next < 0 || next >= SettingsModel::ChoiceCount(group))
        return;
    panel_.Select(group, next);
    Request();
}

void AlignController::Request()
{
    // The apply goes first, so drawing the new values never holds up the
    // request; one that runs sends the latest target when it ends.
    if (!busy_)
        StartApply(AlignTarget::Of(panel_.Working()), false);
    if (hooks_.changed)
        hooks_.changed();
}

AlignController::Outcome AlignController::Send(const AlignTarget& target, bool reread)
{
    Outcome outcome;
    outcome.reread = reread;
    // Runs on the worker. The reread waits the full answer time; the record sent is then built
    // from the confirmed record, so it is planned against what the box last reported.
    if (reread)
        outcome.result = session_.Probe(BoxTransaction::kAnswerWaitMs);
    // After a failed reread nothing is applied and the reread's failure is the outcome.
    if (outcome.result.Ok()) {
        session_.Working() = RecordFor(session_.Confirmed(), target);
        outcome.result = session_.Apply();
    }
    outcome.confirmed = session_.Confirmed();
    return outcome;
}

void AlignController::StartApply(const AlignTarget& target, bool writeBack)
{
    busy_ = true;
    sentAny_ = true;
    inFlight_ = target;
    // A write-back leaves mayHold_ as it was, so Abandon can still name the last edit that went
    // out.
    if (!writeBack)
        mayHold_ = target;
    status_.applying = true;
    // After a failure the box's record is read again first, so the apply is
    // planned against what the box holds now, as a fresh zentilectl run is.
    const bool reread = lastFailed_;
    hooks_.startWork([this, target, reread, writeBack, toUi = hooks_.toUi] {
        const Outcome outcome = Send(target, reread);
        toUi([this, outcome, writeBack] { OnApplied(outcome, writeBack); });
    });
}

void AlignController::OnApplied(const Outcome& outcome, bool writeBack)
{
    if (finished_)
        return;
    busy_ = false;
    status_.applying = false;
    ++status_.applies;
    // lastSent_ moves to the target even after a failure, so an unchanged target is not resent at
    // once; the next change goes out with a reread first.
    lastSent_ = inFlight_;
    lastFailed_ = !outcome.result.Ok();
    if (lastFailed_) {
        const std::string text = DescribeFailure(outcome.result);
        status_.failure = text;
        // Only the first failure is kept, for Finish to put at the top of ExitMessage; later ones
        // show only in the status.
        if (firstFailure_.empty())
            firstFailure_ = text;
        if (writeBack)
            exitMessage_ += "zentile-align: COM" + std::to_string(com_) +
                            ": the start record was not written back: " + text + "\n";
    } else {
        status_.failure.clear();
        status_.missing.clear();
    }
    // A write-back ends the run whether or not it reached the box.
    if (writeBack) {
        Finish();
        return;
    }
    if (leaving_) {
        Proceed();
        return;
    }
    // Keys that arrived during the apply go out now, as one apply of the latest target.
    if (AlignTarget::Of(panel_.Working()) != lastSent_)
        StartApply(AlignTarget::Of(panel_.Working()), false);
    if (hooks_.changed)
        hooks_.changed();
}

void AlignController::Leave(int status, bool keep)
{
    // Once leaving, Enter is ignored, while Esc or a signal can still turn a kept exit into a
    // write-back.
    if (finished_ || (leaving_ && keep))
        return;
    // A first Enter or Esc sets the status; a signal later (say, while the
    // write-back runs) gives its own. Undo after Enter still puts the box back.
    if (!leaving_ || status != 0)
        exitStatus_ = status;
    // The time is taken at the first leave and again when Esc turns Enter into a write-back, so a
    // second Esc is timed from the Esc that started the write-back.
    if ((!leaving_ || (keep_ && !keep)) && hooks_.clock)
        leftAtMs_ = hooks_.clock->TickCount32();
    leaving_ = true;
    keep_ = keep;
    status_.leaving = true;
    status_.keeping = keep;
    if (hooks_.changed)
        hooks_.changed();
    // While a job runs, OnApplied or OnProbed calls Proceed when it ends.
    if (!busy_)
        Proceed();
}

namespace {

// "H bezel 3 (0 at start), H limit 100 (50 at start)": the values of held
// that differ from start.
std::string Differences(const AlignTarget& held, const AlignTarget& start)
{
    const struct {
        const char* name;
        uint8_t AlignTarget::*value;
    } fields[] = {{"H limit", &AlignTarget::hLimit},
                  {"V limit", &AlignTarget::vLimit},
                  {"H bezel", &AlignTarget::hBezel},
                  {"V bezel", &AlignTarget::vBezel}};
    std::string text;
    for (const auto& f : fields) {
        // Equal fields are left out, so a held target equal to start gives an empty string.
        if (held.*f.value == start.*f.value)
            continue;
        text += (text.empty() ? "" : ", ") + std::string(f.name) + " " + std::to_string(held.*f.value) +
                " (" + std::to_string(start.*f.value) + " at start)";
    }
    return text;
}

}  // namespace

void AlignController::Abandon()
{
    // The worker's wait ends within a poll period; what it hands back after
    // the run has finished is ignored.
    session_.RequestStop();
    const std::string port = "zentile-align: COM" + std::to_string(com_) + ": ";
    // Empty when nothing but the start record went out, which selects the shorter message.
    const std::string held = mayHold_ ? Differences(*mayHold_, AlignTarget::Of(start_)) : std::string();
    if (held.empty())
        exitMessage_ += port + "left before the box answered\n";
    else
        exitMessage_ += port + "left before the box answered: not put back, it may still hold " + held + "\n";
    // Giving up always fails the run, but a nonzero status already given by a signal is kept.
    if (exitStatus_ == 0)
        exitStatus_ = 1;
    // finished_ is set here, so an outcome the worker hands back later is dropped by OnApplied or
    // OnProbed.
    Finish();
}

void AlignController::Proceed()
{
    if (keep_) {
        const AlignTarget latest = AlignTarget::Of(panel_.Working());
        // With the latest target already sent, or with nothing sent, Enter ends without another
        // apply.
        if (latest != lastSent_ && sentAny_)
            StartApply(latest, false);
        else
            Finish();
        return;
    }
    // The start record is written back only if some apply went out; its outcome ends the run in
    // OnApplied.
    if (sentAny_)
        StartApply(AlignTarget::Of(start_), true);
    else
        Finish();
}

void AlignController::Finish()
{
    if (finished_)
        return;
    finished_ = true;
    // The first failure goes above any write-back or abandon lines, and turns a zero status into
    // 1.
    if (!firstFailure_.empty()) {
        exitMessage_ =
            "zentile-align: COM" + std::to_string(com_) + ": " + firstFailure_ + "\n" + exitMessage_;
        if (exitStatus_ == 0)
            exitStatus_ = 1;
    }
    if (hooks_.finished)
        hooks_.finished();
}
