// The text tables as the window uses them: every failing step of a session
// shows its own fixed message, the captions beside the radio buttons name the
// values the settings model writes, and the tables are there before any code
// of the program runs.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "MainWindowTestAccess.h"
#include "device/ResolutionLists.h"
#include "device/SettingsModel.h"
#include "mainwindow/TextTables.h"

namespace {

// The kind of reset a failed step belongs to; any other sequence's steps show
// one message whatever the kind.
constexpr ResetKind kHardware = ResetKind::Hardware, kSoftware = ResetKind::Software, kApply = kHardware;

TEST(TextTablesTest, EveryFailingStepShowsItsOwnMessage)
{
    const struct {
        SessionStep step;
        ResetKind kind;
        const wchar_t* operation;
        const wchar_t* code;  // nullptr: the message carries none
    } cases[] = {
        {SessionStep::Discovery, kApply, L"Serial COM initialize fail", nullptr},
        {SessionStep::FirstQuery, kApply, L"Serial COM initialize fail", nullptr},
        {SessionStep::SelectQuery, kApply, L"Switch to device fail", nullptr},
        {SessionStep::ResetCommand, kHardware, L"hardware reset fail", L"0xA001"},
        {SessionStep::ResetQuery, kHardware, L"hardware reset fail", L"0xA002"},
        {SessionStep::ResetCommand, kSoftware, L"software reset fail", L"0xA001"},
        {SessionStep::ResetQuery, kSoftware, L"software reset fail", L"0xA002"},
        {SessionStep::ApplySettings, kApply, L"apply fail", L"0xA001"},
        {SessionStep::ApplySetId, kApply, L"apply fail", L"0xA002"},
        {SessionStep::ApplyEnd, kApply, L"apply fail", L"0xA003"},
        {SessionStep::ApplyQuery, kApply, L"apply fail", L"0xA004"},
        {SessionStep::PatternOn, kApply, L"pattern on is fail", nullptr},
        {SessionStep::PatternOff, kApply, L"pattern off is fail", nullptr},
    };
    std::set<size_t> shown;
    for (const auto& c : cases) {
        SCOPED_TRACE(DescribeSessionStep(c.step) + std::string(" / kind ") + std::to_string(int(c.kind)));
        const size_t index = StepMessage(c.step, c.kind);
        const std::wstring text(TextTables::ErrorMessage(index));
        ASSERT_FALSE(text.empty());
        EXPECT_NE(text.find(c.operation), std::wstring::npos);
        EXPECT_EQ(text.find(L"ErrorCode") != std::wstring::npos, c.code != nullptr);
        if (c.code) {
            EXPECT_NE(text.find(c.code), std::wstring::npos);
        }
        shown.insert(index);
    }
    EXPECT_EQ(shown.size(), 12u) << "only discovery and the first query share a message";
    EXPECT_EQ(TextTables::kErrorCaption, L"KorvanError...");
}

// Labels 6.., 18.., 25.., 30.. stand beside the radio groups of display mode,
// H limit, V limit and device ID.
TEST(TextTablesTest, RadioCaptionsNameTheValuesTheModelWrites)
{
    for (int k = 0; k < SettingsModel::kModes; ++k)
        EXPECT_EQ(TextTables::MainWindowText(size_t(6 + k)), ResolutionLists::ModeName(k));
    for (int k = 0; k < SettingsModel::kHLimits; ++k)
        EXPECT_EQ(TextTables::MainWindowText(size_t(18 + k)),
                  std::to_wstring(SettingsModel::ChoiceValue(SettingGroup::HLimit, k)));
    for (int k = 0; k < SettingsModel::kVLimits; ++k)
        EXPECT_EQ(TextTables::MainWindowText(size_t(25 + k)),
                  std::to_wstring(SettingsModel::ChoiceValue(SettingGroup::VLimit, k)));
    for (int k = 0; k < SettingsModel::kIds; ++k)
        EXPECT_EQ(TextTables::MainWindowText(size_t(30 + k)),
                  L"ID " + std::to_wstring(SettingsModel::ChoiceValue(SettingGroup::Id, k)));
}

TEST(TextTablesTest, IndexesOutsideTheTablesGiveNoText)
{
    EXPECT_FALSE(TextTables::MainWindowText(TextTables::kMainWindowTextCount - 1).empty());
    EXPECT_TRUE(TextTables::MainWindowText(TextTables::kMainWindowTextCount).empty());
    EXPECT_FALSE(TextTables::ErrorMessage(TextTables::kErrorMessageCount - 1).empty());
    EXPECT_TRUE(TextTables::ErrorMessage(TextTables::kErrorMessageCount).empty());
}

// Code that runs during static initialisation may already read the tables.
const std::wstring kReadEarly(TextTables::ErrorMessage(ErrorText::kInitFail));
TEST(TextTablesTest, AvailableDuringStaticInitialisation)
{
    EXPECT_EQ(kReadEarly, L"ZentileMaster initialize fail.");
}

}  // namespace
