#include "mainwindow/TextTables.h"

#include <array>

namespace TextTables {
namespace {
// Constant-initialised, so the table exists before any constructor runs.
constexpr std::wstring_view kBeforeGroups[kTextsBeforeGroups] = {
    L"KorvanControlCenter Vx.xx - FWVer: Vx.xx", L"Device List", L"FW:30\nCOM:10\nID:20", L"DP1", L"DP2",
};
constexpr std::wstring_view kAfterGroups[kTextsAfterGroups] = {L"Device Setting Sync"};

// The fixed texts, then each setting group's caption and its choices'
// captions from the settings table, then the rest.
constexpr std::array<std::wstring_view, kMainWindowTextCount> kMainWindowTexts = [] {
    std::array<std::wstring_view, kMainWindowTextCount> texts{};
    size_t n = 0;
    for (std::wstring_view text : kBeforeGroups)
        texts[n++] = text;
    for (const SettingGroupRow& row : SettingsTable::kRows) {
        texts[n++] = row.caption;
        for (const SettingChoice& choice : row.choices)
            texts[n++] = choice.caption;
    }
    for (std::wstring_view text : kAfterGroups)
        texts[n++] = text;
    return texts;
}();
}  // namespace

std::wstring_view MainWindowText(size_t index)
{
    return index < kMainWindowTexts.size() ? kMainWindowTexts[index] : std::wstring_view{};
}

}  // namespace TextTables
