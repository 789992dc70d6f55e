// The settings model without a window: choices and record both ways, what
// the settings offer, every edit rule, the panel as a value, and the plans.
#include <gtest/gtest.h>

#include <cwchar>
#include <functional>
#include <string>

#include "device/ResolutionLists.h"
#include "device/SettingsModel.h"
#include "device/SettingsRecord.h"

namespace {

// 60 Hz, clock sync OFF, Stretch 2 x 2 (both bezels offered), H limit 100,
// V limit 30, bezels 20 and 7, resolutions 5 and 5, reserved bits and byte 10
// set, ID 2.
BoxPacket BezelReady()
{
    BoxPacket r;
    // The settings word is combined with 2 shifted to bit 6, which sets the stretch layout to 2 on
    // top of the other fields described above.
    Record::SetSettingsWord(r, 0x5A7F0F02u | (2u << 6));
    r[Record::kBoxId] = 2;
    r[Record::kDp1Resolution] = 5;
    r[Record::kDp2Resolution] = 5;
    // Byte 10 has no model field. Setting it shows which operations carry it along, and the plan
    // test expects no command when only it changes.
    r[10] = 0x33;
    r[Record::kHLimit] = 100;
    r[Record::kVLimit] = 30;
    r[Record::kHBezel] = 20;
    r[Record::kVBezel] = 7;
    r[Record::kEnd] = 0xAA;
    return r;
}

// Builds a record holding only the fields the bezel offer depends on: clock sync, clone bit,
// stretch layout, rate bit and H limit (50 by default), with V limit fixed at 15.
BoxPacket WithWord(uint32_t clockSync, bool clone, uint32_t layout, bool at120, uint8_t hLimit = 50)
{
    BoxPacket r;
    Record::SetClockSync(r, clockSync);
    Record::SetClone(r, clone);
    Record::SetStretchLayout(r, layout);
    Record::SetFrameRateBit(r, at120 ? 1 : 0);
    r[Record::kHLimit] = hLimit;
    r[Record::kVLimit] = 15;
    return r;
}

TEST(SettingsModelMapping, RecordsLoadAsTheirChoices)
{
    struct Case {
        const char* name;
        std::function<void(BoxPacket&)> set;
        std::function<void(PanelChoices&)> expect;
    };
    const Case cases[] = {
        {"zero record", [](BoxPacket&) {}, [](PanelChoices&) {}},
        {"clone with layout 2 is Clone", [](BoxPacket& r) { Record::SetSettingsWord(r, 0xA0); },
         [](PanelChoices& c) { c.mode = 3; }},
        {"layout 3 selects no mode", [](BoxPacket& r) { Record::SetStretchLayout(r, 3); },
         [](PanelChoices& c) { c.mode.reset(); }},
        {"clock sync 7 is OFF", [](BoxPacket& r) { Record::SetClockSync(r, 7); },
         [](PanelChoices& c) { c.clockSync = 2; }},
        {"clock sync DP2", [](BoxPacket& r) { Record::SetClockSync(r, 1); },
         [](PanelChoices& c) { c.clockSync = 1; }},
        {"120 Hz", [](BoxPacket& r) { Record::SetFrameRateBit(r, 1); },
         [](PanelChoices& c) { c.frameRate = 1; }},
        {"H limit 200", [](BoxPacket& r) { r[Record::kHLimit] = 200; },
         [](PanelChoices& c) { c.hLimit = 4; }},
        {"H limit 75 is 250", [](BoxPacket& r) { r[Record::kHLimit] = 75; },
         [](PanelChoices& c) { c.hLimit = 5; }},
        {"V limit 45", [](BoxPacket& r) { r[Record::kVLimit] = 45; }, [](PanelChoices& c) { c.vLimit = 2; }},
        {"V limit 16 is 60", [](BoxPacket& r) { r[Record::kVLimit] = 16; },
         [](PanelChoices& c) { c.vLimit = 3; }},
        {"ID 6", [](BoxPacket& r) { r[Record::kBoxId] = 6; }, [](PanelChoices& c) { c.id = 5; }},
        {"ID 7 is ID 1", [](BoxPacket& r) { r[Record::kBoxId] = 7; }, [](PanelChoices& c) { c.id = 0; }},
        {"resolutions on the stops of each rate; 0xFF is no stop and moves nothing",
         [](BoxPacket& r) {
             r[Record::kDp1Resolution] = 0xFF;
             r[Record::kDp2Resolution] = 13;
         },
         [](PanelChoices& c) {
             // Each slider keeps one position per rate. 13 fits the 14 stops at 60 Hz but not the
             // 5 at 120 Hz, so the 120 Hz position stays 0, and DP1's 0xFF leaves both DP1
             // positions at 0.
             c.dp2 = {13, 0};
         }},
        {"bezels unsigned",
         [](BoxPacket& r) {
             r[Record::kHLimit] = 250;
             r[Record::kHBezel] = 0xC8;
         },
         [](PanelChoices& c) {
             c.hLimit = 5;
             // 0xC8 loads as 200, not as a negative value, and fits under the H limit 250, so it
             // is kept.
             c.hBezel = 200;
         }},
        {"a bezel beyond its limit loads as 0", [](BoxPacket& r) { r[Record::kHBezel] = 1; },
         [](PanelChoices&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoxPacket r;
        c.set(r);
        // These defaults are what a zero record loads as. A V limit byte of 0 lands on choice 3,
        // just as the off-list 16 does, while an H limit of 0 is choice 0.
        PanelChoices expected;
        expected.mode = 0;
        expected.clockSync = 0;
        expected.frameRate = 0;
        expected.hLimit = 0;
        expected.vLimit = 3;
        expected.id = 0;
        c.expect(expected);
        EXPECT_EQ(SettingsModel(r).Choices(), expected);
    }
}

// What the pack adds to the working record: the ID, and the resolutions of
// the record's rate; nothing else.
TEST(SettingsModelMapping, PackWritesTheIdAndTheResolutionsOfTheRate)
{
    const BoxPacket base = BezelReady();
    struct Case {
        const char* name;
        std::function<void(SettingsModel&)> edit;
        std::function<void(BoxPacket&)> expect;  // what Packed() has beyond Working()
    };
    const Case cases[] = {
        {"nothing edited", [](SettingsModel&) {}, [](BoxPacket&) {}},
        {"the ID is written only by the pack", [](SettingsModel& m) { m.Select(SettingGroup::Id, 5); },
         [](BoxPacket& r) { r[Record::kBoxId] = 6; }},
        {"120 Hz packs the 120 Hz sliders; no stop is 0xFF",
         [](SettingsModel& m) {
             // Mode 0 keeps DP2 independent. The moves at 120 Hz set DP1 to stop 1 and DP2 to no
             // stop. Toggling the rate away and back shows the 120 Hz positions survive, so the
             // pack writes 1 and 0xFF.
             m.Select(SettingGroup::Mode, 0);
             m.Select(SettingGroup::FrameRate, 1);
             m.MoveDp1(1);
             m.MoveDp2(-1);
             m.Select(SettingGroup::FrameRate, 0);
             m.Select(SettingGroup::FrameRate, 1);
         },
         [](BoxPacket& r) {
             r[Record::kDp1Resolution] = 1;
             r[Record::kDp2Resolution] = 0xFF;
         }},
        {"back at 60 Hz the 60 Hz sliders",
         [](SettingsModel& m) {
             // A DP1 move made at 120 Hz does not touch the 60 Hz positions, so back at 60 Hz the
             // pack writes the record's 5 for both bytes.
             m.Select(SettingGroup::FrameRate, 1);
             m.MoveDp1(1);
             m.Select(SettingGroup::FrameRate, 0);
         },
         [](BoxPacket& r) { r[Record::kDp1Resolution] = r[Record::kDp2Resolution] = 5; }},
        {"bezels are never packed",
         [](SettingsModel& m) {
             // Bezel moves already show in Working, so the expected record taken from Working
             // includes them and the pack adds nothing more.
             m.MoveHBezel(9);
             m.MoveVBezel(3);
         },
         [](BoxPacket&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsModel panel(base);
        c.edit(panel);
        BoxPacket expected = panel.Working();
        c.expect(expected);
        EXPECT_EQ(panel.Packed(), expected);
    }
}

// Every record the panel can show packs back to itself.
TEST(SettingsModelMapping, ChoicesOfAShowableRecordPackBackToIt)
{
    for (int mode = 0; mode < 4; ++mode)
        for (uint32_t sync = 0; sync < 3; ++sync)
            for (uint32_t rate = 0; rate < 2; ++rate)
                for (int h = 0; h < 6; ++h)
                    for (int v = 0; v < 4; ++v) {
                        BoxPacket r = BezelReady();
                        Record::SetModeIndex(r, mode);
                        Record::SetClockSync(r, sync);
                        Record::SetFrameRateBit(r, rate);
                        r[Record::kHLimit] = uint8_t(50 * h);
                        r[Record::kVLimit] = uint8_t(15 * (v + 1));
                        // IDs cycle through 1 to 6, since any other byte would not load back as
                        // itself.
                        r[Record::kBoxId] = uint8_t(1 + (mode + h) % 6);
                        // 13 is the last of the 14 stops at 60 Hz and 4 the last of the 5 at 120
                        // Hz.
                        r[Record::kDp1Resolution] = uint8_t(rate ? 4 : 13);
                        // Where DP2 follows DP1, only equal bytes can come back unchanged, so DP2
                        // copies DP1 there.
                        r[Record::kDp2Resolution] = SettingsModel::Dp2FollowsDp1(r)
                                                        ? r[Record::kDp1Resolution]
                                                        : uint8_t(rate ? 2 : 5);
                        // At H limit 0 an H bezel of 20 would load as 0 and break the round trip,
                        // so the bezel is 20 only when the limit is above 0.
                        r[Record::kHBezel] = h ? 20 : 0;
                        ASSERT_EQ(SettingsModel(r).Packed(), r) << mode << sync << rate << h << v;
                    }
}

// "HV": both offered, "H-": H only, "--": neither. Rows: clock sync 0 (DP1),
// 1 (DP2), 2 (OFF), 3 and 7 (never reported by a box); columns: stretch layout
// 0 to 3, clone bit clear, H limit above 0. A clone bit or an H limit of 0
// offers neither.
TEST(SettingsModelOffer, BezelsByClockSyncLayoutCloneFrameRateAndHLimit)
{
    const char* const at60[5][4] = {
        {"--", "--", "--", "HV"}, {"--", "--", "--", "HV"}, {"H-", "H-", "HV", "HV"},
        {"HV", "HV", "HV", "HV"}, {"HV", "HV", "HV", "HV"},
    };
    const char* const at120[5][4] = {
        {"--", "--", "--", "HV"}, {"--", "--", "--", "HV"}, {"--", "--", "--", "HV"},
        {"HV", "HV", "HV", "HV"}, {"HV", "HV", "HV", "HV"},
    };
    const uint32_t syncs[5] = {0, 1, 2, 3, 7};
    for (int row = 0; row < 5; ++row)
        for (uint32_t layout = 0; layout < 4; ++layout)
            for (bool clone : {false, true})
                for (bool rate120 : {false, true})
                    for (uint8_t hLimit : {uint8_t(0), uint8_t(50), uint8_t(250)}) {
                        // A set clone bit or an H limit of 0 overrides the table and offers
                        // neither bezel.
                        std::string expected = (rate120 ? at120 : at60)[row][layout];
                        if (clone || hLimit == 0)
                            expected = "--";
                        const BezelsOffered offered = SettingsModel::OfferedBezels(
                            WithWord(syncs[row], clone, layout, rate120, hLimit));
                        // The first character of the expected text stands for the H bezel and the
                        // second for the V bezel.
                        EXPECT_EQ(offered, (BezelsOffered{expected[0] == 'H', expected[1] == 'V'}))
                            << "sync " << syncs[row] << " layout " << layout << " clone " << clone
                            << " 120 Hz " << rate120 << " H limit " << int(hLimit);
                    }
}

TEST(SettingsModelOffer, Dp2FollowsDp1InTheWideStretches)
{
    const struct {
        int mode;
        bool follows;
    } cases[] = {{0, false}, {1, true}, {2, true}, {3, false}};
    for (const auto& c : cases) {
        BoxPacket r;
        Record::SetModeIndex(r, c.mode);
        EXPECT_EQ(SettingsModel::Dp2FollowsDp1(r), c.follows) << c.mode;
        // FollowingDp2 returns the DP1 value only in the modes where DP2 follows; a DP1 of -1 (no
        // stop) yields nothing in every mode.
        EXPECT_EQ(SettingsModel::FollowingDp2(r, 7), c.follows ? std::optional<int32_t>(7) : std::nullopt);
        EXPECT_EQ(SettingsModel::FollowingDp2(r, -1), std::nullopt) << "DP1 on no stop moves nothing";
    }
}

// The list of every mode and rate: its size, its ends, codes equal to
// positions, and every stretch entry the clone resolution times the layout.
TEST(SettingsModelOffer, ResolutionListOfEachModeAndRate)
{
    // Multipliers over the Clone list by mode: 2 x 1, 4 x 1, 2 x 2, and 1 x 1 for Clone itself.
    const int factorW[] = {2, 4, 2, 1};
    const int factorH[] = {1, 1, 2, 1};
    const wchar_t* const last60[] = {L"3840 x 1200", L"7680 x 1200", L"3840 x 2400", L"1920 x 1200"};
    for (uint32_t rate = 0; rate < 2; ++rate) {
        for (int mode = 0; mode < 4; ++mode) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " rate " << rate);
            BoxPacket r;
            Record::SetModeIndex(r, mode);
            Record::SetFrameRateBit(r, rate);
            const int list = SettingsModel::ResolutionList(r);
            EXPECT_EQ(list, mode + 4 * int(rate));
            ASSERT_EQ(SettingsModel::ResolutionCount(r), rate ? 5u : 14u);
            // kResolutionStops gives the stop count per rate, 14 and 5, matching the list sizes.
            EXPECT_EQ(int32_t(SettingsModel::ResolutionCount(r)), SettingsModel::kResolutionStops[rate]);
            EXPECT_EQ(ResolutionLists::At(list, SettingsModel::ResolutionCount(r)), nullptr);
            if (!rate) {
                EXPECT_EQ(ResolutionLists::At(list, 13)->text, last60[mode]);
            }
            for (size_t i = 0; i < SettingsModel::ResolutionCount(r); ++i) {
                const ResolutionLists::Entry& e = *ResolutionLists::At(list, i);
                EXPECT_EQ(e.code, i);
                int w = 0, h = 0, cw = 0, ch = 0;
                ASSERT_EQ(std::swscanf(std::wstring(e.text).c_str(), L"%d x %d", &w, &h), 2);
                ASSERT_EQ(
                    std::swscanf(std::wstring(ResolutionLists::At(3, i)->text).c_str(), L"%d x %d", &cw, &ch),
                    2);
                EXPECT_EQ(w, cw * factorW[mode]) << i;
                EXPECT_EQ(h, ch * factorH[mode]) << i;
            }
        }
    }
    EXPECT_EQ(ResolutionLists::At(3, 0)->text, L"1024 x 768");
    BoxPacket layout3;
    // Layout 3 loads as no mode selected, yet ResolutionList still shows the Clone list, index 3.
    Record::SetStretchLayout(layout3, 3);
    EXPECT_EQ(SettingsModel::ResolutionList(layout3), 3) << "layout 3 shows the Clone list";
    EXPECT_EQ(ResolutionLists::At(8, 0), nullptr);
    EXPECT_EQ(ResolutionLists::At(-1, 0), nullptr);
}

TEST(SettingsModelEdits, EachEditWritesItsFieldAndNamesWhatFollows)
{
    // Expected effects by edit: a mode or rate change relabels and renews both offers, and a clock
    // sync change renews only the bezel offer. A limit change also flags the new limit, and an H
    // limit of 0 zeroes both bezels. A DP1 move zeroes both bezels and renews the resolution
    // offer.
    SettingsEffect listAndOffers;
    listAndOffers.relabel = listAndOffers.bezelOffer = listAndOffers.resolutionOffer = true;
    SettingsEffect bezelOffer;
    bezelOffer.bezelOffer = true;
    SettingsEffect newH = bezelOffer;
    newH.newHLimit = true;
    SettingsEffect hZero = newH;
    hZero.hBezelToZero = hZero.vBezelToZero = true;
    SettingsEffect newV = bezelOffer;
    newV.newVLimit = true;
    SettingsEffect dp1;
    dp1.hBezelToZero = dp1.vBezelToZero = dp1.resolutionOffer = true;

    struct Case {
        const char* name;
        std::function<SettingsEffect(SettingsModel&)> edit;
        std::function<void(BoxPacket&)> expect;
        SettingsEffect effect;
    };
    const Case cases[] = {
        {"mode 1 x 4", [](SettingsModel& m) { return m.Select(SettingGroup::Mode, 1); },
         [](BoxPacket& r) { Record::SetModeIndex(r, 1); }, listAndOffers},
        {"mode Clone", [](SettingsModel& m) { return m.Select(SettingGroup::Mode, 3); },
         [](BoxPacket& r) { Record::SetModeIndex(r, 3); }, listAndOffers},
        {"mode outside the group",
         [](SettingsModel& m) { return m.Select(SettingGroup::Mode, 4); },
         [](BoxPacket&) {},
         {}},
        {"clock sync DP2", [](SettingsModel& m) { return m.Select(SettingGroup::ClockSync, 1); },
         [](BoxPacket& r) { Record::SetClockSync(r, 1); }, bezelOffer},
        {"120 Hz keeps bytes 8 and 9", [](SettingsModel& m) { return m.Select(SettingGroup::FrameRate, 1); },
         [](BoxPacket& r) { Record::SetFrameRateBit(r, 1); }, listAndOffers},
        {"H limit 150 puts the H bezel to 0",
         [](SettingsModel& m) { return m.Select(SettingGroup::HLimit, 3); },
         [](BoxPacket& r) {
             // Every new H limit zeroes the H bezel, even though 20 would fit under 150; the V
             // limit case below does the same with 7 under 45.
             r[Record::kHLimit] = 150;
             r[Record::kHBezel] = 0;
         },
         newH},
        {"H limit 0 puts both bezels to 0",
         [](SettingsModel& m) { return m.Select(SettingGroup::HLimit, 0); },
         [](BoxPacket& r) { r[Record::kHLimit] = r[Record::kHBezel] = r[Record::kVBezel] = 0; }, hZero},
        {"V limit 45 puts the V bezel to 0",
         [](SettingsModel& m) { return m.Select(SettingGroup::VLimit, 2); },
         [](BoxPacket& r) {
             r[Record::kVLimit] = 45;
             r[Record::kVBezel] = 0;
         },
         newV},
        {"a new DP1 puts both bezels to 0", [](SettingsModel& m) { return m.MoveDp1(9); },
         [](BoxPacket& r) {
             r[Record::kDp1Resolution] = 9;
             r[Record::kHBezel] = r[Record::kVBezel] = 0;
         },
         dp1},
        {"DP1 on no stop", [](SettingsModel& m) { return m.MoveDp1(-1); },
         [](BoxPacket& r) {
             // No stop is written as 0xFF, and it still zeroes both bezels.
             r[Record::kDp1Resolution] = 0xFF;
             r[Record::kHBezel] = r[Record::kVBezel] = 0;
         },
         dp1},
        {"DP2 alone",
         [](SettingsModel& m) {
             m.MoveDp2(3);
             return SettingsEffect{};
         },
         [](BoxPacket& r) { r[Record::kDp2Resolution] = 3; },
         {}},
        {"bezels",
         [](SettingsModel& m) {
             m.MoveHBezel(60);
             m.MoveVBezel(-1);
             return SettingsEffect{};
         },
         [](BoxPacket& r) {
             r[Record::kHBezel] = 60;
             // A V bezel of -1 is stored as the byte 0xFF.
             r[Record::kVBezel] = 0xFF;
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsModel panel(BezelReady());
        const SettingsEffect effect = c.edit(panel);
        BoxPacket expected = BezelReady();
        c.expect(expected);
        EXPECT_EQ(panel.Working(), expected);
        EXPECT_EQ(effect, c.effect);
    }
}

// The panel as a value: the sliders of each rate keep their own stops, DP2
// follows DP1 where the mode says, a load moves only what it can.
TEST(SettingsModelPanel, PositionsFollowTheEditsAsTheSlidersDo)
{
    SettingsModel panel(BezelReady());
    // The 60 Hz position is 5, and the 120 Hz position falls back to 0 because stop 5 does not
    // exist among the 5 stops (0 to 4).
    EXPECT_EQ(panel.Choices().dp1, (std::array<int32_t, 2>{5, 0})) << "5 is beyond the 120 Hz stops";
    EXPECT_EQ(panel.Working()[Record::kHBezel], 20);

    panel.Select(SettingGroup::Mode, 0);
    panel.MoveDp2(2);
    panel.Select(SettingGroup::FrameRate, 1);
    panel.MoveDp1(3);
    // A DP1 move at the shown 120 Hz rate zeroes the H bezel even though only the 120 Hz slider
    // moved.
    EXPECT_EQ(panel.Working()[Record::kHBezel], 0);
    panel.Select(SettingGroup::FrameRate, 0);
    // Working still holds the 3 written at 120 Hz, but the pack at 60 Hz writes the 60 Hz
    // positions, 5 and 2.
    EXPECT_EQ(panel.Working()[Record::kDp1Resolution], 3) << "byte 8 waits for the pack";
    EXPECT_EQ(panel.Packed()[Record::kDp1Resolution], 5);
    EXPECT_EQ(panel.Packed()[Record::kDp2Resolution], 2);

    panel.Select(SettingGroup::Mode, 2);  // DP2 follows DP1 at the shown rate only
    // Switching to mode 2 makes DP2's 60 Hz position follow DP1's 5, while its 120 Hz position
    // stays 0.
    EXPECT_EQ(panel.Choices().dp2, (std::array<int32_t, 2>{5, 0}));
    panel.MoveDp1(11);
    EXPECT_EQ(panel.Packed()[Record::kDp2Resolution], 11);

    BoxPacket odd = BezelReady();
    odd[Record::kDp1Resolution] = 0xFF;
    odd[Record::kHBezel] = 101;  // beyond the H limit 100
    // DP1 0xFF moves neither DP1 position, so the earlier 11 and 3 stay. The H bezel 101 exceeds
    // limit 100, so it loads as 0 and the rebuilt slider writes that 0 into Working.
    panel.Load(odd);
    EXPECT_EQ(panel.Choices().dp1, (std::array<int32_t, 2>{11, 3}));
    EXPECT_EQ(panel.Choices().hBezel, 0);
    EXPECT_EQ(panel.Working()[Record::kHBezel], 0) << "the rebuilt slider reports 0";
}

// A slider of the rate not shown (let go after the rate changed under it)
// keeps its stop for its own rate and moves nothing of the rate shown; the
// offers shown again put a following DP2 onto DP1 when the record changed
// beneath the panel; the panel shows a record when packing it over that
// record changes nothing, bezels and the H limit "0" included.
TEST(SettingsModelPanel, ReportsOfTheRateNotShownAndWhatThePanelShows)
{
    SettingsModel panel(BezelReady());  // Stretch 2 x 2 at 60 Hz, DP1 = DP2 = 5
    EXPECT_TRUE(panel.Shows(BezelReady()));
    // The first argument 1 names the 120 Hz slider while 60 Hz is shown. The move only stores 3 as
    // that slider's position: no effect, no byte written, no bezel touched.
    EXPECT_EQ(panel.MoveDp1(1, 3), SettingsEffect{});
    panel.MoveDp2(1, 4);
    EXPECT_EQ(panel.Working(), BezelReady()) << "no byte and no bezel of the rate shown";
    EXPECT_EQ(panel.Choices().dp1, (std::array<int32_t, 2>{5, 3}));
    EXPECT_EQ(panel.Choices().dp2, (std::array<int32_t, 2>{5, 4}));
    // Rate 0 is the one shown, so this move writes byte 9, zeroes the H bezel and drags DP2's 60
    // Hz position to 9.
    panel.MoveDp1(0, 9);  // the rate shown: an edit
    EXPECT_EQ(panel.Working()[Record::kDp1Resolution], 9);
    EXPECT_EQ(panel.Working()[Record::kHBezel], 0);
    EXPECT_EQ(panel.Choices().dp2, (std::array<int32_t, 2>{9, 4}));
    EXPECT_FALSE(panel.Shows(BezelReady()));

    BoxPacket owner = BezelReady();
    SettingsModel view(&owner);
    view.Select(SettingGroup::Mode, 0);
    view.MoveDp2(7);
    Record::SetModeIndex(owner, 2);  // written beneath the panel
    // After the owner's mode changed to 2 beneath it, OfferAgain renews both offers and puts the
    // following DP2 onto DP1's 5, dropping the earlier 7.
    EXPECT_EQ(view.OfferAgain(), (SettingsEffect{.bezelOffer = true, .resolutionOffer = true}));
    EXPECT_EQ(view.Choices().dp2[0], 5);

    const struct {
        const char* name;
        std::function<void(BoxPacket&)> change;
    } others[] = {
        {"another H bezel", [](BoxPacket& r) { r[Record::kHBezel] = 21; }},
        {"another V limit", [](BoxPacket& r) { r[Record::kVLimit] = 45; }},
        {"another DP2", [](BoxPacket& r) { r[Record::kDp2Resolution] = 6; }},
    };
    for (const auto& c : others) {
        SCOPED_TRACE(c.name);
        BoxPacket r = BezelReady();
        c.change(r);
        EXPECT_FALSE(SettingsModel(BezelReady()).Shows(r));
    }
    SettingsModel zero(BezelReady());
    zero.Select(SettingGroup::HLimit, 0);
    BoxPacket limit = zero.Working();
    // Shows packs the panel over the given record and compares. An H limit choice of 0 is
    // displayed but does not pack, so a record with limit 100 no longer matches.
    EXPECT_TRUE(zero.Shows(limit));
    limit[Record::kHLimit] = 100;
    EXPECT_FALSE(zero.Shows(limit)) << "the H limit \"0\" is shown, not packed";
    BoxPacket otherId = BezelReady();
    otherId[Record::kBoxId] = 5;
    // Shows ignores the ID byte, since an apply to every box sends no ID.
    EXPECT_TRUE(SettingsModel(BezelReady()).Shows(otherId)) << "an apply to every box sends no ID";
}

// A panel over its owner's record edits that record in place; a copy
// edits a record of its own, and an assignment writes the owner's record.
TEST(SettingsModelPanel, APanelOverARecordEditsItInPlace)
{
    BoxPacket record = BezelReady();
    SettingsModel panel(&record);
    panel.Select(SettingGroup::HLimit, 3);
    EXPECT_EQ(record[Record::kHLimit], 150);
    // The copy edits a record of its own, so the owner's V limit stays 30 until the assignment
    // writes 60 into it.
    SettingsModel copy = panel;
    copy.Select(SettingGroup::VLimit, 3);
    EXPECT_EQ(record[Record::kVLimit], 30);
    panel = copy;
    EXPECT_EQ(record[Record::kVLimit], 60);
    EXPECT_EQ(panel.Choices(), copy.Choices());
}

PlanBox Box(int slot, int com, uint8_t id, bool open = true)
{
    // A slot, COM number, box ID and whether its link is open, as the plans read them.
    return PlanBox{slot, com, id, open};
}

PlannedRequest Command(int slot, int com, uint8_t code, uint8_t value)
{
    // A settings command: not a query and never quiet.
    return PlannedRequest{slot, com, code, value, false, false};
}

PlannedRequest Query(int slot, int com, bool quiet = false)
{
    // A query request carries BoxProtocol::kQuery with value 0; quiet marks the closing re-read in
    // the every-box plan.
    return PlannedRequest{slot, com, BoxProtocol::kQuery, 0, true, quiet};
}

TEST(SettingsModelPlan, OneBoxSendsWhatChangedThenApplyEndAndQuery)
{
    const BoxPacket confirmed = BezelReady();
    struct Case {
        const char* name;
        std::function<void(BoxPacket&)> change;
        std::vector<PlannedRequest> requests;
    };
    // Only settings fields trigger code 0; bezels and byte 10 do not, but a reserved bit in byte 7
    // does. Code 0 carries the old ID 2. A new ID adds code 8 with value 4 after the settings, and
    // apply-end (code 100) then carries the new ID, followed by one query.
    const Case cases[] = {
        {"nothing", [](BoxPacket&) {}, {Command(1, 5, 100, 2), Query(1, 5)}},
        {"a bezel or byte 10 only",
         [](BoxPacket& r) {
             r[Record::kHBezel] = 1;
             r[10] = 0;
         },
         {Command(1, 5, 100, 2), Query(1, 5)}},
        {"a reserved bit",
         [](BoxPacket& r) { r[7] ^= 0x80; },
         {Command(1, 5, 0, 2), Command(1, 5, 100, 2), Query(1, 5)}},
        {"the ID",
         [](BoxPacket& r) { r[Record::kBoxId] = 4; },
         {Command(1, 5, 8, 4), Command(1, 5, 100, 4), Query(1, 5)}},
        {"mode and ID",
         [](BoxPacket& r) {
             Record::SetModeIndex(r, 0);
             r[Record::kBoxId] = 4;
         },
         {Command(1, 5, 0, 2), Command(1, 5, 8, 4), Command(1, 5, 100, 4), Query(1, 5)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoxPacket working = confirmed;
        c.change(working);
        const ApplyPlan plan = SettingsModel::PlanApply(confirmed, working, Box(1, 5, 2));
        EXPECT_EQ(plan.requests, c.requests);
        // The plan keeps the whole working record, bezels and byte 10 included, even where no
        // command sends those bytes.
        EXPECT_EQ(plan.record, working);
    }
}

TEST(SettingsModelPlan, EveryOpenBoxThenTheSelectedBoxQuietly)
{
    const BoxPacket working = BezelReady();
    const PlanBox boxes[] = {Box(0, 3, 1), Box(1, 4, 2, false), Box(2, 7, 3)};
    // The box in slot 1 has a closed link and is skipped. Each open box gets settings and
    // apply-end with its own ID as the value, not the record's 2, then a query. A final quiet
    // query re-reads the selected box.
    const ApplyPlan plan = SettingsModel::PlanApplyToEveryBox(working, boxes, boxes[2]);
    EXPECT_EQ(plan.requests, (std::vector<PlannedRequest>{
                                 Command(0, 3, 0, 1), Command(0, 3, 100, 1), Query(0, 3), Command(2, 7, 0, 3),
                                 Command(2, 7, 100, 3), Query(2, 7), Query(2, 7, true)}));
    const ApplyPlan closedSelection = SettingsModel::PlanApplyToEveryBox(working, boxes, boxes[1]);
    // When the selected box is closed, the plan drops the final quiet query, leaving 6 requests.
    EXPECT_EQ(closedSelection.requests.size(), 6u) << "no re-read of a box whose link is closed";
}

TEST(SettingsModelPlan, PrintsEachRequestWithItsBytes)
{
    BoxPacket confirmed;
    confirmed[Record::kBoxId] = 1;
    BoxPacket working = confirmed;
    working[Record::kBoxId] = 2;
    Record::SetClockSync(working, 2);
    working[Record::kEnd] = 0xAA;
    const ApplyPlan plan = SettingsModel::PlanApply(confirmed, working, Box(0, 3, 1));
    // Each line prints the COM number, request name, code and value, then the 16 packet bytes in
    // lowercase hex, with the code at byte 0 and the value at byte 3. The settings line carries
    // the old ID 01 and the later lines the new ID 02, while a query prints only its single byte.
    EXPECT_EQ(plan.Describe(),
              "COM3 settings code=0 value=1: 00 54 44 01 02 00 00 00 00 00 00 00 00 00 00 aa\n"
              "COM3 set-id code=8 value=2: 08 54 44 02 02 00 00 00 00 00 00 00 00 00 00 aa\n"
              "COM3 apply-end code=100 value=2: 64 54 44 02 02 00 00 00 00 00 00 00 00 00 00 aa\n"
              "COM3 query: ff\n");
}

}  // namespace
