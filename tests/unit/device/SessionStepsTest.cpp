// The table of session steps: each step's messages show the error code its
// row gives, and no other.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "device/SessionSteps.h"

namespace {

std::string CodeText(uint16_t code)
{
    char text[32];
    std::snprintf(text, sizeof text, "ErrorCode = 0x%04X", unsigned(code));
    return text;
}

TEST(SessionStepsTest, MessagesShowTheRowsErrorCode)
{
    for (int i = int(SessionStep::None); i <= int(SessionStep::PatternOff); ++i) {
        const auto step = SessionStep(i);
        const SessionStepTexts& row = StepTexts(step);
        SCOPED_TRACE(DescribeSessionStep(step));
        EXPECT_EQ(row.step, step);
        for (const ResetKind kind : {ResetKind::Hardware, ResetKind::Software}) {
            const std::wstring wide(ErrorText::Message(StepMessage(step, kind)));
            ASSERT_FALSE(wide.empty());
            const std::string message(wide.begin(), wide.end());
            if (row.errorCode == 0) {
                EXPECT_EQ(message.find("ErrorCode"), std::string::npos) << message;
            } else {
                EXPECT_NE(message.find(CodeText(row.errorCode)), std::string::npos) << message;
            }
        }
        // zentilectl names a code only where the row has one, and then that one.
        const std::string ctl(row.ctlText);
        if (ctl.find("ErrorCode") != std::string::npos) {
            EXPECT_NE(ctl.find(CodeText(row.errorCode)), std::string::npos) << ctl;
        }
    }
}

TEST(SessionStepsTest, AStepOutsideTheTableReadsAsAFailedConnection)
{
    const auto outside = SessionStep(int(SessionStep::PatternOff) + 1);
    EXPECT_EQ(StepMessage(outside, ResetKind::Hardware), ErrorText::kSerialInitFail);
    EXPECT_EQ(StepTexts(outside).ctlText, "failed");
    EXPECT_TRUE(ErrorText::Message(ErrorText::kCount).empty());
}

}  // namespace
