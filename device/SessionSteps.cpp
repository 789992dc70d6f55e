/*
 * Maps each failing session step to its texts: a description, the command-line tool's text, an
 * error code and the window's message index for hardware and software resets. StepTexts indexes
 * kSteps directly by enumeration value, and InEnumerationOrder proves at compile time that row i
 * belongs to step i. A value past the table, or a negative one wrapped by the cast to size_t,
 * falls back to kUnknownStep. StepMessage and DescribeSessionStep read a row's message column and
 * description. ErrorText::Message turns the index into text.
 */
#include "device/SessionSteps.h"

#include <array>

namespace ErrorText {
namespace {
// Constant-initialised, so the table exists before any constructor runs.
constexpr std::array<std::wstring_view, kCount> kMessages = {
    L"The Serial COM initialize fail.\nPlease check again.",
    L"It found that is disconnect with Serial COM.",
    L"ZentileMaster initialize fail.",
    L"Switch to pattern on is fail.",
    L"Switch to pattern off is fail.",
    L"Switch to device fail.",
    L"ZentileMaster hardware reset fail.\nErrorCode = 0xA001",
    L"ZentileMaster hardware reset fail.\nErrorCode = 0xA002",
    L"ZentileMaster software reset fail.\nErrorCode = 0xA001",
    L"ZentileMaster software reset fail.\nErrorCode = 0xA002",
    L"ZentileMaster apply fail.\nErrorCode = 0xA001",
    L"ZentileMaster apply fail.\nErrorCode = 0xA002",
    L"ZentileMaster apply fail.\nErrorCode = 0xA003",
    L"ZentileMaster apply fail.\nErrorCode = 0xA004",
};
}  // namespace

std::wstring_view Message(size_t index)
{
    // The index is the same size_t that StepMessage returns, so callers can pass it straight
    // through.
    return index < kMessages.size() ? kMessages[index] : std::wstring_view{};
}
}  // namespace ErrorText

namespace {

using namespace ErrorText;

// One row per step, in the enumeration's order.
constexpr SessionStepTexts kSteps[] = {
    {SessionStep::None, "ok", "failed", 0, kSerialInitFail, kSerialInitFail},
    {SessionStep::Discovery, "no box found", "Serial COM initialize fail (no box found)", 0, kSerialInitFail,
     kSerialInitFail},
    {SessionStep::FirstQuery, "the first box did not answer", "query", 0, kSerialInitFail, kSerialInitFail},
    {SessionStep::SelectQuery, "the selected box did not answer", "query", 0, kSwitchDeviceFail,
     kSwitchDeviceFail},
    {SessionStep::ResetCommand, "the reset was not confirmed", "reset fail (reset command)", 0xA001,
     kHardwareResetNotConfirmed, kSoftwareResetNotConfirmed},
    {SessionStep::ResetQuery, "the box did not answer after the reset", "reset fail (query after the reset)",
     0xA002, kHardwareResetReadBack, kSoftwareResetReadBack},
    {SessionStep::ApplySettings, "the settings were not confirmed",
     "apply fail (settings command, ErrorCode = 0xA001)", 0xA001, kApplySettingsNotConfirmed,
     kApplySettingsNotConfirmed},
    {SessionStep::ApplySetId, "the new ID was not confirmed",
     "apply fail (set-ID command, ErrorCode = 0xA002)", 0xA002, kApplySetIdNotConfirmed,
     kApplySetIdNotConfirmed},
    {SessionStep::ApplyEnd, "the end of the apply was not confirmed",
     "apply fail (apply-end command, ErrorCode = 0xA003)", 0xA003, kApplyEndNotConfirmed,
     kApplyEndNotConfirmed},
    {SessionStep::ApplyQuery, "the box did not answer after the apply",
     "apply fail (query after the apply, ErrorCode = 0xA004)", 0xA004, kApplyReadBack, kApplyReadBack},
    {SessionStep::PatternOn, "the pattern was not switched on", "Switch to pattern on is fail", 0,
     kPatternOnFail, kPatternOnFail},
    {SessionStep::PatternOff, "the pattern was not switched off", "Switch to pattern off is fail", 0,
     kPatternOffFail, kPatternOffFail},
};

// Because of this check, inserting a row out of order fails compilation. A step added at the end
// of the enumeration without a row still passes and reads as kUnknownStep.
constexpr bool InEnumerationOrder()
{
    for (size_t i = 0; i < std::size(kSteps); ++i) {
        if (static_cast<size_t>(kSteps[i].step) != i)
            return false;
    }
    return true;
}
static_assert(InEnumerationOrder(), "one row per step, in the enumeration's order");

// Reads as a failed connection: step None with the serial-initialisation message in both columns.
constexpr SessionStepTexts kUnknownStep = {SessionStep::None, "unknown step", "failed", 0,
                                           kSerialInitFail,   kSerialInitFail};

}  // namespace

const SessionStepTexts& StepTexts(SessionStep step)
{
    // A negative enumeration value becomes a huge size_t here, so it takes the same fallback as
    // one past the end.
    const auto index = static_cast<size_t>(step);
    return index < std::size(kSteps) ? kSteps[index] : kUnknownStep;
}

size_t StepMessage(SessionStep step, ResetKind kind)
{
    const SessionStepTexts& row = StepTexts(step);
    // Only the two reset rows hold different columns. ResetCommand gives
    // kSoftwareResetNotConfirmed for Software and kHardwareResetNotConfirmed for Hardware; every
    // other row returns the same index either way.
    return kind == ResetKind::Software ? row.softwareResetMessage : row.message;
}

const char* DescribeSessionStep(SessionStep step)
{
    // data() is terminated because every description, kUnknownStep's included, is built from a
    // string literal.
    return StepTexts(step).description.data();
}
