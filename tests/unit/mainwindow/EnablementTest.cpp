// Which bezel sliders and DP2 resolution controls accept input for a record.
#include "MainWindowTestSupport.h"
#include "device/SettingsModel.h"
#include "device/SettingsRecord.h"

using namespace mwtest;

namespace {

// Each test starts the window and enables its panel first, so the offer calls below act on a live
// panel.
class Enablement : public MainWindowTest {
protected:
    void SetUp() override
    {
        Start();
        EnablePanel();
    }

    SkinSlider& Res(int i) { return Main().ResolutionSliders()[static_cast<size_t>(i)]; }
};

// Builds on the initial working record and changes only the clock sync, stretch layout, clone bit,
// frame-rate bit and H limit byte; every other field keeps its initial value.
BoxPacket MakeRecord(uint32_t clockSync, uint32_t layout, bool clone, uint32_t rate, uint8_t hLimit)
{
    BoxPacket r = Record::InitialWorkingRecord();
    Record::SetClockSync(r, clockSync);
    Record::SetStretchLayout(r, layout);
    Record::SetClone(r, clone);
    Record::SetFrameRateBit(r, rate);
    r[Record::kHLimit] = hLimit;
    return r;
}

// Every combination, from both an enabled and a disabled start: the sliders
// show what the settings model offers, whatever their states were.
TEST_F(Enablement, BezelSlidersShowWhatTheModelOffers)
{
    auto sliders = Main().BezelSliders();
    // Five sync values × 4 layouts × 2 clone × 2 rates × 3 H limits × 2 starting states gives 480
    // traced cases.
    for (uint32_t sync : {0u, 1u, 2u, 3u, 7u})
        for (uint32_t layout = 0; layout < 4; ++layout)
            for (bool clone : {false, true})
                for (uint32_t rate : {0u, 1u})
                    for (uint8_t hLimit : {uint8_t(0), uint8_t(50), uint8_t(250)})
                        for (int32_t before : {0, 2}) {
                            SCOPED_TRACE(testing::Message()
                                         << "sync " << sync << " layout " << layout << " clone " << clone
                                         << " rate " << rate << " h " << int(hLimit) << " from " << before);
                            const BoxPacket r = MakeRecord(sync, layout, clone, rate, hLimit);
                            const BezelsOffered offered = SettingsModel::OfferedBezels(r);
                            // Both sliders start in state 0 or 2, so each expected frame must be
                            // reached from either side: frame 0 where the model offers the bezel,
                            // 2 where it does not.
                            sliders[0].SetState(static_cast<SliderState>(before));
                            sliders[1].SetState(static_cast<SliderState>(before));
                            Main().ShowBezelOffer(r);
                            EXPECT_EQ(sliders[0].Frame(), offered.h ? 0 : 2);
                            EXPECT_EQ(sliders[1].Frame(), offered.v ? 0 : 2);
                        }
}

struct ResolutionCase {
    const char* name;
    uint32_t layout;
    bool clone;
    bool independent;
};

// DP2 is independent in "Stretch 1 x 2" and in Clone (whatever the layout
// bits); elsewhere it is disabled, put on DP1's stop and its labels greyed.
// The controls of the other frame rate stay as they were.
TEST_F(Enablement, Dp2FollowsDp1WhereItIsNotIndependent)
{
    const ResolutionCase cases[] = {
        {"1x2", 0, false, true},
        {"1x4", 1, false, false},
        {"2x2", 2, false, false},
        {"Clone", 0, true, true},
        {"clone bit, layout 2", 2, true, true},
        {"layout 3", 3, false, false},
    };
    for (uint32_t rate : {0u, 1u}) {
        // Rate 1 picks the 120 Hz sliders and labels, rate 0 the 60 Hz ones; the "other" controls
        // are those of the rate the record does not select.
        const int dp1 = rate ? MainCtrl::kSldDp1At120 : MainCtrl::kSldDp1At60;
        const int dp2 = rate ? MainCtrl::kSldDp2At120 : MainCtrl::kSldDp2At60;
        const int otherDp2 = rate ? MainCtrl::kSldDp2At60 : MainCtrl::kSldDp2At120;
        const std::span<SkinLabel> labels = rate ? std::span<SkinLabel>(Main().Dp2LabelsAt120())
                                                 : std::span<SkinLabel>(Main().Dp2LabelsAt60());
        const std::span<SkinLabel> otherLabels = rate ? std::span<SkinLabel>(Main().Dp2LabelsAt60())
                                                      : std::span<SkinLabel>(Main().Dp2LabelsAt120());
        for (const ResolutionCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " rate " << rate);
            Res(dp1).MoveToStop(3);
            Res(dp2).MoveToStop(1);
            // Starting DP2 in the state opposite to the expected one means an offer that left DP2
            // alone would fail the frame check.
            Res(dp2).SetState(static_cast<SliderState>(c.independent ? 2 : 0));  // the opposite of what comes
            // The other rate's DP2 gets a distinct stop, the Dragging state (frame 1) and labels
            // greyed as they already should be, so any change to them is visible.
            Res(otherDp2).MoveToStop(2);
            Res(otherDp2).SetState(SliderState::Dragging);
            for (SkinLabel& label : otherLabels)
                label.greyed = c.independent;
            // Kept to prove that moving DP2 onto DP1's stop sends no report into the working
            // record.
            const BoxPacket before = Main().WorkingRecord();

            // Only layout, clone and rate vary here; sync 2 and H limit 50 stay fixed for every
            // case.
            Main().ShowResolutionOffer(MakeRecord(2, c.layout, c.clone, rate, 50));

            EXPECT_EQ(Res(dp2).Frame(), c.independent ? 0 : 2);
            // A following DP2 lands on DP1's stop 3; an independent one keeps its own stop 1.
            EXPECT_EQ(Res(dp2).GetStopIndex(), c.independent ? 1 : 3);
            for (const SkinLabel& label : labels)
                EXPECT_EQ(label.greyed, !c.independent);
            EXPECT_EQ(Res(otherDp2).Frame(), 1);
            EXPECT_EQ(Res(otherDp2).GetStopIndex(), 2);
            for (const SkinLabel& label : otherLabels)
                EXPECT_EQ(label.greyed, c.independent);
            // The moved slider does not report.
            EXPECT_EQ(Main().WorkingRecord(), before);
            EXPECT_TRUE(Posted().empty());
        }
    }
}

TEST_F(Enablement, Dp1OnNoStopLeavesAFollowingDp2WhereItIs)
{
    Res(MainCtrl::kSldDp2At60).MoveToStop(6);
    // Moving the thumb 3 pixels off its stop leaves DP1 on no stop, which the assertion confirms
    // before the offer.
    Res(MainCtrl::kSldDp1At60).thumbRect.top += 3;  // between stops
    Res(MainCtrl::kSldDp1At60).thumbRect.bottom += 3;
    ASSERT_EQ(Res(MainCtrl::kSldDp1At60).GetStopIndex(), -1);
    // Layout 2 without clone makes DP2 follow, so it is disabled (frame 2), but with no stop to
    // copy from DP1 it stays at stop 6.
    Main().ShowResolutionOffer(MakeRecord(2, 2, false, 0, 50));
    EXPECT_EQ(Res(MainCtrl::kSldDp2At60).Frame(), 2);
    EXPECT_EQ(Res(MainCtrl::kSldDp2At60).GetStopIndex(), 6);
}

}  // namespace
