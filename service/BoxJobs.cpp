/*
 * Runs one-port jobs on a box. Each job opens the COM port into a session of its own and reads the
 * box's settings, then does its work and turns the result into a JobOutcome. On success the
 * outcome holds the box's confirmed record; on failure it holds a JSON error object naming the
 * port, the step and the cause. WithBox puts the open-and-read step before every job body, so a
 * body only runs once the settings have been read. Edits are checked against the confirmed record
 * first, and a refused edit is answered without any further step on the box.
 */
#include "service/BoxJobs.h"

#include "device/BoxSession.h"
#include "device/BoxTarget.h"
#include "device/FailureJson.h"
#include "device/PresetJson.h"
#include "device/SettingsRecord.h"
#include "device/SettingsView.h"

namespace {

using Json = nlohmann::ordered_json;

// Busy and Missing keep kinds and failure words of their own; any other open error becomes Failed,
// "open-failed", with the system's reason as its cause. "port" is null because nothing opened. For
// example, a busy port 3 gives the message ComName(3) + ": in use by another program".
JobOutcome OpenFailure(int com, const SerialOpenError& e)
{
    JobOutcome o;
    o.kind = e.kind == SerialOpenError::Busy      ? JobOutcome::Busy
             : e.kind == SerialOpenError::Missing ? JobOutcome::Missing
                                                  : JobOutcome::Failed;
    std::string cause = e.kind == SerialOpenError::Busy      ? "in use by another program"
                        : e.kind == SerialOpenError::Missing ? "no such port"
                                                             : e.reason;
    o.error = {{"com", com},
               {"step", "open"},
               {"failure", o.kind == JobOutcome::Busy      ? "busy"
                           : o.kind == JobOutcome::Missing ? "missing"
                                                           : "open-failed"},
               {"cause", cause},
               {"port", nullptr},
               {"message", ComName(com) + ": " + cause}};
    return o;
}

JobOutcome StepFailure(int com, const SessionResult& r)
{
    JobOutcome o;
    o.kind = JobOutcome::Failed;
    const std::string step(StepTexts(r.failed).ctlText);
    o.error = FailureObject(com, step, r.why, r.cause, StepFailureText(com, step, r.why, r.cause));
    return o;
}

// The port opened as the session's only box and the box's settings read into
// its records, as zentilectl opens one --com port.
bool OpenJobBox(BoxSession& session, int com, JobOutcome& failure)
{
    const OneBoxResult r = OpenOneBox(session, com);
    // An open failure is reported ahead of the query; a port that opened but whose settings read
    // failed is reported as the failed query step. When both succeed, failure is left as it was.
    if (!r.opened)
        failure = OpenFailure(com, r.openError);
    else if (!r.query.Ok())
        failure = StepFailure(com, r.query);
    return r.Ok();
}

JobOutcome Done(const BoxSession& session)
{
    JobOutcome o;
    o.record = session.Confirmed();
    o.answered = true;
    return o;
}

// A refusal still counts as answered and carries the box's current record. Its error names the
// preset key of the rejected field and the reason.
JobOutcome Refusal(const EditError& error, const BoxPacket& record)
{
    JobOutcome o;
    o.kind = JobOutcome::Refused;
    o.error = {{"key", PresetKey(error.field)}, {"reason", error.reason}};
    o.record = record;
    o.answered = true;
    return o;
}

// The job's session result as its outcome: the box's settings when it
// succeeded, the failed step otherwise.
JobOutcome Finish(int com, const BoxSession& session, const SessionResult& r)
{
    return r.Ok() ? Done(session) : StepFailure(com, r);
}

// Opens the box on com into a session of its own and runs job on it.
template <typename Job>
JobOutcome WithBox(SerialPortProvider& ports, Clock& clock, int com, Job job)
{
    BoxSession session(ports, clock);
    JobOutcome failure;
    if (!OpenJobBox(session, com, failure))
        return failure;
    return job(session);
}

}  // namespace

JobOutcome BoxJobs::Query(int com)
{
    return WithBox(ports_, clock_, com, [](BoxSession& session) { return Done(session); });
}

JobOutcome BoxJobs::Configure(int com, const SettingsChanges& changes)
{
    return WithBox(ports_, clock_, com, [&](BoxSession& session) {
        BoxPacket edited;
        EditError error;
        // The edit is checked against the confirmed record before any step on the box, so a
        // refused change leaves the box untouched.
        if (!EditRecord(session.Confirmed(), changes, edited, error))
            return Refusal(error, session.Confirmed());
        // Apply is called only after the working copy holds the edited record.
        session.Working() = edited;
        return Finish(com, session, session.Apply());
    });
}

JobOutcome BoxJobs::Reset(int com, ResetKind kind)
{
    return WithBox(ports_, clock_, com,
                   [&](BoxSession& session) { return Finish(com, session, session.Reset(kind)); });
}

JobOutcome BoxJobs::Pattern(int com, uint8_t onCode)
{
    return WithBox(ports_, clock_, com, [&](BoxSession& session) {
        // An onCode of 0 means pattern off. Select(0) runs only after the pattern step succeeded,
        // and its result decides the outcome; a failed pattern step is reported without selecting.
        const SessionResult r = onCode ? session.PatternOn(0, onCode) : session.PatternOff(0);
        return r.Ok() ? Finish(com, session, session.Select(0)) : StepFailure(com, r);
    });
}

JobOutcome BoxJobs::PatternOnly(int com, bool on)
{
    return WithBox(ports_, clock_, com, [&](BoxSession& session) {
        // Unlike Pattern, this uses the protocol's fixed on code and runs no Select afterwards.
        return Finish(com, session,
                      on ? session.PatternOn(0, BoxProtocol::kPatternOn) : session.PatternOff(0));
    });
}

JobOutcome BoxJobs::Check(int com, const SettingsChanges& changes, Json& check)
{
    return WithBox(ports_, clock_, com, [&](BoxSession& session) {
        BoxPacket expected;
        EditError error;
        if (!EditRecord(session.Confirmed(), changes, expected, error))
            return Refusal(error, session.Confirmed());
        // Nothing is sent to the box. The confirmed record and the record the changes would
        // produce are compared into check, and the job answers with the confirmed record.
        check = CheckObject(com, session.Confirmed()[Record::kBoxId], session.Confirmed(), expected);
        return Done(session);
    });
}
