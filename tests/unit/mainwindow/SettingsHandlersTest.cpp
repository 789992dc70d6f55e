// The display-mode, clock-sync, frame-rate and resolution handlers driven the
// way a user drives them: presses and releases on the headless host.
#include "MainWindowTestSupport.h"
#include "device/ResolutionLists.h"
#include "device/SettingsRecord.h"

using namespace mwtest;

namespace {

class SettingsHandlers : public MainWindowTest {
protected:
    void SetUp() override
    {
        Start();
        EnablePanel();
    }

    BoxPacket& Working() { return Main().WorkingRecord(); }
    SkinSlider& Res(int i) { return Main().ResolutionSliders()[static_cast<size_t>(i)]; }
    SkinSlider& Bezel(int i) { return Main().BezelSliders()[static_cast<size_t>(i)]; }

    // A click on button k of the radio group whose first button sits at x,
    // and everything it posts handled.
    void ChooseRadio(int32_t x, int k)
    {
        // The handler runs before the release arrives; the release composes
        // the frame that shows the new choice.
        Native().Press(x + 9, 150 + 24 * k);
        host_.DispatchPending();
        Native().Release(x + 9, 150 + 24 * k);
        while (host_.DispatchPending() != 0) {
        }
    }
    void ChooseMode(int k) { ChooseRadio(171, k); }
    void ChooseClockSync(int k) { ChooseRadio(294, k); }
    void ChooseFrameRate(int k) { ChooseRadio(389, k); }

    // Drags a resolution thumb (DP1 bar at x 210, DP2 at 373) to the stop at
    // thumb top y, and handles the reports.
    void DragResolution(int32_t barX, int32_t fromY, int32_t toY)
    {
        Native().Press(barX, fromY);
        host_.DispatchPending();
        Native().MoveTo(barX, toY);
        host_.DispatchPending();
        Native().Release(barX, toY);
        while (host_.DispatchPending() != 0) {
        }
    }

    void ExpectLabels(std::span<const SkinLabel> labels, int list, int32_t left, int32_t right)
    {
        const size_t N = labels.size();
        for (size_t i = 0; i < N; ++i) {
            SCOPED_TRACE(testing::Message() << "list " << list << " label " << i);
            const int32_t top = i + 1 == N ? 636 : 322 + int32_t(N == 14 ? 24 : 78) * int32_t(i);
            EXPECT_EQ(labels[i].text, ResolutionLists::At(list, i)->text);
            EXPECT_EQ(labels[i].rect.left, left);
            EXPECT_EQ(labels[i].rect.top, top);
            EXPECT_EQ(labels[i].rect.right, right);
            EXPECT_EQ(labels[i].rect.bottom, top + 19);
        }
    }
};

// Every list beside the sliders of its frame rate, both columns.
TEST_F(SettingsHandlers, LabelsShowTheListOfEachModeAndFrameRate)
{
    for (int rate = 0; rate < 2; ++rate) {
        for (int mode = 0; mode < 4; ++mode) {
            BoxPacket r = Working();
            Record::SetModeIndex(r, mode);
            Record::SetFrameRateBit(r, uint32_t(rate));
            Main().UpdateResolutionLabels(r);
            const int list = mode + 4 * rate;
            if (rate) {
                ExpectLabels(Main().Dp1LabelsAt120(), list, 219, 333);
                ExpectLabels(Main().Dp2LabelsAt120(), list, 385, 500);
            } else {
                ExpectLabels(Main().Dp1LabelsAt60(), list, 219, 333);
                ExpectLabels(Main().Dp2LabelsAt60(), list, 385, 500);
            }
        }
    }
    // A stretch layout of 3 shows the Clone lists.
    BoxPacket r = Working();
    Record::SetStretchLayout(r, 3);
    Main().UpdateResolutionLabels(r);
    ExpectLabels(Main().Dp2LabelsAt60(), 3, 385, 500);
}

struct ModeCase {
    int k;
    bool clone;
    uint32_t layout;
    const wchar_t* firstLabel;
    bool dp2Follows;
};

// Each display mode writes its bits (and no others), shows its list and
// decides whether DP2 follows DP1.
TEST_F(SettingsHandlers, DisplayModeWritesTheRecordAndRelabels)
{
    Record::SetSettingsWord(Working(), 0xFFFF0F02u);  // clock sync OFF, reserved bits set
    const ModeCase cases[] = {
        {1, false, 1, L"4096 x 768", true},
        {2, false, 2, L"2048 x 1536", true},
        {3, true, 0, L"1024 x 768", false},
        {0, false, 0, L"2048 x 768", false},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.k);
        Res(MainCtrl::kSldDp1At60).MoveToStop(5);
        Res(MainCtrl::kSldDp2At60).MoveToStop(8);
        ChooseMode(c.k);
        EXPECT_EQ(Record::Clone(Working()), c.clone);
        EXPECT_EQ(Record::StretchLayout(Working()), c.layout);
        EXPECT_EQ(Record::SettingsWord(Working()) & ~0xE0u, 0xFFFF0F02u);
        EXPECT_EQ(Main().Dp1LabelsAt60()[0].text, c.firstLabel);
        EXPECT_EQ(Main().Dp2LabelsAt60()[0].text, c.firstLabel);
        EXPECT_EQ(Res(MainCtrl::kSldDp2At60).Frame(), c.dp2Follows ? 2 : 0);
        EXPECT_EQ(Res(MainCtrl::kSldDp2At60).GetStopIndex(), c.dp2Follows ? 5 : 8);
        EXPECT_EQ(Main().Dp2LabelsAt60()[4].greyed, c.dp2Follows);
        // Bezel enablement follows the mode: H only in 1 x 2 and 1 x 4.
        EXPECT_EQ(Bezel(0).Frame(), c.clone ? 2 : 0);
        EXPECT_EQ(Bezel(1).Frame(), c.layout == 2 ? 0 : 2);
    }
}

// Choosing "Stretch 1 x 4" as a user does: list 1 in both columns, the DP2
// column grey on screen, the DP2 slider disabled on DP1's stop; byte 9 waits.
TEST_F(SettingsHandlers, Stretch1x4GreysAndMovesDp2)
{
    DragResolution(210, 331, 418);  // DP1 to stop 4 (thumb top 418)
    ASSERT_EQ(Working()[Record::kDp1Resolution], 4);
    Working()[Record::kDp2Resolution] = 0;
    ChooseMode(1);
    EXPECT_EQ(Main().Dp1LabelsAt60()[13].text, L"7680 x 1200");
    EXPECT_EQ(Main().Dp2LabelsAt60()[13].text, L"7680 x 1200");
    EXPECT_EQ(Res(MainCtrl::kSldDp2At60).Frame(), 2);
    EXPECT_EQ(Res(MainCtrl::kSldDp2At60).GetStopIndex(), 4);
    EXPECT_EQ(Working()[Record::kDp2Resolution], 0);
    EXPECT_GT(BrightestRed(Native(), SkinRect{219, 322, 333, 341}), 200);  // DP1 column white
    EXPECT_LT(BrightestRed(Native(), SkinRect{385, 322, 500, 341}), 175);  // DP2 column grey
    // A press on the disabled DP2 slider does nothing.
    Native().Press(373, 500);
    EXPECT_TRUE(Posted().empty());
    Native().Release(373, 500);
    host_.DispatchPending();
    EXPECT_EQ(Res(MainCtrl::kSldDp2At60).GetStopIndex(), 4);

    // Moving DP1 drags DP2 along.
    DragResolution(210, 418, 562);
    EXPECT_EQ(Res(MainCtrl::kSldDp2At60).GetStopIndex(), 10);
    EXPECT_EQ(Working()[Record::kDp1Resolution], 10);
    EXPECT_EQ(Working()[Record::kDp2Resolution], 0);
}

TEST_F(SettingsHandlers, ClockSyncWritesItsFieldAndBezelEnablement)
{
    Record::SetSettingsWord(Working(), 0x80000080u);  // 2 x 2 and a reserved bit
    const struct {
        int k;
        int bezelState;
    } cases[] = {{2, 0}, {1, 2}, {0, 2}, {2, 0}};
    for (const auto& c : cases) {
        ChooseClockSync(c.k);
        EXPECT_EQ(Record::SettingsWord(Working()), 0x80000080u | uint32_t(c.k));
        EXPECT_EQ(Bezel(0).Frame(), c.bezelState);
        EXPECT_EQ(Bezel(1).Frame(), c.bezelState);
    }
}

// 120 Hz relabels beside the 5-stop sliders and keeps byte 8 until the 120 Hz
// DP1 slider reports; the bezel sliders are closed at 120 Hz.
TEST_F(SettingsHandlers, FrameRateKeepsTheResolutionBytesUntilASliderReports)
{
    ChooseClockSync(2);
    ChooseMode(3);
    DragResolution(210, 331, 562);  // DP1 60 Hz to stop 10
    ASSERT_EQ(Working()[Record::kDp1Resolution], 10);
    ChooseMode(0);
    ASSERT_EQ(Bezel(0).Frame(), 0);

    ChooseFrameRate(1);
    EXPECT_EQ(Record::FrameRateBit(Working()), 1u);
    EXPECT_EQ(Working()[Record::kDp1Resolution], 10);
    EXPECT_EQ(Main().Dp1LabelsAt120()[4].text, L"2560 x 1024");
    EXPECT_EQ(Main().Dp1LabelsAt120()[4].rect.top, 636);
    EXPECT_EQ(Bezel(0).Frame(), 2);
    EXPECT_EQ(Bezel(1).Frame(), 2);

    DragResolution(210, 331, 478);  // DP1 120 Hz to stop 2
    EXPECT_EQ(Working()[Record::kDp1Resolution], 2);
    EXPECT_EQ(Res(MainCtrl::kSldDp1At60).GetStopIndex(), 10);

    ChooseFrameRate(0);
    EXPECT_EQ(Working()[Record::kDp1Resolution], 2);
    EXPECT_EQ(Bezel(0).Frame(), 0);
}

// A new DP1 resolution puts both bezel values back to 0; DP2 does not.
TEST_F(SettingsHandlers, Dp1ResetsTheBezelsAndDp2DoesNot)
{
    ChooseClockSync(2);
    ChooseMode(2);
    Bezel(0).MoveToStop(20);
    Main().Report(MainGroup::kBezelSliders, 0);
    Bezel(1).MoveToStop(7);
    Main().Report(MainGroup::kBezelSliders, 1);
    ChooseMode(0);  // DP2 independent again

    DragResolution(373, 331, 394);  // DP2 to stop 3
    EXPECT_EQ(Working()[Record::kDp2Resolution], 3);
    EXPECT_EQ(Working()[Record::kHBezel], 20);
    EXPECT_EQ(Working()[Record::kVBezel], 7);

    DragResolution(210, 331, 394);  // DP1 to stop 3
    EXPECT_EQ(Working()[Record::kDp1Resolution], 3);
    EXPECT_EQ(Bezel(0).GetStopIndex(), 0);
    EXPECT_EQ(Bezel(1).GetStopIndex(), 0);
    EXPECT_EQ(Working()[Record::kHBezel], 0);
    EXPECT_EQ(Working()[Record::kVBezel], 0);
    EXPECT_EQ(Main().BezelValueLabels()[0].text, L"HBezel = 0");
    EXPECT_EQ(Main().BezelValueLabels()[1].text, L"VBezel = 0");
}

// With the bezels at 0 a resolution drag composes and presents one frame per
// pointer move, and the handler adds none.
TEST_F(SettingsHandlers, ResolutionDragPresentsOneFramePerMove)
{
    Native().Press(210, 331);
    host_.DispatchPending();
    for (int32_t y : {346, 370, 394, 418}) {
        const uint64_t before = Native().PresentCount();
        Native().MoveTo(210, y);
        host_.DispatchPending();
        EXPECT_EQ(Native().PresentCount(), before + 1) << y;
        EXPECT_EQ(Working()[Record::kDp1Resolution], (y - 322) / 24);
    }
    Native().Release(210, 418);
    host_.DispatchPending();
}

}  // namespace
