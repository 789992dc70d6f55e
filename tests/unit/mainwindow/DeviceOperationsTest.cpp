// Hardware reset, software reset and apply on their worker thread, against
// fake boxes in virtual time: the requests each box received, the messages,
// the records afterwards, the busy state, and a window closed mid-operation.
#include "DeviceWindowTestSupport.h"

using namespace devtest;

namespace {

constexpr int32_t kSyncCheckX = 814, kSyncCheckY = 121;

class DeviceOperations : public DeviceWindowTest {
protected:
    void SetUp() override
    {
        DeviceWindowTest::SetUp();
        Start();
    }
    // Clicks Apply and handles only its message: the worker has started and
    // waits for its first hand-over.
    void StartApplyOnly()
    {
        Native().Press(kApplyX, kButtonY);
        Native().Release(kApplyX, kButtonY);
        host_.DispatchPending();
    }
    // "Stretch 2 x 2" and "ID 3" chosen on the panel.
    void ChangeModeAndId()
    {
        Click(kDisplayModeX, RadioRowY(2));
        Click(kDeviceIdX, RadioRowY(2));
    }
    void ExpectIdle()
    {
        EXPECT_FALSE(Main().IsBusy());
        EXPECT_FALSE(Main().WorkerRunning());
        EXPECT_FALSE(Main().Gate().Busy());
        for (const SkinButton& button : Main().Buttons())
            EXPECT_FALSE(button.pending);
    }
};

TEST_F(DeviceOperations, ApplySendsOnlyWhatChangedAndTakesTheBoxAnswerIntoBothRecords)
{
    FakeBox box;
    auto com3 = AddFakeBox(3, box);
    ConnectBySwitch();

    // Nothing changed: apply-end and the query only.
    ClearWrites();
    uint64_t started = clock_.NowMs();
    ClickAndRun(kApplyX, kButtonY);
    EXPECT_EQ(Requests(*com3), (std::vector<Request>{{100, 1}, kQuery}));
    EXPECT_LT(clock_.NowMs() - started, 1100u) << "one pause of 1000 ms";

    // Only a bezel value moved: bezels are not compared, the apply-end
    // command carries the new byte.
    ClearWrites();
    Main().WorkingRecord()[Record::kHBezel] = 7;
    ClickAndRun(kApplyX, kButtonY);
    ASSERT_EQ(Requests(*com3), (std::vector<Request>{{100, 1}, kQuery}));
    EXPECT_EQ(com3->writes[0][Record::kHBezel], 7);

    // Mode and ID: settings with the old ID, set-ID and apply-end with the new.
    ClearWrites();
    ChangeModeAndId();
    started = clock_.NowMs();
    ClickAndRun(kApplyX, kButtonY);
    EXPECT_EQ(Requests(*com3), (std::vector<Request>{{0, 1}, {8, 3}, {100, 3}, kQuery}));
    EXPECT_GE(clock_.NowMs() - started, 3000u);
    EXPECT_EQ(Record::StretchLayout(box.Record()), 2u);
    EXPECT_EQ(Main().ConfirmedRecord(), Main().WorkingRecord());
    EXPECT_EQ(Main().AnswerRecord(), Main().WorkingRecord());
    EXPECT_EQ(Main().ConfirmedRecord()[Record::kBoxId], 3);
    EXPECT_EQ(Main().Devices().entries[0].boxId, 3);
    EXPECT_EQ(Main().DeviceLabels()[0].text, L"FW: 30\nCOM: 3\nBoxID: 3");
    EXPECT_TRUE(BoxTexts().empty());
    ExpectIdle();
}

TEST_F(DeviceOperations, ApplyToEveryBoxStopsAtASilentBoxAndLeavesTheSelectedBoxCurrent)
{
    auto com1 = AddBox(1, 30, 1);
    auto com2 = AddBox(2, 30, 2);
    auto com3 = AddBox(3, 30, 3);
    ConnectBySwitch();
    Click(kSyncCheckX, kSyncCheckY);
    ASSERT_EQ(Main().DeviceSettingSync(), 1u);
    ClearWrites();
    com2->onWrite = nullptr;
    const BoxPacket confirmed = Main().ConfirmedRecord();

    ClickAndRun(kApplyX, kButtonY);

    EXPECT_EQ(Requests(*com1), (std::vector<Request>{{0, 1}, {100, 1}, kQuery}));
    EXPECT_EQ(Requests(*com2), (std::vector<Request>{{0, 2}}));
    EXPECT_TRUE(com3->writes.empty());
    EXPECT_EQ(BoxTexts(), (std::vector<std::wstring>{Error(ErrorText::kApplySettingsNotConfirmed)}));
    EXPECT_EQ(Main().ConfirmedRecord(), confirmed);
    EXPECT_EQ(Main().Devices().CurrentSlot(), 0);
    ExpectIdle();
}

TEST_F(DeviceOperations, AfterApplyToEveryBoxTheNextResetGoesToTheSelectedBox)
{
    auto com3 = AddBox(3, 30, 1);
    auto com5 = AddBox(5, 31, 2);
    ConnectBySwitch();
    Click(kSyncCheckX, kSyncCheckY);
    ClearWrites();

    ClickAndRun(kApplyX, kButtonY);
    EXPECT_EQ(Requests(*com3), (std::vector<Request>{{0, 1}, {100, 1}, kQuery, kQuery}))
        << "the selected box is queried again after the last one";
    EXPECT_EQ(Requests(*com5), (std::vector<Request>{{0, 2}, {100, 2}, kQuery}));
    EXPECT_EQ(Main().Devices().CurrentSlot(), 0);

    ClearWrites();
    ClickAndRun(kHwResetX, kButtonY);
    EXPECT_EQ(Requests(*com3), (std::vector<Request>{{1, 1}, kQuery}));
    EXPECT_TRUE(com5->writes.empty());
    EXPECT_TRUE(BoxTexts().empty());
}

// The records describe the selected box after an apply to every box, so the
// next plain apply sends neither settings nor a set-ID it does not need.
TEST_F(DeviceOperations, AfterApplyToEveryBoxTheRecordsHoldTheSelectedBoxAnswer)
{
    FakeBox first;
    FakeBox second;
    second.config.id = 2;
    auto com3 = AddFakeBox(3, first);
    auto com5 = AddFakeBox(5, second);
    ConnectBySwitch();
    Click(kSyncCheckX, kSyncCheckY);
    Click(kDisplayModeX, RadioRowY(2));

    ClickAndRun(kApplyX, kButtonY);
    EXPECT_EQ(Record::StretchLayout(second.Record()), 2u);
    EXPECT_EQ(Main().ConfirmedRecord()[Record::kBoxId], 1);
    EXPECT_EQ(Main().WorkingRecord(), Main().ConfirmedRecord());
    EXPECT_EQ(Main().AnswerRecord(), Main().ConfirmedRecord());
    EXPECT_EQ(Record::StretchLayout(Main().ConfirmedRecord()), 2u);

    Click(kSyncCheckX, kSyncCheckY);
    ASSERT_EQ(Main().DeviceSettingSync(), 0u);
    ClearWrites();
    ClickAndRun(kApplyX, kButtonY);
    EXPECT_EQ(Requests(*com3), (std::vector<Request>{{100, 1}, kQuery}));
    EXPECT_TRUE(com5->writes.empty());
    EXPECT_EQ(second.Id(), 2);
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(DeviceOperations, ResetsSendTheirCommandThenReloadThePanelAndMapEachFailedStep)
{
    auto com3 = AddBox(3, 30, 1);
    ConnectBySwitch();
    struct ResetCase {
        const char* name;
        int32_t x;
        int code;
        bool commandAnswered;
        bool queryAnswered;
        size_t message;  // SIZE_MAX: none
    } cases[] = {
        {"hardware reset", kHwResetX, 1, true, true, SIZE_MAX},
        {"hardware reset, command unanswered", kHwResetX, 1, false, true,
         ErrorText::kHardwareResetNotConfirmed},
        {"hardware reset, query unanswered", kHwResetX, 1, true, false, ErrorText::kHardwareResetReadBack},
        {"software reset", kSwResetX, 2, true, true, SIZE_MAX},
        {"software reset, command unanswered", kSwResetX, 2, false, true,
         ErrorText::kSoftwareResetNotConfirmed},
        {"software reset, query unanswered", kSwResetX, 2, true, false, ErrorText::kSoftwareResetReadBack},
    };
    for (const ResetCase& c : cases) {
        SCOPED_TRACE(c.name);
        ClearWrites();
        const size_t boxesBefore = host_.MessageBoxes().size();
        com3->onWrite = [&c](FakeLine& l, const Bytes& w) {
            if (w.size() == 16 && c.commandAnswered)
                l.ArriveIn(2, Answer(w[0], 30, 1));
            if (w.size() == 1 && c.queryAnswered)
                l.ArriveIn(2, Answer(0xFF, 30, 1));
        };
        // "Clone" chosen on the panel but not applied: a reset that reads the
        // box back shows the box's mode again.
        Click(kDisplayModeX, RadioRowY(3));
        const BoxPacket confirmed = Main().ConfirmedRecord();

        ClickAndRun(c.x, kButtonY);

        std::vector<Request> expected{{c.code, 1}};
        if (c.commandAnswered)
            expected.push_back(kQuery);
        EXPECT_EQ(Requests(*com3), expected);
        if (c.message == SIZE_MAX) {
            EXPECT_EQ(host_.MessageBoxes().size(), boxesBefore);
            EXPECT_EQ(Main().DisplayModeRadios()[0].Frame(), 1);
            EXPECT_EQ(Main().DisplayModeRadios()[3].Frame(), 0);
            EXPECT_EQ(Main().ConfirmedRecord(), Main().WorkingRecord());
        } else {
            ASSERT_EQ(host_.MessageBoxes().size(), boxesBefore + 1);
            EXPECT_EQ(host_.MessageBoxes().back().text, Error(c.message));
            EXPECT_EQ(host_.MessageBoxes().back().caption, L"KorvanError...");
            EXPECT_EQ(Main().DisplayModeRadios()[3].Frame(), 1) << "selections stay";
            EXPECT_EQ(Main().ConfirmedRecord(), confirmed);
            EXPECT_EQ(Main().WorkingRecord()[0], c.code) << "the request's stamp stays";
        }
        ExpectIdle();
    }
}

// A box answers in order: an answer later than the 20 s wait holds back the
// answers after it. So the late answer to an apply's query reaches the
// hardware reset that follows as its echo, and the reset fails; the records
// never take that answer, the box's record from before the reset, as the
// reset's read-back while the box has gone back to its power-on record.
TEST_F(DeviceOperations, AnAnswerLaterThanTheWaitIsNeverTakenForALaterQuery)
{
    FakeBox box;
    AddFakeBox(3, box);
    SetSettings(box.Record(), 0, true, 0, false);  // "Clone", not the power-on mode
    ConnectBySwitch();
    const BoxPacket beforeReset = box.QueryAnswerNow();
    ASSERT_EQ(Main().ConfirmedRecord(), beforeReset);

    box.Late({0, 22500});  // apply-end at once, the query after 22.5 s
    ClickAndRun(kApplyX, kButtonY);
    ASSERT_EQ(BoxTexts().back(), Error(ErrorText::kApplyReadBack));

    box.Spoil({BoxFault::None, BoxFault::NoAnswer});  // the reset is answered, its query is not
    ClickAndRun(kHwResetX, kButtonY);
    ASSERT_NE(box.QueryAnswerNow(), beforeReset) << "the box did reset";
    EXPECT_EQ(BoxTexts().back(), Error(ErrorText::kHardwareResetNotConfirmed));
    EXPECT_EQ(Main().ConfirmedRecord(), beforeReset) << "a failed reset leaves the records";
    EXPECT_EQ(Main().WorkingRecord()[Record::kCode], BoxProtocol::kHardwareReset);
    ExpectIdle();
}

TEST_F(DeviceOperations, NothingStartsWhileAPatternIsOn)
{
    auto com3 = AddBox(3, 30, 1);
    ConnectBySwitch();
    Click(kPatternSwitchX, kPatternSwitchY);
    ASSERT_TRUE(Main().Gate().PatternActive());
    ClearWrites();

    Post(MainMsg::kHardwareReset, 1);  // what F12 posts
    PostReport(MainGroup::kPanelButtons, 2);
    PostReport(MainGroup::kPanelButtons, 4);

    EXPECT_FALSE(Main().WorkerRunning());
    EXPECT_FALSE(Main().IsBusy());
    EXPECT_TRUE(com3->writes.empty());
}

TEST_F(DeviceOperations, WhileTheWorkerRunsTheWindowIsShadedIgnoresTheMouseAndRefusesASecondStart)
{
    auto com3 = AddBox(3, 30, 1);
    auto com5 = AddBox(5, 31, 2);
    ConnectBySwitch();
    ClearWrites();
    const uint64_t framesBefore = Native().PresentCount();

    StartApplyOnly();
    ASSERT_TRUE(Main().WorkerRunning());
    EXPECT_TRUE(Main().IsBusy());
    EXPECT_TRUE(Main().Gate().Busy());
    EXPECT_GT(Native().PresentCount(), framesBefore) << "the shaded frame is shown at once";
    const uint32_t shaded = Native().FramePixel(560, 340);

    // A second Apply (as a stale message), the Serial COM switch and the list.
    Main().PostReport(MainGroup::kPanelButtons, 4);
    host_.DispatchPending();
    Native().Press(kSerialSwitchX, kSerialSwitchY);
    Native().Release(kSerialSwitchX, kSerialSwitchY);
    Native().Press(kDeviceRadioX, DeviceRadioY(1));
    Native().Release(kDeviceRadioX, DeviceRadioY(1));
    RunToIdle();

    EXPECT_EQ(Requests(*com3), (std::vector<Request>{{100, 1}, kQuery}));
    EXPECT_TRUE(com5->writes.empty());
    EXPECT_EQ(Main().Switches()[MainCtrl::kSwSerialCom].Frame(), 1);
    EXPECT_EQ(Main().Devices().selectedDevice, 0);
    EXPECT_NE(Native().FramePixel(560, 340), shaded) << "the shade is gone";
    ExpectIdle();
}

TEST_F(DeviceOperations, ClosingTheWindowDuringAnOperationWaitsForTheWorkerWithoutAMessage)
{
    auto com3 = AddBox(3, 30, 1);
    ConnectBySwitch();
    com3->onWrite = nullptr;  // every request now waits out its 20 s
    ChangeModeAndId();
    ClearWrites();

    StartApplyOnly();
    ASSERT_TRUE(Main().WorkerRunning());
    window_->DestroyWindow();

    EXPECT_FALSE(Main().WorkerRunning());
    EXPECT_FALSE(Main().Gate().Busy());
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_FALSE(com3->open);
    EXPECT_LE(com3->writes.size(), 1u) << "no request after the one under way";
    window_.reset();
}

// A box that spoils every request from the n-th of an apply on: it falls
// silent, answers garbage, or its port goes away.
enum class Fault { Silent, Garbage, PortGone };

void SpoilFrom(FakeLine& line, int n, Fault fault)
{
    auto answerAsBox = line.onWrite;
    if (n == 0 && fault == Fault::PortGone)
        line.failWrites = true;
    line.onWrite = [answerAsBox, n, fault, seen = 0](FakeLine& l, const Bytes& w) mutable {
        const int index = seen++;
        if (index < n) {
            answerAsBox(l, w);
            if (index == n - 1 && fault == Fault::PortGone)
                l.failWrites = true;
            return;
        }
        if (fault == Fault::Garbage)
            l.ArriveIn(2, Bytes{0x55, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C,
                                0x0D, 0x0E, 0xAA, 0x42, 0x42});
    };
}

TEST_F(DeviceOperations, ABoxThatFailsAtAnyStepOfApplyGivesThatStepsMessageAndConnectingAgainWorks)
{
    const size_t messages[] = {ErrorText::kApplySettingsNotConfirmed, ErrorText::kApplySetIdNotConfirmed,
                               ErrorText::kApplyEndNotConfirmed, ErrorText::kApplyReadBack};
    const std::pair<Fault, const char*> faults[] = {
        {Fault::Silent, "silent"}, {Fault::Garbage, "garbage"}, {Fault::PortGone, "port gone"}};
    for (const auto& [fault, faultName] : faults) {
        for (int step = 0; step < 4; ++step) {
            SCOPED_TRACE(testing::Message() << faultName << " from request " << step);
            FakeBox box;
            ports_.lines.clear();
            auto com3 = AddFakeBox(3, box);
            ConnectBySwitch();
            ASSERT_TRUE(Main().Gate().Connected());
            ChangeModeAndId();
            const BoxPacket confirmed = Main().ConfirmedRecord();
            const BoxPacket working = Main().WorkingRecord();
            ClearWrites();
            SpoilFrom(*com3, step, fault);
            const size_t boxesBefore = host_.MessageBoxes().size();

            ClickAndRun(kApplyX, kButtonY);

            ASSERT_EQ(host_.MessageBoxes().size(), boxesBefore + 1);
            EXPECT_EQ(host_.MessageBoxes().back().text, Error(messages[step]));
            EXPECT_EQ(Main().ConfirmedRecord(), confirmed);
            for (size_t i = 4; i < 16; ++i)
                EXPECT_EQ(Main().WorkingRecord()[i], working[i]) << "byte " << i;
            EXPECT_EQ(Main().Devices().entries[0].boxId, step >= 2 ? 3 : 1)
                << "the list takes the new ID once the box confirmed it";
            EXPECT_EQ(Main().DisplayModeRadios()[2].Frame(), 1);
            ExpectIdle();
            EXPECT_TRUE(Main().Gate().Connected()) << "a failure never disconnects";

            ConnectBySwitch();  // off
            ASSERT_FALSE(Main().Gate().Connected());
        }
    }
    // Connecting again after the last failure reaches a working box.
    FakeBox box;
    ports_.lines.clear();
    auto com3 = AddFakeBox(3, box);
    ConnectBySwitch();
    ASSERT_TRUE(Main().Gate().Connected());
    ClearWrites();
    ClickAndRun(kApplyX, kButtonY);
    EXPECT_EQ(Requests(*com3), (std::vector<Request>{{100, 1}, kQuery}));
}

// A DP1 slider held at 120 Hz while F12 starts a reset (its release is
// ignored while busy); the reset reloads the panel at the box's 60 Hz, and a
// 60 Hz slider is pressed. Its release reports once, for the 60 Hz slider,
// and the held 120 Hz slider lets go without a report of its own.
TEST_F(DeviceOperations, AReleaseAfterAResetReportsOneResolutionSlider)
{
    FakeBox box;
    auto com3 = AddFakeBox(3, box);
    ConnectBySwitch();
    ASSERT_EQ(Record::FrameRateBit(box.Record()), 0u);
    PostReport(MainGroup::kFrameRateRadios, 1);
    auto sliders = Main().ResolutionSliders();

    Native().Press(210, 480);
    Settle();
    ASSERT_EQ(sliders[MainCtrl::kSldDp1At120].Frame(), 1);
    Post(MainMsg::kHardwareReset, 1);
    Native().Release(210, 480);  // busy: ignored
    RunToIdle();
    ASSERT_EQ(Record::FrameRateBit(Main().WorkingRecord()), 0u) << "the reset loaded the box's 60 Hz";

    Native().Press(210, 600);
    Settle();
    const int32_t stop60 = sliders[MainCtrl::kSldDp1At60].GetStopIndex();
    ASSERT_NE(stop60, sliders[MainCtrl::kSldDp1At120].GetStopIndex());
    Native().Release(210, 600);
    std::vector<WParam> reports;
    for (const SkinControlSet::Event& e : Main().Reports())
        if (e.group == MainGroup::kSliders60 || e.group == MainGroup::kSliders120)
            reports.push_back(e.index);
    EXPECT_EQ(reports, std::vector<WParam>{MainCtrl::kSldDp1At60});
    Settle();

    for (const SkinSlider& slider : sliders)
        EXPECT_EQ(slider.Frame(), 0) << "no slider stays held";
    EXPECT_EQ(Main().WorkingRecord()[Record::kDp1Resolution], stop60);
    EXPECT_EQ(Main().WorkingRecord()[Record::kDp2Resolution], box.Record()[Record::kDp2Resolution]);
    EXPECT_EQ(Record::FrameRateBit(Main().WorkingRecord()), 0u);
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_EQ(Requests(*com3).back(), kQuery);
}

// A hot key's read-back takes a bezel that another program set into the
// confirmed record; the panel is not reloaded, and its slider and the working
// record keep 0. A new DP1 resolution keeps the byte at 0 as the panel shows
// it, and the next apply sends 0 rather than the box's value.
TEST_F(DeviceOperations, ANewDp1ResolutionSendsTheZeroBezelThePanelShowsOverAReadBackValue)
{
    FakeBox box;
    auto com3 = AddFakeBox(3, box);
    ConnectBySwitch();
    ASSERT_EQ(Main().BezelSliders()[MainCtrl::kSldHBezel].GetStopIndex(), 0);

    box.Record()[Record::kHBezel] = 6;  // changed behind the window's back
    Post(MainMsg::kPatternHotKey, 0x31);
    ASSERT_EQ(Main().ConfirmedRecord()[Record::kHBezel], 6);
    ASSERT_EQ(Main().WorkingRecord()[Record::kHBezel], 0);
    ASSERT_EQ(Main().BezelSliders()[MainCtrl::kSldHBezel].GetStopIndex(), 0) << "the panel was not reloaded";

    Native().Press(210, 600);
    Native().Release(210, 600);
    Settle();
    ASSERT_NE(Main().WorkingRecord()[Record::kDp1Resolution], box.Record()[Record::kDp1Resolution]);
    EXPECT_EQ(Main().WorkingRecord()[Record::kHBezel], 0);
    EXPECT_EQ(Main().BezelSliders()[MainCtrl::kSldHBezel].GetStopIndex(), 0);

    ClearWrites();
    ClickAndRun(kApplyX, kButtonY);
    ASSERT_FALSE(com3->writes.empty());
    for (const Bytes& w : com3->writes) {
        if (w.size() == 16) {
            EXPECT_EQ(w[Record::kHBezel], 0) << "request code " << int(w[0]);
        }
    }
    EXPECT_EQ(box.Record()[Record::kHBezel], 0);
    EXPECT_EQ(Main().WorkingRecord()[Record::kHBezel], 0);
    EXPECT_EQ(Main().BezelSliders()[MainCtrl::kSldHBezel].GetStopIndex(), 0);
    EXPECT_TRUE(BoxTexts().empty());
}

}  // namespace
