/*
 * Carries out the session's request sequences over the current link. Each sequence sends commands
 * and queries through SendCommand and QueryBox, and on success hands the box's answer to
 * TakeAnswer. Record and entry changes made by TakeAnswer, FailRequest and the reset and apply
 * sequences go through Change, which defers to the commit function when one is set. Failures come
 * back as SessionResult values built by Fail. The stop flag is checked before steps and passed
 * into the waits of the reset and apply sequences.
 */
#include "device/BoxSession.h"

#include "device/SettingsRecord.h"

BoxSession::BoxSession(SerialPortProvider& ports, Clock& clock)
    : clock_(clock), devices_(&ports), working_(Record::InitialWorkingRecord())
{}

void BoxSession::Change(SessionChange change, const SessionResult& result, const std::function<void()>& apply)
{
    // With no commit set, the change runs here on the calling thread. With one, the commit gets
    // the change kind, the result and the change, and decides where it runs.
    if (commit_)
        commit_(change, result, apply);
    else
        apply();
}

void BoxSession::TakeAnswer(const BoxPacket& answer)
{
    // The same answer becomes all three records, so after a successful read the working record
    // holds no edits against confirmed.
    Change(SessionChange::RecordsRead, {}, [&] {
        answer_ = answer;
        confirmed_ = answer;
        working_ = answer;
    });
}

SessionResult BoxSession::Fail(SessionStep step, int slot, AnswerFailure why)
{
    SessionResult result;
    result.failed = step;
    result.slot = slot;
    result.why = why;
    // The link's fault is attached only for write or port failures on a slot inside the list. A
    // stop (None) or a slot of -1 leaves cause empty.
    if ((why == AnswerFailure::WriteFailed || why == AnswerFailure::PortFailed) && slot >= 0 &&
        slot < DeviceList::kSlots)
        result.cause = devices_.entries[size_t(slot)].link.LastFault();
    return result;
}

SessionResult BoxSession::FailRequest(const BoxPacket& request, SessionStep step, int slot, AnswerFailure why)
{
    const SessionResult result = Fail(step, slot, why);
    // A request stamps its code, marker and value into the record it is sent
    // from; that stamp stays, nothing else of the records changes.
    Change(SessionChange::RequestFailed, result, [&] {
        for (size_t i = 0; i < 4; ++i)
            working_[i] = request[i];
    });
    return result;
}

SessionResult BoxSession::Connect()
{
    // The answer record's value is handed to discovery, and whatever the local copy holds
    // afterwards is committed, even when no box is found.
    BoxPacket answer = answer_;
    probes_.clear();
    RunDiscovery(devices_, clock_, answer, &probes_);
    Change(SessionChange::AnswerRead, {}, [&] { answer_ = answer; });
    // No box at all reports slot -1, since no list position was addressed.
    if (devices_.count == 0)
        return Fail(SessionStep::Discovery, -1, AnswerFailure::NoLink);

    devices_.selectedDevice = 0;
    devices_.SetCurrent(0);
    if (!devices_.Current().link.IsOpen())
        return Fail(SessionStep::Discovery, 0, AnswerFailure::NoLink);

    AnswerFailure why = AnswerFailure::None;
    // No stop flag is passed, so RequestStop does not reach this first query.
    if (!QueryBox(devices_.CurrentLink(), clock_, answer, &why))
        return Fail(SessionStep::FirstQuery, 0, why);
    TakeAnswer(answer);
    return {};
}

void BoxSession::Disconnect()
{
    devices_.CloseAllAndClear();
}

SessionResult BoxSession::Select(int slot)
{
    // An out-of-range slot changes nothing and is reported as NoLink.
    if (slot < 0 || slot >= DeviceList::kSlots)
        return Fail(SessionStep::SelectQuery, slot, AnswerFailure::NoLink);
    devices_.selectedDevice = uint8_t(slot);
    devices_.SetCurrent(slot);
    // Selecting a position whose link is closed succeeds without a query and leaves the records as
    // they were.
    if (!devices_.Current().link.IsOpen())
        return {};
    BoxPacket answer = answer_;
    AnswerFailure why = AnswerFailure::None;
    if (!QueryBox(devices_.CurrentLink(), clock_, answer, &why, BoxTransaction::kAnswerWaitMs, &stop_))
        return Fail(SessionStep::SelectQuery, slot, why);
    TakeAnswer(answer);
    return {};
}

SessionResult BoxSession::Probe(uint32_t waitMs)
{
    const int slot = devices_.CurrentSlot();
    BoxEntry& entry = devices_.Current();
    // A failed port delivers nothing more: the box may be plugged in again
    // behind the same port name.
    if (entry.link.PortFailed() && entry.comNumber != 0) {
        // Close must come before Open: Open does nothing on a link that is still open, so without
        // it the failed port would be kept.
        entry.link.Close();
        entry.link.Open(entry.comNumber);
    }
    // If the reopen failed, the link is closed here and the probe reports NoLink.
    if (!entry.link.IsOpen())
        return Fail(SessionStep::SelectQuery, slot, AnswerFailure::NoLink);
    BoxPacket answer;
    AnswerFailure why = AnswerFailure::None;
    if (!QueryBox(&entry.link, clock_, answer, &why, waitMs, &stop_))
        return Fail(SessionStep::SelectQuery, slot, why);
    TakeAnswer(answer);
    return {};
}

SessionResult BoxSession::Reset(ResetKind kind)
{
    BoxPacket request;
    BoxPacket answer;
    BoxLink* link = nullptr;
    uint8_t boxId = 0;
    int slot = 0;
    // The records, link, box ID and slot are read inside one commit. The sends below use only
    // these copies.
    Change(SessionChange::ReadRecords, {}, [&] {
        request = working_;
        answer = answer_;
        link = devices_.CurrentLink();
        boxId = devices_.Current().boxId;
        slot = devices_.CurrentSlot();
    });
    // A stop requested before the reset reports None and leaves the records untouched.
    if (stop_.load())
        return Fail(SessionStep::ResetCommand, slot, AnswerFailure::None);

    const uint8_t code =
        kind == ResetKind::Hardware ? BoxProtocol::kHardwareReset : BoxProtocol::kSoftwareReset;
    AnswerFailure why = AnswerFailure::None;
    // The current box's ID goes in as the command's value.
    if (!SendCommand(link, clock_, request, code, boxId, kCommandPauseMs, &why, &stop_))
        return FailRequest(request, SessionStep::ResetCommand, slot, why);
    if (stop_.load() || !QueryBox(link, clock_, answer, &why, BoxTransaction::kAnswerWaitMs, &stop_))
        return FailRequest(request, SessionStep::ResetQuery, slot, stop_.load() ? AnswerFailure::None : why);
    TakeAnswer(answer);
    return {};
}

namespace {

// The step of an apply that a failed request stands for.
SessionStep ApplyStep(const PlannedRequest& request)
{
    if (request.query)
        return SessionStep::ApplyQuery;
    // Any command code other than settings and set-id counts as the closing step, so kApplyEnd and
    // an unknown code both give ApplyEnd.
    switch (request.code) {
        case BoxProtocol::kSettings:
            return SessionStep::ApplySettings;
        case BoxProtocol::kSetId:
            return SessionStep::ApplySetId;
        default:
            return SessionStep::ApplyEnd;
    }
}

PlanBox PlanBoxOf(const DeviceList& devices, int slot)
{
    const BoxEntry& e = devices.entries[size_t(slot)];
    // The plan sees whether the slot's link was open at planning time.
    return PlanBox{slot, e.comNumber, e.boxId, e.link.IsOpen()};
}

}  // namespace

ApplyPlan BoxSession::PlanFrom(const BoxPacket& confirmed, const BoxPacket& working, bool everyBox) const
{
    // A single-box plan compares confirmed with working for the current slot. The every-box plan
    // gets only working, each listed box and the selected box.
    if (!everyBox)
        return SettingsModel::PlanApply(confirmed, working, PlanBoxOf(devices_, devices_.CurrentSlot()));
    std::vector<PlanBox> boxes;
    // The loop is bounded by both count and kSlots, so a count larger than the list cannot index
    // past the entries.
    for (int i = 0; i < devices_.count && i < DeviceList::kSlots; ++i)
        boxes.push_back(PlanBoxOf(devices_, i));
    return SettingsModel::PlanApplyToEveryBox(working, boxes, PlanBoxOf(devices_, devices_.selectedDevice));
}

bool BoxSession::Carry(BoxLink* link, const PlannedRequest& step, BoxPacket& request, BoxPacket& answer,
                       AnswerFailure& why)
{
    if (stop_.load())
        return false;
    // A query reads into answer. A command stamps step.code and step.value into request and sends
    // it, so request carries the last command's stamp forward.
    return step.query
               ? QueryBox(link, clock_, answer, &why, BoxTransaction::kAnswerWaitMs, &stop_)
               : SendCommand(link, clock_, request, step.code, step.value, kCommandPauseMs, &why, &stop_);
}

ApplyPlan BoxSession::PlanApply() const
{
    return PlanFrom(confirmed_, working_, false);
}

ApplyPlan BoxSession::PlanApplyToEveryBox() const
{
    return PlanFrom(confirmed_, working_, true);
}

SessionResult BoxSession::Apply()
{
    BoxPacket request;
    BoxPacket answer;
    ApplyPlan plan;
    Change(SessionChange::ReadRecords, {}, [&] {
        request = working_;
        answer = answer_;
        plan = PlanFrom(confirmed_, working_, false);
    });
    // The slot, link and entry are taken outside the commit, and every step of the plan goes over
    // this one link.
    const int slot = devices_.CurrentSlot();
    BoxLink* link = devices_.CurrentLink();
    BoxEntry& entry = devices_.Current();
    // A step that is not taken because the session was told to stop fails
    // with no transaction failure.
    for (const PlannedRequest& step : plan.requests) {
        AnswerFailure why = AnswerFailure::None;
        if (!Carry(link, step, request, answer, why))
            return FailRequest(request, ApplyStep(step), slot, why);
        // After a set-id is sent, the entry takes the new ID, so later sequences that read boxId
        // from the entry (Reset and the pattern commands) send that value.
        if (!step.query && step.code == BoxProtocol::kSetId)
            Change(SessionChange::BoxIdChanged, {}, [&] { entry.boxId = step.value; });
    }
    // Only a run in which every step succeeded takes the final answer into the records.
    TakeAnswer(answer);
    return {};
}

SessionResult BoxSession::ApplyToEveryBox()
{
    BoxPacket request;
    BoxPacket answer;
    ApplyPlan plan;
    Change(SessionChange::ReadRecords, {}, [&] {
        request = working_;
        answer = answer_;
        plan = PlanFrom(confirmed_, working_, true);
    });

    SessionResult failure;
    for (const PlannedRequest& step : plan.requests) {
        // Quiet steps are held back for the second pass, which runs them against the selected box.
        if (step.quiet)
            continue;
        // Each step makes its own slot current; a failure ends the whole run at that box.
        devices_.SetCurrent(step.slot);
        BoxLink* link = devices_.CurrentLink();
        AnswerFailure why = AnswerFailure::None;
        if (!Carry(link, step, request, answer, why)) {
            failure = Fail(ApplyStep(step), step.slot, why);
            break;
        }
    }

    // Single-box requests that follow go to the box the list shows.
    devices_.SetCurrent(devices_.selectedDevice);
    if (!failure.Ok()) {
        // On failure the answer record still takes the last answer received, and the working
        // record gets the failed request's stamp.
        Change(SessionChange::AnswerRead, {}, [&] { answer_ = answer; });
        return FailRequest(request, failure.failed, failure.slot, failure.why);
    }
    // The records describe the selected box, not the last one that answered.
    for (const PlannedRequest& step : plan.requests) {
        // Each quiet step becomes a query of the selected box, which is current again. Its failure
        // is ignored, a stop skips it, and answer keeps whatever the last successful read left.
        if (step.quiet && !stop_.load())
            QueryBox(devices_.CurrentLink(), clock_, answer, nullptr, BoxTransaction::kAnswerWaitMs, &stop_);
    }
    TakeAnswer(answer);
    return {};
}

SessionResult BoxSession::PatternOn(int slot, uint8_t code)
{
    devices_.SetCurrent(slot);
    AnswerFailure why = AnswerFailure::None;
    // Pattern commands stamp working_ directly, pass no stop flag, and pause kPatternPauseMs (0).
    if (!SendCommand(devices_.CurrentLink(), clock_, working_, code, devices_.Current().boxId,
                     kPatternPauseMs, &why))
        return Fail(SessionStep::PatternOn, slot, why);
    return {};
}

SessionResult BoxSession::PatternOff(int slot)
{
    devices_.SetCurrent(slot);
    AnswerFailure why = AnswerFailure::None;
    if (!SendCommand(devices_.CurrentLink(), clock_, working_, BoxProtocol::kPatternOff,
                     devices_.Current().boxId, kPatternPauseMs, &why))
        return Fail(SessionStep::PatternOff, slot, why);
    return {};
}

void BoxSession::QuerySelectedQuietly()
{
    devices_.SetCurrent(devices_.selectedDevice);
    BoxPacket answer;
    // Nothing is reported: a closed link or a failed query leaves the records unchanged.
    if (devices_.Current().link.IsOpen() && QueryBox(devices_.CurrentLink(), clock_, answer)) {
        TakeAnswer(answer);
    }
}

void BoxSession::PatternOnListedBox(int slot, uint8_t code)
{
    devices_.SetCurrent(slot);
    // A closed link skips the command, but the selected box is still read again.
    if (devices_.Current().link.IsOpen())
        SendCommand(devices_.CurrentLink(), clock_, working_, code, devices_.Current().boxId,
                    kPatternPauseMs);
    QuerySelectedQuietly();
}

void BoxSession::PatternOffEveryBox()
{
    // Closed links are skipped and send failures are ignored; afterwards the selected box becomes
    // current again.
    for (int i = 0; i < devices_.count && i < DeviceList::kSlots; ++i) {
        devices_.SetCurrent(i);
        if (devices_.Current().link.IsOpen())
            SendCommand(devices_.CurrentLink(), clock_, working_, BoxProtocol::kPatternOff,
                        devices_.Current().boxId, kPatternPauseMs);
    }
    QuerySelectedQuietly();
}
