#include "align/AlignController.h"

#include <algorithm>

#include "device/BoxLink.h"
#include "device/BoxTarget.h"
#include "device/SettingsRecord.h"

AlignTarget AlignTarget::Of(const BoxPacket& record)
{
    return AlignTarget{record[Record::kHLimit], record[Record::kVLimit], record[Record::kHBezel],
                       record[Record::kVBezel]};
}

BoxPacket RecordFor(const BoxPacket& base, const AlignTarget& target)
{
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
    const OneBoxResult r = OpenOneBox(session, com);
    const std::string port = "COM" + std::to_string(com);
    if (!r.opened) {
        const SerialOpenError& e = r.openError;
        problem = port + ": cannot open " + e.path + (e.reason.empty() ? "" : ": " + e.reason);
    } else if (!r.query.Ok()) {
        problem = port + ": query: " + DescribeCause(r.query);
    }
    return r.Ok();
}

std::string DescribeCause(const SessionResult& r)
{
    const bool portExplains =
        r.cause.Any() && (r.why == AnswerFailure::WriteFailed || r.why == AnswerFailure::PortFailed);
    return portExplains ? DescribeLinkFault(r.cause) : std::string(DescribeAnswerFailure(r.why));
}

std::string DescribeFailure(const SessionResult& r)
{
    return std::string(DescribeSessionStep(r.failed)) + ": " + DescribeCause(r);
}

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
    panel_.MoveHBezel(std::clamp(hBezel, 0, int(panel_.Working()[Record::kHLimit])));
    Request();
}

void AlignController::OnKey(AlignKey key, bool shift)
{
    if (leaving_)
        return;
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
    Leave(status, false);
}

void AlignController::MoveBezel(bool horizontal, int delta)
{
    const BezelsOffered offered = Offered();
    if (!(horizontal ? offered.h : offered.v))
        return;
    const BoxPacket& record = panel_.Working();
    const int limit = record[horizontal ? Record::kHLimit : Record::kVLimit];
    int value = record[horizontal ? Record::kHBezel : Record::kVBezel];
    if (value > limit)  // no stop, or a value the box reported beyond its limit
        value = delta > 0 ? 0 : limit;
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

void AlignController::StartApply(const AlignTarget& target, bool writeBack)
{
    busy_ = true;
    sentAny_ = true;
    inFlight_ = target;
    status_.applying = true;
    // After a failure the box's record is read again first, so the apply is
    // planned against what the box holds now, as a fresh zentilectl run is.
    const bool reread = lastFailed_;
    hooks_.startWork([this, target, reread, writeBack, toUi = hooks_.toUi] {
        Outcome outcome;
        outcome.reread = reread;
        if (reread)
            outcome.result = session_.Select(slot_);
        if (outcome.result.Ok()) {
            session_.Working() = RecordFor(session_.Confirmed(), target);
            outcome.result = session_.Apply();
        }
        outcome.confirmed = session_.Confirmed();
        toUi([this, outcome, writeBack] { OnApplied(outcome, writeBack); });
    });
}

void AlignController::OnApplied(const Outcome& outcome, bool writeBack)
{
    busy_ = false;
    status_.applying = false;
    ++status_.applies;
    lastSent_ = inFlight_;
    lastFailed_ = !outcome.result.Ok();
    if (lastFailed_) {
        const std::string text = DescribeFailure(outcome.result);
        status_.failure = text;
        if (firstFailure_.empty())
            firstFailure_ = text;
        if (writeBack)
            exitMessage_ += "zentile-align: COM" + std::to_string(com_) +
                            ": the start record was not written back: " + text + "\n";
    } else {
        status_.failure.clear();
    }
    if (writeBack) {
        Finish();
        return;
    }
    if (leaving_) {
        Proceed();
        return;
    }
    if (AlignTarget::Of(panel_.Working()) != lastSent_)
        StartApply(AlignTarget::Of(panel_.Working()), false);
    if (hooks_.changed)
        hooks_.changed();
}

void AlignController::Leave(int status, bool keep)
{
    if (finished_ || (leaving_ && keep))
        return;
    // A first Enter or Esc sets the status; a signal later (say, while the
    // write-back runs) gives its own. Undo after Enter still puts the box back.
    if (!leaving_ || status != 0)
        exitStatus_ = status;
    leaving_ = true;
    keep_ = keep;
    if (hooks_.changed)
        hooks_.changed();
    if (!busy_)
        Proceed();
}

void AlignController::Proceed()
{
    if (keep_) {
        const AlignTarget latest = AlignTarget::Of(panel_.Working());
        if (latest != lastSent_ && sentAny_)
            StartApply(latest, false);
        else
            Finish();
        return;
    }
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
    if (!firstFailure_.empty()) {
        exitMessage_ =
            "zentile-align: COM" + std::to_string(com_) + ": " + firstFailure_ + "\n" + exitMessage_;
        if (exitStatus_ == 0)
            exitStatus_ = 1;
    }
    if (hooks_.finished)
        hooks_.finished();
}
