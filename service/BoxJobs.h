#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "device/BoxPacket.h"
#include "device/SessionSteps.h"
#include "device/SettingsEdit.h"
#include "platform/Clock.h"
#include "platform/SerialDevice.h"

// One job on one box, as zentilectl does it for one --com port: the port is
// opened, the box queried into a box session, the job carried out through
// that session and the port closed again, so that the window, zentile-align
// and zentilectl can use it between jobs.
struct JobOutcome {
    enum Kind {
        Ok,
        Busy,     // another program holds the port
        Missing,  // no such port
        Failed,   // the port failed to open, the box did not answer or a step failed
        Refused,  // the box's settings cannot take the change: nothing was sent after the query
    } kind = Ok;
    nlohmann::ordered_json error;  // on failure: the failure object (step, cause ...) or {key, reason}
    BoxPacket record;              // the box's settings after the job, where it answered
    bool answered = false;

    bool IsOk() const { return kind == Ok; }
};

class BoxJobs {
public:
    BoxJobs(SerialPortProvider& ports, Clock& clock) : ports_(ports), clock_(clock) {}

    // A query of the box's settings.
    JobOutcome Query(int com);
    // The changes as `zentilectl set --com` (or `load --com`, with a preset's
    // changes) applies them: query, the model's edit rules, the apply plan.
    JobOutcome Configure(int com, const SettingsChanges& changes);
    JobOutcome Reset(int com, ResetKind kind);
    // Pattern on (test: kPatternOn, rgbw: kRgbwOn) or off (code 0), then a
    // query, as `zentilectl pattern --com` does.
    JobOutcome Pattern(int com, uint8_t onCode);
    // Pattern on, without the query after it; and pattern off: identify's two
    // halves.
    JobOutcome PatternOnly(int com, bool on);
    // check: the box's settings compared with the preset's changes; check is
    // the comparison object. Only a query is sent.
    JobOutcome Check(int com, const SettingsChanges& changes, nlohmann::ordered_json& check);

private:
    SerialPortProvider& ports_;
    Clock& clock_;
};
