#include "mainwindow/TextTables.h"

#include <array>

namespace TextTables {
namespace {
// Constant-initialised, so the table exists before any constructor runs.
constexpr std::array<std::wstring_view, kMainWindowTextCount> kMainWindowTexts = {
    L"KorvanControlCenter Vx.xx - FWVer: Vx.xx",
    L"Device List",
    L"FW:30\nCOM:10\nID:20",
    L"DP1",
    L"DP2",
    L"Mode",
    L"Stretch 1 x 2",
    L"Stretch 1 x 4",
    L"Stretch 2 x 2",
    L"Clone",
    L"Clock Sync",
    L"DP1",
    L"DP2",
    L"OFF",
    L"FrameRate",
    L"60 Hz",
    L"120 Hz",
    L"H Limit",
    L"0",
    L"50",
    L"100",
    L"150",
    L"200",
    L"250",
    L"V Limit",
    L"15",
    L"30",
    L"45",
    L"60",
    L"Set DeviceID",
    L"ID 1",
    L"ID 2",
    L"ID 3",
    L"ID 4",
    L"ID 5",
    L"ID 6",
    L"Device Setting Sync",
};
}  // namespace

std::wstring_view MainWindowText(size_t index)
{
    return index < kMainWindowTexts.size() ? kMainWindowTexts[index] : std::wstring_view{};
}

}  // namespace TextTables
