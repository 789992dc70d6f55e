// Loading a record into the panel and packing the panel into the record.
#include "MainWindowTestSupport.h"
#include "device/SettingsRecord.h"

using namespace mwtest;

namespace {

class SelectionMapping : public MainWindowTest {
protected:
    void SetUp() override
    {
        Start();
        EnablePanel();
    }

    BoxPacket& Working() { return Main().WorkingRecord(); }
    SkinSlider& Res(int i) { return Main().ResolutionSliders()[static_cast<size_t>(i)]; }
    SkinSlider& Bezel(int i) { return Main().BezelSliders()[static_cast<size_t>(i)]; }

    // Index of the one selected button of a group, -1 for none, -2 for several.
    static int Selected(std::span<const SkinCheck> group)
    {
        int found = -1;
        for (size_t k = 0; k < group.size(); ++k)
            if (group[k].IsSelected())
                found = found == -1 ? int(k) : -2;
        return found;
    }

    // Loads the working record and handles the bezel reports it posts.
    void Load()
    {
        Main().LoadPanel();
        host_.DispatchPending();
    }
};

struct LoadCase {
    const char* name;
    uint32_t clockSync, layout;
    bool clone;
    uint32_t rate;
    uint8_t hLimit, vLimit, id;
    // Expected buttons: display mode, clock sync, frame rate, H limit, V limit, ID.
    int mode, sync, frameRate, h, v, deviceId;
};

TEST_F(SelectionMapping, LoadSelectsTheMatchingChoiceOrTheFallback)
{
    const LoadCase cases[] = {
        {"defined values", 1, 1, false, 1, 150, 45, 4, 1, 1, 1, 3, 2, 3},
        {"clone with layout 2", 0, 2, true, 0, 50, 15, 1, 3, 0, 0, 1, 0, 0},
        {"clock sync 7", 7, 0, false, 0, 0, 30, 6, 0, 2, 0, 0, 1, 5},
        {"H limit 75, V limit 0, ID 0", 2, 2, false, 0, 75, 0, 0, 2, 2, 0, 5, 3, 0},
        {"H 255, V 60, ID 7", 2, 0, false, 0, 255, 60, 7, 0, 2, 0, 5, 3, 0},
        {"layout 3 selects no mode", 2, 3, false, 1, 200, 16, 2, -1, 2, 1, 4, 3, 1},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        BoxPacket r = Working();
        Record::SetClockSync(r, c.clockSync);
        Record::SetStretchLayout(r, c.layout);
        Record::SetClone(r, c.clone);
        Record::SetFrameRateBit(r, c.rate);
        r[Record::kHLimit] = c.hLimit;
        r[Record::kVLimit] = c.vLimit;
        r[Record::kBoxId] = c.id;
        Working() = r;
        Load();
        EXPECT_EQ(Selected(Main().DisplayModeRadios()), c.mode);
        EXPECT_EQ(Selected(Main().ClockSyncRadios()), c.sync);
        EXPECT_EQ(Selected(Main().FrameRateRadios()), c.frameRate);
        EXPECT_EQ(Selected(Main().HLimitRadios()), c.h);
        EXPECT_EQ(Selected(Main().VLimitRadios()), c.v);
        EXPECT_EQ(Selected(Main().DeviceIdRadios()), c.deviceId);
        // The sliders are rebuilt for the record's own limits, even when the
        // radio group shows a fallback.
        EXPECT_EQ(Bezel(0).stopCount, c.hLimit + 1);
        EXPECT_EQ(Bezel(1).stopCount, c.vLimit + 1);
        EXPECT_EQ(Working(), r);
    }
}

TEST_F(SelectionMapping, DisabledButtonsKeepTheirState)
{
    auto modes = Main().DisplayModeRadios();
    modes[1].SetState(CheckState::OnDisabled);   // disabled and selected
    modes[2].SetState(CheckState::OffDisabled);  // disabled
    Record::SetStretchLayout(Working(), 2);      // names the disabled "Stretch 2 x 2"
    Load();
    EXPECT_EQ(modes[0].Frame(), 0);  // was selected, usable: turned off
    EXPECT_EQ(modes[1].Frame(), 3);
    EXPECT_EQ(modes[2].Frame(), 2);
    EXPECT_EQ(modes[3].Frame(), 0);

    // The whole panel disabled (no box): every button keeps its form.
    Main().SetPanelEnabled(false);
    auto sync = Main().ClockSyncRadios();
    const int32_t before[3] = {sync[0].Frame(), sync[1].Frame(), sync[2].Frame()};
    Record::SetClockSync(Working(), 2);
    Load();
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(sync[size_t(k)].Frame(), before[k]);
}

TEST_F(SelectionMapping, LoadPutsSlidersOnTheRecordsStops)
{
    Record::SetClone(Working(), true);
    Working()[Record::kDp1Resolution] = 3;
    Working()[Record::kDp2Resolution] = 12;  // beyond the 5-stop sliders
    Working()[Record::kHLimit] = 100;
    Working()[Record::kHBezel] = 30;
    Working()[Record::kVLimit] = 30;
    Working()[Record::kVBezel] = 31;  // beyond the V limit: stays on stop 0
    Load();
    EXPECT_EQ(Res(MainCtrl::kSldDp1At60).GetStopIndex(), 3);
    EXPECT_EQ(Res(MainCtrl::kSldDp1At120).GetStopIndex(), 3);
    EXPECT_EQ(Res(MainCtrl::kSldDp2At60).GetStopIndex(), 12);
    EXPECT_EQ(Res(MainCtrl::kSldDp2At120).GetStopIndex(), 0);
    EXPECT_EQ(Bezel(0).GetStopIndex(), 30);
    EXPECT_EQ(Bezel(1).GetStopIndex(), 0);
    // The rebuilds' reports carry the loaded values into the record and labels.
    EXPECT_EQ(Working()[Record::kHBezel], 30);
    EXPECT_EQ(Working()[Record::kVBezel], 0);
    EXPECT_EQ(Main().BezelValueLabels()[0].text, L"HBezel = 30");
    // The labels follow the record's mode.
    EXPECT_EQ(Main().Dp1LabelsAt60()[0].text, L"1024 x 768");

    // 0xFF (no stop) and values beyond the stops leave the sliders alone.
    Working()[Record::kDp1Resolution] = 0xFF;
    Working()[Record::kDp2Resolution] = 0x80;  // -128 as a signed byte
    Load();
    EXPECT_EQ(Res(MainCtrl::kSldDp1At60).GetStopIndex(), 3);
    EXPECT_EQ(Res(MainCtrl::kSldDp1At120).GetStopIndex(), 3);
    EXPECT_EQ(Res(MainCtrl::kSldDp2At60).GetStopIndex(), 12);
}

// The panel's choices, made through the controls' messages, go into the
// record; what no choice covers stays.
TEST_F(SelectionMapping, PackWritesThePanelsChoices)
{
    Record::SetSettingsWord(Working(), 0xFFFF0000u);  // reserved bits that must survive
    Main().Report(MainGroup::kModeRadios, 3);         // "Clone"
    Main().Report(MainGroup::kClockSyncRadios, 2);
    Main().Report(MainGroup::kFrameRateRadios, 1);
    Main().Report(MainGroup::kHLimitRadios, 4);
    Main().Report(MainGroup::kVLimitRadios, 2);
    Main().Report(MainGroup::kIdRadios, 5);
    host_.DispatchPending();
    Res(MainCtrl::kSldDp1At60).MoveToStop(9);  // not shown at 120 Hz, never reported
    Res(MainCtrl::kSldDp1At120).MoveToStop(4);
    Main().Report(MainGroup::kSliders60, MainCtrl::kSldDp1At120);
    Res(MainCtrl::kSldDp2At120).thumbRect.top += 1;  // on no stop
    Main().Report(MainGroup::kSliders60, MainCtrl::kSldDp2At120);
    host_.DispatchPending();
    Working()[Record::kHBezel] = 7;
    Working()[Record::kVBezel] = 8;

    Main().PackPanel();
    const BoxPacket& r = Working();
    EXPECT_TRUE(Record::Clone(r));
    EXPECT_EQ(Record::StretchLayout(r), 0u);
    EXPECT_EQ(Record::ClockSync(r), 2u);
    EXPECT_EQ(Record::FrameRateBit(r), 1u);
    EXPECT_EQ(Record::SettingsWord(r) & 0xFFFF7F00u, 0xFFFF0000u);
    EXPECT_EQ(r[Record::kHLimit], 200);
    EXPECT_EQ(r[Record::kVLimit], 45);
    EXPECT_EQ(r[Record::kBoxId], 6);
    EXPECT_EQ(r[Record::kDp1Resolution], 4);  // the 120 Hz sliders
    EXPECT_EQ(r[Record::kDp2Resolution], 0xFF);
    EXPECT_EQ(r[Record::kHBezel], 7);
    EXPECT_EQ(r[Record::kVBezel], 8);
}

TEST_F(SelectionMapping, PackLeavesFieldsNoChoiceCovers)
{
    // The unused layout 3 selects no mode, and the pack leaves it.
    Record::SetClockSync(Working(), 1);
    Record::SetStretchLayout(Working(), 3);
    Load();
    // The H limit "0" is never packed: its edit wrote byte 11.
    Main().Report(MainGroup::kHLimitRadios, 0);
    Working()[Record::kHLimit] = 150;
    Main().PackPanel();
    EXPECT_EQ(Record::ClockSync(Working()), 1u);
    EXPECT_EQ(Record::StretchLayout(Working()), 3u);
    EXPECT_EQ(Working()[Record::kHLimit], 150);
}

// What a box reports comes back unchanged when the panel is packed again.
TEST_F(SelectionMapping, LoadThenPackGivesTheSameSettings)
{
    BoxPacket r = Working();
    Record::SetSettingsWord(r, 0x00A38082u);  // clock sync 2, layout 2, 120 Hz, reserved bits
    r[Record::kDp1Resolution] = 4;
    r[Record::kDp2Resolution] = 4;  // in 2 x 2 DP2 follows DP1
    r[Record::kHLimit] = 250;
    r[Record::kVLimit] = 60;
    r[Record::kBoxId] = 5;
    Working() = r;
    Load();
    Main().PackPanel();
    EXPECT_TRUE(SettingsEqual(Working(), r));
    EXPECT_EQ(Working()[Record::kBoxId], 5);
}

}  // namespace
