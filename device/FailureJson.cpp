/*
 * Turns a failed request into ordered JSON for programs. FailureName gives each failure a fixed
 * name, and FailureCause gives its words, taking the port's own fault through DescribeLinkFault
 * when a write or the port failed. LinkFaultJson details that fault. FailureObject joins these
 * with the com, step and message, and ordered JSON keeps the members in the order written.
 */
#include "device/FailureJson.h"

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

// Whether the port's own fault explains the failure (a write that failed, a
// port that failed while the answer was awaited).
bool PortExplains(AnswerFailure why, const LinkFault& cause)
{
    return cause.Any() && (why == AnswerFailure::WriteFailed || why == AnswerFailure::PortFailed);
}

}  // namespace

std::string FailureCause(AnswerFailure why, const LinkFault& cause)
{
    if (PortExplains(why, cause))
        return DescribeLinkFault(cause);
    // Time-outs and unexplained write failures get fixed words here, and None reads "stopped".
    // Every other failure takes DescribeAnswerFailure's words; for example WriteFailed with no
    // port fault gives "the request could not be written".
    switch (why) {
        case AnswerFailure::TimedOut:
            return "no answer within 20 s";
        case AnswerFailure::WriteFailed:
            return "the request could not be written";
        case AnswerFailure::None:
            return "stopped";
        default:
            return DescribeAnswerFailure(why);
    }
}

namespace {

const char* FailureName(AnswerFailure why)
{
    // None and Stopped share one name; a value outside the enumeration falls through to "failed".
    switch (why) {
        case AnswerFailure::None:
        case AnswerFailure::Stopped:
            return "stopped";
        case AnswerFailure::NoLink:
            return "no-link";
        case AnswerFailure::WriteFailed:
            return "write-failed";
        case AnswerFailure::TimedOut:
            return "timed-out";
        case AnswerFailure::PortFailed:
            return "port-failed";
        case AnswerFailure::WrongCode:
            return "wrong-code";
        case AnswerFailure::NoEndMarker:
            return "no-end-marker";
        case AnswerFailure::Resync:
            return "resync";
    }
    return "failed";
}

}  // namespace

nlohmann::ordered_json LinkFaultJson(const LinkFault& cause)
{
    if (!cause.Any())
        return nullptr;
    const SerialOutcome& o = cause.outcome;
    // Any operation other than Write or Read is reported as "wait".
    const char* call = cause.op == LinkFault::Write ? "write" : cause.op == LinkFault::Read ? "read" : "wait";
    return {{"call", call},
            {"outcome", SerialOutcomeName(o.kind)},
            {"os_code", o.code ? Json(o.code) : Json(nullptr)},
            {"os_text", o.text.empty() ? Json(nullptr) : Json(o.text)},
            {"text", DescribeLinkFault(cause)}};
}

Json FailureObject(int com, const std::string& step, AnswerFailure why, const LinkFault& cause,
                   const std::string& message)
{
    return {{"com", com},
            {"step", step},
            {"failure", FailureName(why)},
            {"cause", FailureCause(why, cause)},
            {"port", PortExplains(why, cause) ? LinkFaultJson(cause) : Json(nullptr)},
            {"message", message}};
}
