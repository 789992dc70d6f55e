/*
 * Gives words for every failure the programs show. A link fault is described from its outcome
 * kind. Answer failures come from a constexpr table indexed by the enumeration's value, and a
 * static_assert keeps that table in order. FailureCause chooses between the port's words and the
 * answer's, and StepFailureText and the no-box texts build whole lines from these pieces with
 * ComName.
 */
#include "device/FailureText.h"

#include <iterator>

#include "device/DeviceList.h"
#include "device/SessionSteps.h"
#include "device/SettingsView.h"

std::string DescribeLinkFault(const LinkFault& fault)
{
    const SerialOutcome& o = fault.outcome;
    const char* op = LinkFaultOpName(fault.op);
    // Ok yields an empty string. A timed-out write names BoxLink::kWriteWaitMs, while a read or
    // wait becomes "<op> timed out". OsError leaves the switch and is described below.
    switch (o.kind) {
        case SerialOutcome::Ok:
            return {};
        case SerialOutcome::TimedOut:
            return fault.op == LinkFault::Write
                       ? "the write did not finish within " + std::to_string(BoxLink::kWriteWaitMs) + " ms"
                       : std::string(op) + " timed out";
        case SerialOutcome::HungUp:
            return kHungUpText;
        case SerialOutcome::OsError:
            break;
    }
    // The system's text is preferred, else the code; for example op "read", code 5 and empty text
    // give "read failed: error 5".
    std::string text = o.text.empty() ? "error " + std::to_string(o.code) : o.text;
    return std::string(op) + " failed: " + text;
}

namespace {

// One row per answer failure, in the enumeration's order: its name in JSON
// and its words (a time-out's go on with how long the answer was awaited).
struct AnswerFailureRow {
    AnswerFailure failure;
    const char* name;
    const char* words;
};
// Row i must hold failure i, because RowOf finds a row by the enumeration's numeric value and not
// by searching.
constexpr AnswerFailureRow kAnswerFailures[] = {
    {AnswerFailure::None, "stopped", "ok"},
    {AnswerFailure::NoLink, "no-link", "the port is not open"},
    {AnswerFailure::WriteFailed, "write-failed", "the request could not be written"},
    {AnswerFailure::TimedOut, "timed-out", "no answer"},
    {AnswerFailure::PortFailed, "port-failed", "the port failed"},
    {AnswerFailure::WrongCode, "wrong-code", "answered with the wrong code"},
    {AnswerFailure::NoEndMarker, "no-end-marker", "answered without the end marker 0xAA"},
    {AnswerFailure::Resync, "resync", "asked for a resync"},
    {AnswerFailure::Stopped, "stopped", "stopped before the box answered"},
};

// Evaluated at compile time, so a row out of place stops the build.
constexpr bool RowsInOrder()
{
    for (size_t i = 0; i < std::size(kAnswerFailures); ++i) {
        if (size_t(kAnswerFailures[i].failure) != i)
            return false;
    }
    return true;
}
static_assert(RowsInOrder(), "one row per answer failure, in the enumeration's order");

const AnswerFailureRow* RowOf(AnswerFailure failure)
{
    const size_t i = size_t(failure);
    // A value beyond the table yields null; callers then fall back to "unknown failure" or
    // "failed".
    return i < std::size(kAnswerFailures) ? &kAnswerFailures[i] : nullptr;
}

}  // namespace

std::string DescribeAnswerFailure(AnswerFailure failure)
{
    const AnswerFailureRow* row = RowOf(failure);
    if (!row)
        return "unknown failure";
    // Only a time-out gets the wait appended: "no answer" + " " + "within 20 s" gives "no answer
    // within 20 s".
    if (failure == AnswerFailure::TimedOut)
        return std::string(row->words) + " " + AnswerWaitText();
    return row->words;
}

const char* AnswerFailureName(AnswerFailure failure)
{
    const AnswerFailureRow* row = RowOf(failure);
    return row ? row->name : "failed";
}

std::string AnswerWaitText()
{
    return "within " + std::to_string(BoxTransaction::kAnswerWaitSeconds) + " s";
}

bool PortExplains(AnswerFailure why, const LinkFault& cause)
{
    return cause.Any() && (why == AnswerFailure::WriteFailed || why == AnswerFailure::PortFailed);
}

std::string FailureCause(AnswerFailure why, const LinkFault& cause)
{
    if (PortExplains(why, cause))
        return DescribeLinkFault(cause);
    // None is worded "stopped" here rather than the table's "ok".
    return why == AnswerFailure::None ? "stopped" : DescribeAnswerFailure(why);
}

std::string StepFailureText(int com, std::string_view step, AnswerFailure why, const LinkFault& cause)
{
    return ComName(com) + ": " + std::string(step) + ": " + FailureCause(why, cause);
}

std::string NoBoxFoundText()
{
    return "no box found on " + ComName(DeviceList::kFirstPort) + " to " + ComName(DeviceList::kLastPort);
}

std::string NoBoxFoundWithMessageText()
{
    // Only the message's first line is kept, or all of it when it has no newline. Each wide
    // character is narrowed with a plain cast to char.
    const std::wstring_view message = ErrorText::Message(ErrorText::kSerialInitFail);
    std::string line;
    for (wchar_t c : message.substr(0, message.find(L'\n')))
        line += char(c);
    return NoBoxFoundText() + " (" + line + ")";
}
