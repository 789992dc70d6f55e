#pragma once
#include <string>
#include <string_view>

#include "device/BoxLink.h"
#include "device/BoxTransaction.h"

// Every failure in the words the programs show: the port's fault, the
// answer's fault, the cause of a failed request and a failed step. The
// control centre, zentilectl, zentile-align and zentiled all read them here.

// What a hang-up means to the user.
constexpr const char* kHungUpText = "the port hung up (the box or its cable was removed)";

// The port's cause: "the port hung up (the box or its cable was removed)",
// "write failed: Input/output error", "the write did not finish within
// 1000 ms"; "" when there is none.
std::string DescribeLinkFault(const LinkFault& fault);
// The answer's fault: "no answer within 20 s", "answered with the wrong
// code" ...; "ok" for none.
std::string DescribeAnswerFailure(AnswerFailure failure);
// The answer's fault as a fixed name for machine-readable output:
// "timed-out", "wrong-code" ...; "stopped" for none.
const char* AnswerFailureName(AnswerFailure failure);
// "within 20 s": how long a request waits for its answer.
std::string AnswerWaitText();

// Whether the port's own fault explains the failure (a write that failed, a
// port that failed while the answer was awaited).
bool PortExplains(AnswerFailure why, const LinkFault& cause);
// The cause of a failed request: the port's own when it explains the failure,
// else the answer's fault; "stopped" when the sequence stopped before asking.
std::string FailureCause(AnswerFailure why, const LinkFault& cause);
// When discovery finds no box: "no box found on COM1 to COM14", and with the
// first line of the control centre's message after it in brackets.
std::string NoBoxFoundText();
std::string NoBoxFoundWithMessageText();
// A failed step on a port: "COM3: <step>: <cause>".
std::string StepFailureText(int com, std::string_view step, AnswerFailure why, const LinkFault& cause);
