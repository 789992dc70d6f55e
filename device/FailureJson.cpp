#include "device/FailureJson.h"

#include <nlohmann/json.hpp>

namespace {
using Json = nlohmann::ordered_json;
}  // namespace

nlohmann::ordered_json LinkFaultJson(const LinkFault& cause)
{
    if (!cause.Any())
        return nullptr;
    const SerialOutcome& o = cause.outcome;
    return {{"call", LinkFaultOpName(cause.op)},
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
            {"failure", AnswerFailureName(why)},
            {"cause", FailureCause(why, cause)},
            {"port", PortExplains(why, cause) ? LinkFaultJson(cause) : Json(nullptr)},
            {"message", message}};
}
