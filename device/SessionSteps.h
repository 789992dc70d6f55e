#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

// The steps of the box session's sequences that can fail, and one table of
// what each failure says: the control centre's message, zentilectl's text and
// the error code both show. Whoever reports a failed step reads this table.

// The step of a sequence that failed.
enum class SessionStep : int32_t {
    None = 0,
    Discovery,      // no box answered, or the first box's link is not open
    FirstQuery,     // the first box did not answer the query after discovery
    SelectQuery,    // the newly selected box did not answer the query
    ResetCommand,   // the reset command was not confirmed
    ResetQuery,     // the box did not answer the query after the reset
    ApplySettings,  // the settings command was not confirmed
    ApplySetId,     // the set-ID command was not confirmed
    ApplyEnd,       // the apply-end command was not confirmed
    ApplyQuery,     // the box did not answer the query after the apply
    PatternOn,      // pattern on (or RGBW on) was not confirmed
    PatternOff,     // pattern off was not confirmed
};

enum class ResetKind { Hardware, Software };

// The control centre's error messages, by index. The window shows them in a
// message box captioned "KorvanError...". Constant data, complete before any
// code of the program runs.
namespace ErrorText {
constexpr size_t kSerialInitFail = 0;
constexpr size_t kDisconnected = 1;
constexpr size_t kInitFail = 2;
constexpr size_t kPatternOnFail = 3;
constexpr size_t kPatternOffFail = 4;
constexpr size_t kSwitchDeviceFail = 5;
constexpr size_t kHardwareResetNotConfirmed = 6;
constexpr size_t kHardwareResetReadBack = 7;
constexpr size_t kSoftwareResetNotConfirmed = 8;
constexpr size_t kSoftwareResetReadBack = 9;
constexpr size_t kApplySettingsNotConfirmed = 10;
constexpr size_t kApplySetIdNotConfirmed = 11;
constexpr size_t kApplyEndNotConfirmed = 12;
constexpr size_t kApplyReadBack = 13;
constexpr size_t kCount = 14;

// The message at index; an index outside the table gives an empty text.
std::wstring_view Message(size_t index);
}  // namespace ErrorText

// What a failed step says. A reset step's window message names the kind of
// reset; every other step has one message for all.
struct SessionStepTexts {
    SessionStep step;
    // A short account of the failure, for logs and traces.
    std::string_view description;
    // zentilectl's name of the failed step in its one-line errors.
    std::string_view ctlText;
    // The error code the messages show (0xA001 ...); 0 where they show none.
    uint16_t errorCode;
    // The window's message (ErrorText index): after a hardware reset for the
    // reset steps, and after a software reset.
    size_t message;
    size_t softwareResetMessage;
};

// The row of step; a value outside the enumeration gives a row that reads as
// a failed connection.
const SessionStepTexts& StepTexts(SessionStep step);
// The window's message for step failed by a reset of kind, or by any other
// sequence (kind then does not matter).
size_t StepMessage(SessionStep step, ResetKind kind);
// The step's description.
const char* DescribeSessionStep(SessionStep step);
