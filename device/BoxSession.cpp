#include "device/BoxSession.h"

#include "device/SettingsRecord.h"

const char* DescribeSessionStep(SessionStep step)
{
    switch (step) {
        case SessionStep::None:
            return "ok";
        case SessionStep::Discovery:
            return "no box found";
        case SessionStep::FirstQuery:
            return "the first box did not answer";
        case SessionStep::SelectQuery:
            return "the selected box did not answer";
        case SessionStep::ResetCommand:
            return "the reset was not confirmed";
        case SessionStep::ResetQuery:
            return "the box did not answer after the reset";
        case SessionStep::ApplySettings:
            return "the settings were not confirmed";
        case SessionStep::ApplySetId:
            return "the new ID was not confirmed";
        case SessionStep::ApplyEnd:
            return "the end of the apply was not confirmed";
        case SessionStep::ApplyQuery:
            return "the box did not answer after the apply";
        case SessionStep::PatternOn:
            return "the pattern was not switched on";
        case SessionStep::PatternOff:
            return "the pattern was not switched off";
    }
    return "unknown step";
}

BoxSession::BoxSession(SerialPortProvider& ports, Clock& clock)
    : clock_(clock), devices_(&ports), working_(Record::InitialWorkingRecord())
{}

void BoxSession::Change(SessionChange change, const SessionResult& result, const std::function<void()>& apply)
{
    if (commit_)
        commit_(change, result, apply);
    else
        apply();
}

SessionResult BoxSession::Fail(SessionStep step, int slot, AnswerFailure why)
{
    SessionResult result;
    result.failed = step;
    result.slot = slot;
    result.why = why;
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
    BoxPacket answer = answer_;
    RunDiscovery(devices_, clock_, answer);
    Change(SessionChange::AnswerRead, {}, [&] { answer_ = answer; });
    if (devices_.count == 0)
        return Fail(SessionStep::Discovery, -1, AnswerFailure::NoLink);

    devices_.selectedDevice = 0;
    devices_.SetCurrent(0);
    if (!devices_.Current().link.IsOpen())
        return Fail(SessionStep::Discovery, 0, AnswerFailure::NoLink);

    AnswerFailure why = AnswerFailure::None;
    if (!QueryBox(devices_.CurrentLink(), clock_, answer, &why))
        return Fail(SessionStep::FirstQuery, 0, why);
    Change(SessionChange::RecordsRead, {}, [&] {
        answer_ = answer;
        confirmed_ = answer;
        working_ = answer;
    });
    return {};
}

void BoxSession::Disconnect()
{
    devices_.CloseAllAndClear();
}

SessionResult BoxSession::Select(int slot)
{
    if (slot < 0 || slot >= DeviceList::kSlots)
        return Fail(SessionStep::SelectQuery, slot, AnswerFailure::NoLink);
    devices_.selectedDevice = uint8_t(slot);
    devices_.SetCurrent(slot);
    if (!devices_.Current().link.IsOpen())
        return {};
    BoxPacket answer = answer_;
    AnswerFailure why = AnswerFailure::None;
    if (!QueryBox(devices_.CurrentLink(), clock_, answer, &why))
        return Fail(SessionStep::SelectQuery, slot, why);
    Change(SessionChange::RecordsRead, {}, [&] {
        answer_ = answer;
        confirmed_ = answer;
        working_ = answer;
    });
    return {};
}

SessionResult BoxSession::Reset(ResetKind kind)
{
    BoxPacket request;
    BoxPacket answer;
    BoxLink* link = nullptr;
    uint8_t boxId = 0;
    int slot = 0;
    Change(SessionChange::ReadRecords, {}, [&] {
        request = working_;
        answer = answer_;
        link = devices_.CurrentLink();
        boxId = devices_.Current().boxId;
        slot = devices_.CurrentSlot();
    });
    if (stop_.load())
        return Fail(SessionStep::ResetCommand, slot, AnswerFailure::None);

    const uint8_t code =
        kind == ResetKind::Hardware ? BoxProtocol::kHardwareReset : BoxProtocol::kSoftwareReset;
    AnswerFailure why = AnswerFailure::None;
    if (!SendCommand(link, clock_, request, code, boxId, kCommandPauseMs, &why))
        return FailRequest(request, SessionStep::ResetCommand, slot, why);
    if (stop_.load() || !QueryBox(link, clock_, answer, &why))
        return FailRequest(request, SessionStep::ResetQuery, slot, stop_.load() ? AnswerFailure::None : why);
    Change(SessionChange::RecordsRead, {}, [&] {
        answer_ = answer;
        confirmed_ = answer;
        working_ = answer;
    });
    return {};
}

SessionResult BoxSession::Apply()
{
    BoxPacket request;
    BoxPacket confirmed;
    BoxPacket answer;
    Change(SessionChange::ReadRecords, {}, [&] {
        request = working_;
        confirmed = confirmed_;
        answer = answer_;
    });
    const uint8_t newId = request[Record::kBoxId];
    const int slot = devices_.CurrentSlot();
    BoxLink* link = devices_.CurrentLink();
    BoxEntry& entry = devices_.Current();
    AnswerFailure why = AnswerFailure::None;
    // A step that is not taken because the session was told to stop fails
    // with no transaction failure.
    auto send = [&](uint8_t code, uint8_t value) {
        why = AnswerFailure::None;
        return !stop_.load() && SendCommand(link, clock_, request, code, value, kCommandPauseMs, &why);
    };

    if (!SettingsEqual(confirmed, request) && !send(BoxProtocol::kSettings, entry.boxId))
        return FailRequest(request, SessionStep::ApplySettings, slot, why);
    if (newId != confirmed[Record::kBoxId]) {
        if (!send(BoxProtocol::kSetId, newId))
            return FailRequest(request, SessionStep::ApplySetId, slot, why);
        Change(SessionChange::BoxIdChanged, {}, [&] { entry.boxId = newId; });
    }
    if (!send(BoxProtocol::kApplyEnd, entry.boxId))
        return FailRequest(request, SessionStep::ApplyEnd, slot, why);
    why = AnswerFailure::None;
    if (stop_.load() || !QueryBox(link, clock_, answer, &why))
        return FailRequest(request, SessionStep::ApplyQuery, slot, why);
    Change(SessionChange::RecordsRead, {}, [&] {
        answer_ = answer;
        confirmed_ = answer;
        working_ = answer;
    });
    return {};
}

SessionResult BoxSession::ApplyToEveryBox()
{
    BoxPacket request;
    BoxPacket answer;
    int count = 0;
    Change(SessionChange::ReadRecords, {}, [&] {
        request = working_;
        answer = answer_;
        count = devices_.count;
    });

    SessionResult failure;
    for (int i = 0; i < count && i < DeviceList::kSlots && failure.Ok(); ++i) {
        devices_.SetCurrent(i);
        BoxLink* link = devices_.CurrentLink();
        if (!link->IsOpen())
            continue;
        const uint8_t boxId = devices_.entries[size_t(i)].boxId;
        AnswerFailure why = AnswerFailure::None;
        if (stop_.load() ||
            !SendCommand(link, clock_, request, BoxProtocol::kSettings, boxId, kCommandPauseMs, &why))
            failure = Fail(SessionStep::ApplySettings, i, why);
        else if (stop_.load() ||
                 !SendCommand(link, clock_, request, BoxProtocol::kApplyEnd, boxId, kCommandPauseMs, &why))
            failure = Fail(SessionStep::ApplyEnd, i, why);
        else if (stop_.load() || !QueryBox(link, clock_, answer, &why))
            failure = Fail(SessionStep::ApplyQuery, i, why);
    }

    // Single-box requests that follow go to the box the list shows.
    devices_.SetCurrent(devices_.selectedDevice);
    if (!failure.Ok()) {
        Change(SessionChange::AnswerRead, {}, [&] { answer_ = answer; });
        return FailRequest(request, failure.failed, failure.slot, failure.why);
    }
    // The records describe the selected box, not the last one that answered.
    if (!stop_.load() && devices_.Current().link.IsOpen())
        QueryBox(devices_.CurrentLink(), clock_, answer);
    Change(SessionChange::RecordsRead, {}, [&] {
        answer_ = answer;
        confirmed_ = answer;
        working_ = answer;
    });
    return {};
}

SessionResult BoxSession::PatternOn(int slot, uint8_t code)
{
    devices_.SetCurrent(slot);
    AnswerFailure why = AnswerFailure::None;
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
    if (devices_.Current().link.IsOpen() && QueryBox(devices_.CurrentLink(), clock_, answer)) {
        Change(SessionChange::RecordsRead, {}, [&] {
            answer_ = answer;
            confirmed_ = answer;
            working_ = answer;
        });
    }
}

void BoxSession::PatternOnListedBox(int slot, uint8_t code)
{
    devices_.SetCurrent(slot);
    if (devices_.Current().link.IsOpen())
        SendCommand(devices_.CurrentLink(), clock_, working_, code, devices_.Current().boxId,
                    kPatternPauseMs);
    QuerySelectedQuietly();
}

void BoxSession::PatternOffEveryBox()
{
    for (int i = 0; i < devices_.count && i < DeviceList::kSlots; ++i) {
        devices_.SetCurrent(i);
        if (devices_.Current().link.IsOpen())
            SendCommand(devices_.CurrentLink(), clock_, working_, BoxProtocol::kPatternOff,
                        devices_.Current().boxId, kPatternPauseMs);
    }
    QuerySelectedQuietly();
}
