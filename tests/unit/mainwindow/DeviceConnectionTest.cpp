// Connecting through the Serial COM switch, the device list, choosing another
// box, the Pattern and RGBW switches and the hot-key actions, on fake boxes
// in virtual time, checked by the bytes each box received.
#include "DeviceWindowTestSupport.h"

using namespace devtest;

namespace {

// Each test starts the window on top of the base fixture's set-up. The helpers read what the
// controls show: a switch's frame index, the gate's connected flag, and frame 0 of the Apply
// button taken as the sign of an enabled panel.
class DeviceConnection : public DeviceWindowTest {
protected:
    void SetUp() override
    {
        DeviceWindowTest::SetUp();
        Start();
    }
    // Frames as these tests read them: 0 off, 1 on, 2 disabled, 3 selected and disabled.
    int SwitchState(int i) { return Main().Switches()[size_t(i)].Frame(); }
    bool Connected() { return Main().Gate().Connected(); }
    bool PanelEnabled() { return Main().Buttons()[MainCtrl::kBtnApply].Frame() == 0; }
};

// With boxes on COM3 and COM5, the list follows port order, so COM3 takes slot 0 and is the
// selected box.
TEST_F(DeviceConnection, BoxesOnCom3AndCom5AreListedInPortOrderWithTheFirstSelected)
{
    auto com3 = AddBox(3, 30, 1);
    auto com5 = AddBox(5, 31, 2);
    ConnectBySwitch();

    EXPECT_TRUE(Connected());
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_EQ(SwitchState(MainCtrl::kSwSerialCom), 1);
    EXPECT_TRUE(PanelEnabled());
    ASSERT_EQ(Main().Devices().count, 2);
    EXPECT_EQ(Main().Devices().CurrentSlot(), 0);
    EXPECT_EQ(Main().DeviceLabels()[0].text, L"FW: 30\nCOM: 3\nBoxID: 1");
    EXPECT_EQ(Main().DeviceLabels()[1].text, L"FW: 31\nCOM: 5\nBoxID: 2");
    // Only as many radio and label slots are visible as boxes were found, here the first two.
    for (int i = 0; i < MainCtrl::kDeviceSlots; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Main().DeviceRadios()[size_t(i)].visible, i < 2);
        EXPECT_EQ(Main().DeviceLabels()[size_t(i)].visible, i < 2);
    }
    // Frame 1 marks the selected radio, frame 0 the other listed one.
    EXPECT_EQ(Main().DeviceRadios()[0].Frame(), 1);
    EXPECT_EQ(Main().DeviceRadios()[1].Frame(), 0);
    // Handshake and the first query on the selected box, handshake only on
    // the other; the records take the selected box's answer.
    EXPECT_EQ(Requests(*com3), (std::vector<Request>{kQuery, kQuery}));
    EXPECT_EQ(Requests(*com5), (std::vector<Request>{kQuery}));
    // After the first query both records hold the same bytes: the selected box's answer.
    EXPECT_EQ(Main().ConfirmedRecord(), Main().WorkingRecord());
    EXPECT_EQ(Main().WorkingRecord()[Record::kBoxId], 1);
    EXPECT_EQ(Main().WorkingRecord()[15], 0xAA);
}

// Seven boxes on COM1 to COM7: the search stops once six are listed, and openAttempts shows that
// port 7 was never even opened.
TEST_F(DeviceConnection, SevenBoxesStopAtSixAndCom7IsNeverOpened)
{
    for (int com = 1; com <= 7; ++com)
        AddBox(com, 30, uint8_t(com));
    ConnectBySwitch();
    EXPECT_EQ(Main().Devices().count, 6);
    EXPECT_EQ(ports_.openAttempts, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Main().DeviceLabels()[5].text, L"FW: 30\nCOM: 6\nBoxID: 6");
}

// Each case describes what the fake ports offer before the Serial COM switch is turned on.
struct FailedConnectCase {
    const char* name;
    bool silentCom2;  // a port on COM2 that opens and never answers
    bool boxOnCom4;
    bool queryGoesUnanswered;  // the COM4 box answers the handshake only
};

// The cases run one after another on the same window. Each check therefore compares against the
// state captured just before that try, not against a fresh start.
TEST_F(DeviceConnection, FailedConnectionShowsMessage0AndLeavesEverythingClosedThenANewTryWorks)
{
    const FailedConnectCase cases[] = {
        {"no port at all", false, false, false},
        {"silent COM2 ends the search before the box on COM4", true, true, false},
        {"handshake answered, first query not", false, true, true},
    };
    for (const FailedConnectCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Ports and open attempts from the previous case are dropped, so each case sees only its
        // own lines.
        ports_.lines.clear();
        ports_.openAttempts.clear();
        // Counting the message boxes beforehand lets the test require exactly one new message per
        // failed try.
        const size_t boxesBefore = host_.MessageBoxes().size();
        std::shared_ptr<FakeLine> com2 = c.silentCom2 ? ports_.Add(2) : nullptr;
        std::shared_ptr<FakeLine> com4 = c.boxOnCom4 ? AddBox(4, 30, 1) : nullptr;
        if (c.queryGoesUnanswered) {
            // The flag flips after the first write, so only the handshake gets an answer; the
            // following query meets silence.
            com4->onWrite = [answered = false](FakeLine& l, const Bytes&) mutable {
                if (!answered)
                    l.ArriveIn(2, Answer(0xFF, 30, 1));
                answered = true;
            };
        }
        // Captured so that the test can show a failed connection leaves the working record
        // untouched.
        const BoxPacket workingBefore = Main().WorkingRecord();

        ConnectBySwitch();

        ASSERT_EQ(host_.MessageBoxes().size(), boxesBefore + 1);
        const RecordedMessageBox& box = host_.MessageBoxes().back();
        EXPECT_EQ(box.text, Error(ErrorText::kSerialInitFail));
        EXPECT_EQ(box.caption, L"KorvanError...");
        EXPECT_EQ(box.type & MB_ICONERROR, MB_ICONERROR);
        EXPECT_EQ(box.owner, Main().WindowId());
        EXPECT_FALSE(Connected());
        EXPECT_EQ(SwitchState(MainCtrl::kSwSerialCom), 0);
        EXPECT_FALSE(PanelEnabled());
        // Every failed try disables the panel again: a selected button stays
        // selected and disabled (3), so the selection stays in sight.
        EXPECT_EQ(Main().DisplayModeRadios()[0].Frame(), 3);
        EXPECT_EQ(Main().DisplayModeRadios()[1].Frame(), 2);
        EXPECT_EQ(Main().Devices().count, 0);
        EXPECT_EQ(Main().WorkingRecord(), workingBefore);
        // Every line the case created must end closed, whichever step failed.
        for (auto& [com, line] : ports_.lines)
            EXPECT_FALSE(line->open) << "COM" << com << " left open";
        // A silent COM2 ends the search, so COM4 is never opened. The virtual clock shows the wait
        // spent on COM2.
        if (c.silentCom2) {
            EXPECT_EQ(ports_.openAttempts, (std::vector<int>{1, 2}));
            EXPECT_GE(clock_.NowMs(), 20000u);
        }
        // The switch must not be left waiting for its report after the failure.
        EXPECT_FALSE(Main().Switches()[MainCtrl::kSwSerialCom].pending);
    }

    // The next try starts from an empty list and finds the box that answers.
    ports_.lines.clear();
    // Different firmware and box ID from the earlier cases, so the label proves that the list was
    // rebuilt from this try.
    AddBox(4, 33, 2);
    ConnectBySwitch();
    EXPECT_TRUE(Connected());
    ASSERT_EQ(Main().Devices().count, 1);
    EXPECT_EQ(Main().DeviceLabels()[0].text, L"FW: 33\nCOM: 4\nBoxID: 2");
}

TEST_F(DeviceConnection, SwitchingOffClosesEveryLinkAndLocksThePanelWithTheWorkingRecordKept)
{
    auto com3 = AddBox(3, 30, 1);
    auto com5 = AddBox(5, 31, 2);
    ConnectBySwitch();
    ASSERT_TRUE(Connected());
    const BoxPacket working = Main().WorkingRecord();
    // Writes from the connection are dropped so that anything sent by switching off would show.
    ClearWrites();

    ConnectBySwitch();  // the same switch, now off

    EXPECT_FALSE(Connected());
    EXPECT_FALSE(com3->open);
    EXPECT_FALSE(com5->open);
    // Switching off closes the lines without sending anything.
    EXPECT_TRUE(com3->writes.empty());
    EXPECT_EQ(Main().Devices().count, 0);
    EXPECT_FALSE(Main().DeviceRadios()[0].visible);
    EXPECT_FALSE(Main().DeviceLabels()[1].visible);
    EXPECT_EQ(SwitchState(MainCtrl::kSwSerialCom), 0);
    EXPECT_EQ(SwitchState(MainCtrl::kSwPattern), 2) << "off, and disabled with the panel";
    EXPECT_FALSE(PanelEnabled());
    EXPECT_EQ(Main().WorkingRecord(), working);
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(DeviceConnection, ChoosingTheSecondBoxQueriesItAndAFailedQueryKeepsTheRecords)
{
    AddBox(3, 30, 1);
    auto com5 = AddBox(5, 31, 2);
    ConnectBySwitch();
    // Only the query caused by choosing the second box remains to be counted.
    ClearWrites();

    Click(kDeviceRadioX, DeviceRadioY(1));
    EXPECT_EQ(Requests(*com5), (std::vector<Request>{kQuery}));
    EXPECT_EQ(Main().Devices().selectedDevice, 1);
    EXPECT_EQ(Main().Devices().CurrentSlot(), 1);
    EXPECT_EQ(Main().DeviceRadios()[0].Frame(), 0);
    EXPECT_EQ(Main().DeviceRadios()[1].Frame(), 1);
    EXPECT_EQ(Main().WorkingRecord()[Record::kBoxId], 2);
    EXPECT_EQ(Main().ConfirmedRecord(), Main().WorkingRecord());

    // Back to the first box, which has stopped answering.
    ports_.lines[3]->onWrite = nullptr;
    const BoxPacket confirmed = Main().ConfirmedRecord();
    Click(kDeviceRadioX, DeviceRadioY(0));
    EXPECT_EQ(BoxTexts(), (std::vector<std::wstring>{Error(ErrorText::kSwitchDeviceFail)}));
    // The selection still moves to slot 0, but the confirmed record keeps the second box's answer
    // and one kSwitchDeviceFail message is shown.
    EXPECT_EQ(Main().Devices().selectedDevice, 0);
    EXPECT_EQ(Main().Devices().CurrentSlot(), 0);
    EXPECT_EQ(Main().ConfirmedRecord(), confirmed);
    EXPECT_FALSE(Main().DeviceRadios()[0].pending);
}

// --- Pattern and RGBW switches -------------------------------------------------------

struct SwitchCase {
    const char* name;
    int sw;
    int32_t x;
    uint8_t onCode;
};
constexpr SwitchCase kSwitchCases[] = {
    {"Pattern", MainCtrl::kSwPattern, kPatternSwitchX, 3},
    {"RGBW", MainCtrl::kSwRgbw, kRgbwSwitchX, 11},
};

TEST_F(DeviceConnection, PatternOnLocksTheWindowToItsSwitchAndOffRestoresThePanelAndItsRules)
{
    AddBox(3, 30, 1);
    ConnectBySwitch();
    for (const SwitchCase& c : kSwitchCases) {
        SCOPED_TRACE(c.name);
        // Cleared per case, so that Requests shows only this case's on and off commands.
        ClearWrites();
        const int otherSwitch = c.sw == MainCtrl::kSwPattern ? MainCtrl::kSwRgbw : MainCtrl::kSwPattern;
        Click(c.x, kPatternSwitchY);
        EXPECT_EQ(Requests(*ports_.lines[3]), (std::vector<Request>{{c.onCode, 1}}));
        EXPECT_TRUE(Main().Gate().PatternActive());
        EXPECT_EQ(SwitchState(c.sw), 1) << "the switch that lit the pattern stays usable";
        EXPECT_EQ(SwitchState(otherSwitch), 2);
        // Serial COM and Exit both go to frame 3: selected but locked while the pattern holds.
        EXPECT_EQ(SwitchState(MainCtrl::kSwSerialCom), 3);
        EXPECT_EQ(Main().Buttons()[MainCtrl::kBtnExit].Frame(), 3);
        EXPECT_FALSE(PanelEnabled());
        EXPECT_EQ(Main().DisplayModeRadios()[0].Frame(), 3);

        // Locked: the Serial COM switch and Exit do not react.
        Click(kSerialSwitchX, kSerialSwitchY);
        Click(1093, 15);
        EXPECT_TRUE(Connected());
        EXPECT_FALSE(host_.QuitQueued());

        // A bezel slider that the record's rules disable, spoiled by hand: the
        // switch-off must apply the rules again, not merely re-enable.
        Main().BezelSliders()[MainCtrl::kSldHBezel].SetState(SliderState::Normal);
        Click(c.x, kPatternSwitchY);
        // The second click sends the off request after the on request.
        EXPECT_EQ(Requests(*ports_.lines[3]), (std::vector<Request>{{c.onCode, 1}, {4, 1}}));
        EXPECT_FALSE(Main().Gate().PatternActive());
        EXPECT_EQ(SwitchState(c.sw), 0);
        EXPECT_EQ(SwitchState(otherSwitch), 0);
        EXPECT_EQ(SwitchState(MainCtrl::kSwSerialCom), 1);
        EXPECT_EQ(Main().Buttons()[MainCtrl::kBtnExit].Frame(), 0);
        EXPECT_TRUE(PanelEnabled());
        EXPECT_EQ(Main().DisplayModeRadios()[0].Frame(), 1);
        // Clock sync DP1 at 60 Hz: no bezel compensation.
        EXPECT_EQ(Main().BezelSliders()[MainCtrl::kSldHBezel].Frame(), 2);
        // The switch that was clicked has no report left pending.
        EXPECT_FALSE(Main().Switches()[size_t(c.sw)].pending);
    }
    EXPECT_TRUE(BoxTexts().empty());
}

// Serial COM going off while a pattern holds the panel disabled: disabling the
// panel again keeps every selection its controls show.
TEST_F(DeviceConnection, SerialComOffWhileAPatternIsOnKeepsTheSelections)
{
    AddBox(3, 30, 1);
    ConnectBySwitch();
    Click(kPatternSwitchX, kPatternSwitchY);
    ASSERT_TRUE(Main().Gate().PatternActive());
    // The six radio groups whose selections must survive the disabling.
    const std::array<std::span<SkinCheck>, 6> groups = {
        std::span<SkinCheck>(Main().DisplayModeRadios()), std::span<SkinCheck>(Main().ClockSyncRadios()),
        std::span<SkinCheck>(Main().FrameRateRadios()),   std::span<SkinCheck>(Main().HLimitRadios()),
        std::span<SkinCheck>(Main().VLimitRadios()),      std::span<SkinCheck>(Main().DeviceIdRadios())};
    std::vector<bool> before;
    for (std::span<SkinCheck> group : groups)
        for (const SkinCheck& radio : group)
            before.push_back(radio.IsChecked());
    // Six checked buttons in all across the six groups, recorded before Serial COM goes off.
    ASSERT_EQ(std::count(before.begin(), before.end(), true), 6);

    // The switch is locked while the pattern is on (clicks are ignored, as the previous test
    // shows), so it is unchecked by hand and its report posted directly.
    Main().Switches()[MainCtrl::kSwSerialCom].SetChecked(false);
    PostReport(MainGroup::kSerialComSwitch, MainCtrl::kSwSerialCom);

    ASSERT_FALSE(Connected());
    // k walks the flat before list in the same group-then-button order used to fill it.
    size_t k = 0;
    for (std::span<SkinCheck> group : groups) {
        for (const SkinCheck& radio : group) {
            SCOPED_TRACE(k);
            EXPECT_EQ(radio.IsChecked(), before[k++]);
            EXPECT_FALSE(radio.IsEnabled());
        }
    }
}

TEST_F(DeviceConnection, UnansweredPatternCommandsShowMessages3And4AndLeaveTheStateTheyFound)
{
    auto com3 = AddBox(3, 30, 1);
    ConnectBySwitch();
    for (const SwitchCase& c : kSwitchCases) {
        SCOPED_TRACE(c.name);
        // Drops any message-box callback a previous case installed.
        host_.OnMessageBox(nullptr);
        // On fails: no pattern state.
        com3->onWrite = nullptr;
        Click(c.x, kPatternSwitchY);
        EXPECT_EQ(BoxTexts().back(), Error(ErrorText::kPatternOnFail));
        EXPECT_EQ(SwitchState(c.sw), 0);
        EXPECT_FALSE(Main().Gate().PatternActive());
        EXPECT_EQ(Main().Buttons()[MainCtrl::kBtnExit].Frame(), 0);
        EXPECT_TRUE(PanelEnabled());

        // On works, off fails: still locked, switch back on, Exit usable.
        BehaveLikeBox(*com3, 30, 1);
        Click(c.x, kPatternSwitchY);
        ASSERT_TRUE(Main().Gate().PatternActive());
        com3->onWrite = nullptr;
        Click(c.x, kPatternSwitchY);
        EXPECT_EQ(BoxTexts().back(), Error(ErrorText::kPatternOffFail));
        EXPECT_EQ(SwitchState(c.sw), 1);
        EXPECT_TRUE(Main().Gate().PatternActive());
        EXPECT_FALSE(PanelEnabled());
        EXPECT_EQ(Main().Buttons()[MainCtrl::kBtnExit].Frame(), 0);

        // Restores answers and switches the pattern off, so the next case starts unlocked.
        BehaveLikeBox(*com3, 30, 1);
        Click(c.x, kPatternSwitchY);
        ASSERT_FALSE(Main().Gate().PatternActive());
    }
    // Two messages per switch, an on failure and an off failure, for two switches: four.
    EXPECT_EQ(host_.MessageBoxes().size(), 4u);
}

// --- hot keys ----------------------------------------------------------------------

TEST_F(DeviceConnection, HotKeysLightTheBoxAtTheirListPositionThenQueryTheSelectedOne)
{
    auto com1 = AddBox(1, 30, 1);
    auto com2 = AddBox(2, 30, 2);
    auto com3 = AddBox(3, 30, 3);
    ConnectBySwitch();
    // The third box is selected, so each successful key ends with a query on COM3.
    Click(kDeviceRadioX, DeviceRadioY(2));  // the third box is the selected one
    ASSERT_EQ(Main().Devices().selectedDevice, 2);

    // The expected requests for each of the three boxes after one posted key.
    struct KeyCase {
        const char* name;
        unsigned message;
        WParam key;
        std::vector<Request> com1, com2, com3;
    } cases[] = {
        {"F2: RGBW on the second box", MainMsg::kRgbwHotKey, 0x71, {}, {{11, 2}}, {kQuery}},
        {"'1': pattern on the first box", MainMsg::kPatternHotKey, 0x31, {{3, 1}}, {}, {kQuery}},
        {"a code outside the keys: the first box", MainMsg::kPatternHotKey, 0x40, {{3, 1}}, {}, {kQuery}},
        {"F6: no sixth box, nothing sent", MainMsg::kRgbwHotKey, 0x75, {}, {}, {}},
        {"ESC: pattern off on every box", MainMsg::kEscapeHotKey, 0, {{4, 1}}, {{4, 2}}, {{4, 3}, kQuery}},
    };
    // Whatever a key lit, the selected slot stays 2 and the escape flag is clear afterwards. A key
    // naming a position past the list (F6 with three boxes) sends nothing, not even the closing
    // query.
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        ClearWrites();
        Post(c.message, c.key);
        EXPECT_EQ(Requests(*com1), c.com1);
        EXPECT_EQ(Requests(*com2), c.com2);
        EXPECT_EQ(Requests(*com3), c.com3);
        EXPECT_EQ(Main().Devices().CurrentSlot(), 2);
        EXPECT_FALSE(Main().Gate().EscapeBusy());
    }
    // The final query's answer becomes both records; no message in any case.
    EXPECT_EQ(Main().ConfirmedRecord()[Record::kBoxId], 3);
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(DeviceConnection, HotKeysSendNothingBeyondTheListOrWhileHeldBack)
{
    auto com3 = AddBox(3, 30, 1);
    auto com5 = AddBox(5, 31, 2);
    ConnectBySwitch();
    ClearWrites();

    // '3' names a third position, but only two boxes are listed.
    Post(MainMsg::kPatternHotKey, '3');  // only two boxes
    // While the escape is already claimed, a posted ESC sends nothing and leaves the claim in
    // place.
    ASSERT_TRUE(Main().Gate().ClaimEscape());
    Post(MainMsg::kEscapeHotKey, 0);
    EXPECT_TRUE(Main().Gate().EscapeBusy()) << "the running ESC operation keeps its flag";
    Main().Gate().ReleaseEscape();
    // With a pattern marked active, neither a pattern key nor ESC sends anything.
    Main().Gate().SetPatternActive(true);
    Post(MainMsg::kPatternHotKey, '1');
    Post(MainMsg::kEscapeHotKey, 0);
    Main().Gate().SetPatternActive(false);

    // None of the three held-back keys reached either box.
    EXPECT_TRUE(com3->writes.empty());
    EXPECT_TRUE(com5->writes.empty());
}

TEST_F(DeviceConnection, EscapeGoesOnPastASilentBoxAndClearsItsFlag)
{
    auto com1 = AddBox(1, 30, 1);
    auto com2 = AddBox(2, 30, 2);
    auto com3 = AddBox(3, 30, 3);
    ConnectBySwitch();
    ClearWrites();
    // COM2 stops answering before ESC is sent.
    com2->onWrite = nullptr;

    Post(MainMsg::kEscapeHotKey, 0);

    // COM3 still gets its off command after the silent COM2. The closing query goes to COM1, the
    // selected slot 0, and no message is shown.
    EXPECT_EQ(Requests(*com1), (std::vector<Request>{{4, 1}, kQuery}));
    EXPECT_EQ(Requests(*com2), (std::vector<Request>{{4, 2}}));
    EXPECT_EQ(Requests(*com3), (std::vector<Request>{{4, 3}}));
    EXPECT_FALSE(Main().Gate().EscapeBusy());
    EXPECT_TRUE(BoxTexts().empty());
}

}  // namespace
