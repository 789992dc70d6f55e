#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "device/BoxLink.h"
#include "device/BoxTransaction.h"
#include "device/FailureText.h"

// Why a request or query failed, as the tools and the service report it to
// programs; the words are FailureText's.
// The port's failure as a JSON object: which call, how it ended, the system's
// code and words and the cause in words; null when there is none.
nlohmann::ordered_json LinkFaultJson(const LinkFault& cause);
// A failed step as one object: com, step, failure, cause, port (the port's
// failure where it explains the step's) and the message a person reads.
nlohmann::ordered_json FailureObject(int com, const std::string& step, AnswerFailure why,
                                     const LinkFault& cause, const std::string& message);
