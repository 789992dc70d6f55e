#pragma once
#include <cstddef>
#include <string_view>

#include "device/SessionSteps.h"
#include "device/SettingsTable.h"

// The control centre's fixed user-visible texts: the captions of the main
// window's labels and the texts of its error message boxes. Both tables are
// constant data, complete before any code of the program runs, and never
// change. Callers read them by fixed index.
namespace TextTables {
// The entries before the setting groups' captions, the groups' captions (the
// settings table's, in its order) and the entries after them.
constexpr size_t kTextsBeforeGroups = 5;
constexpr size_t kTextsAfterGroups = 1;
constexpr size_t kMainWindowTextCount =
    kTextsBeforeGroups + SettingsTable::CaptionCount() + kTextsAfterGroups;
constexpr size_t kErrorMessageCount = ErrorText::kCount;

// Entry index of the main-window text table; an index outside the table gives
// an empty text.
std::wstring_view MainWindowText(size_t index);
// Error message index (ErrorText); an index outside the table gives an empty
// text. The messages live with the session steps whose failures show them.
inline std::wstring_view ErrorMessage(size_t index)
{
    return ErrorText::Message(index);
}

// The caption of every error message box (not part of the tables).
constexpr std::wstring_view kErrorCaption = L"KorvanError...";
}  // namespace TextTables
