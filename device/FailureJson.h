#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "device/BoxLink.h"
#include "device/BoxTransaction.h"

// Why a request or query failed, as the tools and the service report it to
// people and programs.

// In words: the port's own cause when the port failed or refused the request
// ("the port hung up (the box or its cable was removed)", "write failed:
// Input/output error"), else the answer's fault.
std::string FailureCause(AnswerFailure why, const LinkFault& cause);
// The port's failure as a JSON object: which call, how it ended, the system's
// code and words and the cause in words; null when there is none.
nlohmann::ordered_json LinkFaultJson(const LinkFault& cause);
// A failed step as one object: com, step, failure, cause, port (the port's
// failure where it explains the step's) and the message a person reads.
nlohmann::ordered_json FailureObject(int com, const std::string& step, AnswerFailure why,
                                     const LinkFault& cause, const std::string& message);
