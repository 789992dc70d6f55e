#pragma once
#include <cstddef>
#include <string_view>

// The control centre's fixed user-visible texts: the captions of the main
// window's labels and the texts of its error message boxes. Both tables are
// constant data, complete before any code of the program runs, and never
// change. Callers read them by fixed index.
namespace TextTables {
constexpr size_t kMainWindowTextCount = 37;
constexpr size_t kErrorMessageCount = 14;

// Entry index of the main-window text table; an index outside the table gives
// an empty text.
std::wstring_view MainWindowText(size_t index);
// Error message index; an index outside the table gives an empty text.
std::wstring_view ErrorMessage(size_t index);

// The caption of every error message box (not part of the tables).
constexpr std::wstring_view kErrorCaption = L"KorvanError...";
}  // namespace TextTables

// Error messages by meaning, as the operations show them.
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
}  // namespace ErrorText
