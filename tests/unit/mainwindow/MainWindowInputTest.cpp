// Input on the main window: the drag strip, the control groups, the active
// resolution sliders, the busy guard, the dialog keys, the pointer shape and
// the handlers that clear what their controls left pending.
#include "MainWindowTestSupport.h"
#include "device/SettingsRecord.h"

using namespace mwtest;

namespace {

// Each test starts from a window that Start has already brought up, so the panel is in its
// start-up state until a test calls EnablePanel.
class MainWindowInput : public MainWindowTest {
protected:
    void SetUp() override { Start(); }

    // Reports of a group's controls waiting for their turn; each waits as
    // one posted message.
    size_t CountReported(size_t group)
    {
        // Every report should wait as exactly one posted message. The size check below catches a
        // report queued without a post, or a post without a report, at the moment a test counts.
        size_t n = 0;
        for (const SkinControlSet::Event& e : Main().Reports())
            n += e.group == group;
        EXPECT_EQ(Main().Reports().size(), Posted().size());
        return n;
    }
};

// A press point in window coordinates, and whether pressing there should begin a window drag.
struct DragCase {
    int32_t x;
    int32_t y;
    bool drags;
};

TEST_F(MainWindowInput, DragStripEndsAtItsEdges)
{
    // The strip is bounded at x < 1070 and y < 33: (1070,32) is one column too far right and
    // (1069,33) one row too low. Exit's rectangle starts at x 1069, yet (1069,10) still drags and
    // Exit stays at frame 0.
    const DragCase cases[] = {
        {1069, 32, true},  {0, 0, true},     {1070, 32, false},
        {1069, 33, false}, {1069, 10, true},  // inside Exit's leftmost column: drags instead
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        // Drags accumulate across cases, so each case measures its own difference from this count.
        const int before = Native().MoveDragsBegun();
        Native().Press(c.x, c.y);
        // A drag is asked for by posting WM_NCLBUTTONDOWN with HTCAPTION and the press point
        // packed as lParam. The native window then runs its own caption drag when the message is
        // dispatched.
        const std::vector<QueuedWindowMessage> posted = Posted();
        if (c.drags) {
            ASSERT_EQ(posted.size(), 1u);
            EXPECT_EQ(posted[0].message, WM_NCLBUTTONDOWN);
            EXPECT_EQ(posted[0].wParam, HTCAPTION);
            EXPECT_EQ(posted[0].lParam, MakePointLParam(c.x, c.y));
        } else {
            EXPECT_TRUE(posted.empty());
        }
        // MoveDragsBegun only rises once the posted message is delivered, not at the press itself.
        host_.DispatchPending();
        EXPECT_EQ(Native().MoveDragsBegun() - before, c.drags ? 1 : 0);
        EXPECT_EQ(Main().Buttons()[MainCtrl::kBtnExit].Frame(), 0);
        Native().Release(c.x, c.y);
        // Dispatching after the release and finding no quit shows that a press on Exit's edge
        // column never reached Exit.
        host_.DispatchPending();
        EXPECT_FALSE(host_.QuitQueued());
    }
}

TEST_F(MainWindowInput, ExitButtonQuits)
{
    // (1093,15) lies inside Exit's rectangle {1069,3,1117,27}. The click queues one report, and
    // only dispatching it queues the quit and clears the button's pending flag.
    Click(1093, 15);
    ASSERT_EQ(CountReported(MainGroup::kExitButton), 1u);
    host_.DispatchPending();
    EXPECT_TRUE(host_.QuitQueued());
    EXPECT_FALSE(Main().Buttons()[MainCtrl::kBtnExit].pending);
}

TEST_F(MainWindowInput, RadioGroupSelectsOnceAndIgnoresTheSelectedButton)
{
    // Start leaves the radios disabled, so they must be enabled before they can take clicks.
    EnablePanel();
    // Clicking the radio that is already selected posts nothing, and it keeps frame 1.
    Click(180, 150);  // "Stretch 1 x 2", already selected
    EXPECT_TRUE(Posted().empty());
    EXPECT_EQ(Main().DisplayModeRadios()[0].Frame(), 1);

    // Radios stand 24 px apart, so index 3 is at y 150 + 72 = 222. The report carries group and
    // index, and only its handler moves the selection from frame 1 on radio 0 to radio 3.
    Click(180, 150 + 3 * 24);  // "Clone"
    const std::vector<QueuedWindowMessage> posted = Posted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].message, MainMsg::kControlEvent);
    EXPECT_EQ(Main().Reports()[0].group, MainGroup::kModeRadios);
    EXPECT_EQ(Main().Reports()[0].index, 3u);
    host_.DispatchPending();
    const auto radios = Main().DisplayModeRadios();
    EXPECT_EQ(radios[0].Frame(), 0);
    EXPECT_EQ(radios[3].Frame(), 1);
    EXPECT_FALSE(radios[3].pending);

    // The device-ID group follows the same rule through its own handler.
    Click(686, 150 + 5 * 24);
    // At x 686, y 150 + 120 = 270 is the sixth device-ID radio; its handler deselects radio 0 in
    // the same way.
    host_.DispatchPending();
    EXPECT_EQ(Main().DeviceIdRadios()[5].Frame(), 1);
    EXPECT_EQ(Main().DeviceIdRadios()[0].Frame(), 0);
}

TEST_F(MainWindowInput, GroupRuleLeavesDisabledButtonsAlone)
{
    // Frames follow the state: 0 off, 1 on, 2 off-disabled, 3 on-disabled. Reporting radio 1 turns
    // radio 0 off and radio 1 on. The disabled radios keep frames 3 and 2, even though radio 2 is
    // also marked selected.
    auto radios = Main().HLimitRadios();
    radios[1].SetState(CheckState::Off);
    radios[2].SetState(CheckState::OnDisabled);  // selected but disabled
    radios[3].SetState(CheckState::OffDisabled);
    radios[0].SetState(CheckState::On);
    Main().Report(MainGroup::kHLimitRadios, 1);
    EXPECT_EQ(radios[0].Frame(), 0);
    EXPECT_EQ(radios[1].Frame(), 1);
    EXPECT_EQ(radios[2].Frame(), 3);
    EXPECT_EQ(radios[3].Frame(), 2);
}

TEST_F(MainWindowInput, ApplyPostsOnlyWhenReleasedInside)
{
    EnablePanel();
    // ShownFrame matches the composed pixels inside `apply` against the strip's four frames. The
    // checks therefore cover what is drawn as well as the control's own state.
    const PngImage background(folder_.Skin("GUIFrameMain/GUIFrameMainBK.qmg"));
    const PngImage strip(folder_.Skin("GUIFrameMain/GUIFrameMainCtrlBtn_Apply.qmg"));
    const SkinRect apply{978, 55, 1102, 87};

    // Pressing shows frame 2 and captures the pointer, so the release is seen even outside the
    // button.
    Native().Press(1000, 70);
    EXPECT_EQ(Main().Buttons()[MainCtrl::kBtnApply].Frame(), 2);
    EXPECT_EQ(ShownFrame(Native(), background, strip, 4, apply), 2);
    EXPECT_TRUE(Native().HasCapture());
    // y 120 is below Apply's bottom edge at 87. A release there cancels: no report, frame back to
    // 0, and capture dropped.
    Native().Release(1000, 120);
    EXPECT_TRUE(Posted().empty());
    EXPECT_EQ(Main().Buttons()[MainCtrl::kBtnApply].Frame(), 0);
    EXPECT_FALSE(Native().HasCapture());
    EXPECT_EQ(ShownFrame(Native(), background, strip, 4, apply), 0);

    Click(1000, 70);
    const std::vector<QueuedWindowMessage> posted = Posted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].message, MainMsg::kControlEvent);
    EXPECT_EQ(Main().Reports()[0].group, MainGroup::kPanelButtons);
    EXPECT_EQ(Main().Reports()[0].index, 4u);
    // A second click before the handler ran posts nothing more.
    Click(1000, 70);
    // The button stays pending after the first report, so the second click adds no report.
    EXPECT_EQ(CountReported(MainGroup::kPanelButtons), 1u);
    host_.DispatchPending();
    // Apply's handler leaves its button pending until the worker operation it started is finished.
    FinishWorker();  // apply frees its button when its operation ends
    EXPECT_FALSE(Main().Buttons()[MainCtrl::kBtnApply].pending);
}

TEST_F(MainWindowInput, At120HzTheFiveStopSliderTakesTheDrag)
{
    EnablePanel();
    // Setting the frame-rate bit, relabelling and recomposing switches the window to its 120 Hz
    // slider set.
    Record::SetFrameRateBit(Main().WorkingRecord(), 1);
    Main().UpdateResolutionLabels(Main().WorkingRecord());
    Main().ComposeFrame();
    auto sliders = Main().ResolutionSliders();
    // Kept so the test can show that the hidden 60 Hz thumb never moves while the 120 Hz one is
    // dragged.
    const SkinRect idle60 = sliders[MainCtrl::kSldDp1At60].thumbRect;

    // The 120 Hz stops are {322,400,478,556,636}. y 480 is nearest 478, so the thumb lands on stop
    // 2.
    Native().Press(210, 480);  // on the DP1 bar at the third 120 Hz stop
    const std::vector<QueuedWindowMessage> posted = Posted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].message, MainMsg::kControlEvent);
    EXPECT_EQ(Main().Reports()[0].group, MainGroup::kSliders120);
    EXPECT_EQ(Main().Reports()[0].index, 2u);
    EXPECT_EQ(sliders[MainCtrl::kSldDp1At120].Frame(), 1);
    EXPECT_EQ(sliders[MainCtrl::kSldDp1At120].GetStopIndex(), 2);
    EXPECT_EQ(sliders[MainCtrl::kSldDp1At60].Frame(), 0);
    EXPECT_EQ(sliders[MainCtrl::kSldDp1At60].thumbRect.top, idle60.top);

    host_.DispatchPending();
    // y 636 is the last stop, 4. The new report still carries index 2, so the index does not
    // follow the stop.
    Native().MoveTo(210, 636);
    ASSERT_EQ(CountReported(MainGroup::kSliders120), 1u);
    EXPECT_EQ(Main().Reports()[0].index, 2u);
    EXPECT_EQ(sliders[MainCtrl::kSldDp1At120].GetStopIndex(), 4);
    host_.DispatchPending();
    Native().Release(210, 636);
    // Releasing returns the 120 Hz thumb to frame 0, and the 60 Hz thumb has stayed at its idle
    // top.
    EXPECT_EQ(sliders[MainCtrl::kSldDp1At120].Frame(), 0);
    EXPECT_EQ(CountReported(MainGroup::kSliders120), 1u);
    EXPECT_EQ(sliders[MainCtrl::kSldDp1At60].thumbRect.top, idle60.top);

    // Only the 120 Hz labels are drawn: their second stop shows text, the
    // 60 Hz second stop (y 346) shows none.
    EXPECT_EQ(Main().Dp1LabelsAt120()[1].rect.top, 400);
    // A red channel above 200 means label text is drawn there; below 120 means only the dark
    // background shows.
    EXPECT_GT(BrightestRed(Native(), SkinRect{219, 400, 333, 419}), 200);
    EXPECT_LT(BrightestRed(Native(), SkinRect{219, 346, 333, 365}), 120);
}

TEST_F(MainWindowInput, At60HzTheDp2SliderReportsItsOwnIndex)
{
    EnablePanel();
    // At 60 Hz, x 373 is on the DP2 bar, whose labels start at x 385. The report carries that
    // slider's own index, 1, not DP1's.
    Native().Press(373, 400);
    ASSERT_EQ(Posted().size(), 1u);
    EXPECT_EQ(Main().Reports()[0].group, MainGroup::kSliders60);
    EXPECT_EQ(Main().Reports()[0].index, 1u);
    Native().Release(373, 400);
    host_.DispatchPending();
    EXPECT_FALSE(Main().ResolutionSliders()[MainCtrl::kSldDp2At60].pending);
    EXPECT_EQ(Main().ResolutionSliders()[MainCtrl::kSldDp2At120].Frame(), 0);
}

TEST_F(MainWindowInput, BusyWindowIgnoresPressesButStillDrags)
{
    EnablePanel();
    // (600,600) holds no control, so its pixel changes only with the busy shade.
    const uint32_t unshaded = Native().FramePixel(600, 600);
    Main().SetBusy(true);
    Main().ComposeFrame();
    EXPECT_NE(Native().FramePixel(600, 600), unshaded);

    // While busy, a control under the pointer shows the arrow instead of the hand.
    Native().MoveTo(1000, 70);  // over Apply
    EXPECT_EQ(Native().Cursor(), HostCursor::Arrow);
    const uint64_t frames = Native().PresentCount();
    Click(1000, 70);
    Click(180, 150 + 24);
    EXPECT_TRUE(Posted().empty());
    EXPECT_EQ(Main().Buttons()[MainCtrl::kBtnApply].Frame(), 0);
    EXPECT_EQ(Main().DisplayModeRadios()[1].Frame(), 0);
    EXPECT_FALSE(Native().HasCapture());
    // No new frame was presented, so the rejected presses left nothing to redraw.
    EXPECT_EQ(Native().PresentCount(), frames);

    // (500,20) is on the drag strip, and dragging still works while busy.
    Native().Press(500, 20);
    host_.DispatchPending();
    EXPECT_EQ(Native().MoveDragsBegun(), 1);
    Native().Release(500, 20);

    // Every frame carries the shade while busy, and loses it after.
    Main().Report(MainGroup::kSyncCheck, 0);
    // A frame composed by a handler while busy keeps the shade; only ComposeFrame after
    // SetBusy(false) removes it.
    EXPECT_NE(Native().FramePixel(600, 600), unshaded);
    Main().SetBusy(false);
    Main().ComposeFrame();
    EXPECT_EQ(Native().FramePixel(600, 600), unshaded);
}

TEST_F(MainWindowInput, EnterEscapeAndCloseCommandsAreSwallowed)
{
    EnablePanel();
    // Dialog keys and the OK/Cancel commands they would normally produce must neither hide the
    // window nor queue a quit. No button may be left showing its pressed frame 2.
    for (WParam key : {VK_RETURN, VK_ESCAPE})
        Native().KeyDown(key);
    Main().SendMsg(WM_COMMAND, IDOK);
    Main().SendMsg(WM_COMMAND, IDCANCEL);
    host_.DispatchPending();
    EXPECT_TRUE(Native().IsVisible());
    EXPECT_FALSE(host_.QuitQueued());
    EXPECT_TRUE(Posted().empty());
    for (const SkinButton& button : Main().Buttons())
        EXPECT_NE(button.Frame(), 2);
}

TEST_F(MainWindowInput, AdvanceSettingIsNeverDrawnNorClickable)
{
    const PngImage background(folder_.Skin("GUIFrameMain/GUIFrameMainBK.qmg"));
    // Samples every 5th column and 3rd row of the area 819..943 x 55..87 and compares each sample
    // with the background image.
    auto showsBackground = [&] {
        for (int y = 55; y < 87; y += 3)
            for (int x = 819; x < 943; x += 5)
                if (Native().FramePixel(x, y) != background.Pixel(x, y))
                    return false;
        return true;
    };
    EXPECT_TRUE(showsBackground());
    EnablePanel();
    EXPECT_TRUE(showsBackground());
    Native().MoveTo(880, 70);
    EXPECT_EQ(Native().Cursor(), HostCursor::Arrow);
    Click(880, 70);
    EXPECT_TRUE(Posted().empty());
    EXPECT_TRUE(showsBackground());
}

TEST_F(MainWindowInput, PointerShowsHandOverEnabledControlsOnly)
{
    struct Spot {
        int32_t x;
        int32_t y;
        HostCursor disabled;
        HostCursor enabled;
    };
    // Only the Serial COM switch is live before EnablePanel. Afterwards every listed control shows
    // the hand, and the empty spot (600,600) keeps the arrow.
    const Spot spots[] = {
        {80, 70, HostCursor::Hand, HostCursor::Hand},      // Serial COM switch
        {240, 70, HostCursor::Arrow, HostCursor::Hand},    // Pattern switch
        {560, 70, HostCursor::Arrow, HostCursor::Hand},    // HW reset
        {180, 174, HostCursor::Arrow, HostCursor::Hand},   // display-mode radio
        {210, 500, HostCursor::Arrow, HostCursor::Hand},   // DP1 resolution slider
        {700, 622, HostCursor::Arrow, HostCursor::Hand},   // H bezel bar
        {600, 600, HostCursor::Arrow, HostCursor::Arrow},  // nothing
    };
    for (const Spot& s : spots) {
        Native().MoveTo(s.x, s.y);
        EXPECT_EQ(Native().Cursor(), s.disabled) << s.x << "," << s.y;
    }
    EnablePanel();
    for (const Spot& s : spots) {
        Native().MoveTo(s.x, s.y);
        EXPECT_EQ(Native().Cursor(), s.enabled) << s.x << "," << s.y;
    }
    // Hovering a resolution slider recomposes at each move; a bezel slider does not.
    uint64_t frames = Native().PresentCount();
    // Each move over a resolution slider presents exactly one new frame. A move over a bezel bar
    // presents none and posts nothing.
    Native().MoveTo(210, 501);
    EXPECT_EQ(Native().PresentCount(), frames + 1);
    frames = Native().PresentCount();
    Native().MoveTo(701, 622);
    EXPECT_EQ(Native().PresentCount(), frames);
    EXPECT_TRUE(Posted().empty());
}

TEST_F(MainWindowInput, PanelDisableKeepsSelectionAndEnableRestoresIt)
{
    EnablePanel();
    Click(180, 150 + 3 * 24);
    host_.DispatchPending();
    const PngImage background(folder_.Skin("GUIFrameMain/GUIFrameMainBK.qmg"));
    const PngImage strip(folder_.Skin("GUIFrameMain/GUIFrameMainCtrlRdoBtn_STD.qmg"));
    // Clone's radio rectangle is the first radio's {171,141,189,160} moved down 3 × 24 = 72 px.
    const SkinRect clone{171, 141 + 72, 189, 160 + 72};

    // Disabling keeps the selection visible as frame 3 (on-disabled) and the rest as frame 2. Exit
    // and the Serial COM switch stay enabled at frame 0.
    Main().SetPanelEnabled(false);
    Main().ComposeFrame();
    EXPECT_EQ(Main().DisplayModeRadios()[3].Frame(), 3);
    EXPECT_EQ(Main().DisplayModeRadios()[0].Frame(), 2);
    EXPECT_EQ(ShownFrame(Native(), background, strip, 4, clone), 3);
    EXPECT_EQ(Main().Buttons()[MainCtrl::kBtnExit].Frame(), 0);
    EXPECT_EQ(Main().Switches()[MainCtrl::kSwSerialCom].Frame(), 0);

    // Re-enabling restores the on frame 1 without a new click. Label 5 is no longer greyed, and
    // its text reads bright again.
    Main().SetPanelEnabled(true);
    Main().ComposeFrame();
    EXPECT_EQ(Main().DisplayModeRadios()[3].Frame(), 1);
    EXPECT_EQ(ShownFrame(Native(), background, strip, 4, clone), 1);
    EXPECT_FALSE(Main().FixedLabels()[5].greyed);
    EXPECT_GT(BrightestRed(Native(), SkinRect{195, 140, 287, 160}), 210);
}

TEST_F(MainWindowInput, DeviceSettingSyncFlipsOnEveryClick)
{
    EnablePanel();
    // Each click's handler toggles the sync value, 1, 0, 1. The check box's frame equals the new
    // value, and its pending flag clears.
    for (uint32_t expected : {1u, 0u, 1u}) {
        Click(810, 120);
        ASSERT_EQ(CountReported(MainGroup::kSyncCheck), 1u);
        host_.DispatchPending();
        EXPECT_EQ(Main().DeviceSettingSync(), expected);
        EXPECT_EQ(Main().DeviceSettingSyncCheck().Frame(), int(expected));
        EXPECT_FALSE(Main().DeviceSettingSyncCheck().pending);
    }
}

// Every control's report has a handler that frees the control for the next
// action, whatever else it does; so has F12's Hardware Reset.
TEST_F(MainWindowInput, EveryHandlerClearsItsPendingFlag)
{
    // The pointers below point into flags of controls reached through `m`. Each case sets a flag,
    // sends the report straight to its handler and expects the flag cleared.
    auto m = Main();
    struct Case {
        size_t group;
        uint32_t index;
        bool* pending;
    };
    const Case cases[] = {
        {MainGroup::kSyncCheck, 0, &m.DeviceSettingSyncCheck().pending},
        {MainGroup::kSerialComSwitch, 0, &m.Switches()[0].pending},
        {MainGroup::kPatternSwitches, 1, &m.Switches()[1].pending},
        {MainGroup::kPatternSwitches, 2, &m.Switches()[2].pending},
        {MainGroup::kPanelButtons, 1, &m.Buttons()[1].pending},
        {MainGroup::kPanelButtons, 2, &m.Buttons()[2].pending},
        {MainGroup::kPanelButtons, 4, &m.Buttons()[4].pending},
        {MainGroup::kPanelButtons, 3, &m.Buttons()[3].pending},
        {MainGroup::kModeRadios, 2, &m.DisplayModeRadios()[2].pending},
        {MainGroup::kClockSyncRadios, 1, &m.ClockSyncRadios()[1].pending},
        {MainGroup::kFrameRateRadios, 1, &m.FrameRateRadios()[1].pending},
        {MainGroup::kHLimitRadios, 5, &m.HLimitRadios()[5].pending},
        {MainGroup::kVLimitRadios, 3, &m.VLimitRadios()[3].pending},
        {MainGroup::kDeviceRadios, 4, &m.DeviceRadios()[4].pending},
        {MainGroup::kIdRadios, 5, &m.DeviceIdRadios()[5].pending},
        {MainGroup::kSliders60, 2, &m.ResolutionSliders()[2].pending},
        {MainGroup::kSliders60, 3, &m.ResolutionSliders()[3].pending},
        {MainGroup::kBezelSliders, 0, &m.BezelSliders()[0].pending},
        {MainGroup::kBezelSliders, 1, &m.BezelSliders()[1].pending},
    };
    for (const Case& c : cases) {
        *c.pending = true;
        m.Report(c.group, c.index);
        // Reset and apply handlers clear their flag only when their worker operation ends, so the
        // worker is finished before checking.
        FinishWorker();  // resets and apply free their button when they end
        EXPECT_FALSE(*c.pending) << c.group << "/" << c.index;
    }
    m.Buttons()[MainCtrl::kBtnHwReset].pending = true;
    // Hardware Reset arrives as its own message with the button index as wParam, and the handler
    // returns 0.
    EXPECT_EQ(m.SendMsg(MainMsg::kHardwareReset, MainCtrl::kBtnHwReset), 0);
    FinishWorker();
    EXPECT_FALSE(m.Buttons()[MainCtrl::kBtnHwReset].pending);
    // Hot keys and out-of-range indexes are handled without touching anything.
    for (unsigned message : {MainMsg::kPatternHotKey, MainMsg::kRgbwHotKey, MainMsg::kEscapeHotKey})
        EXPECT_EQ(m.SendMsg(message, 0x31 + 100), 0);
    for (size_t group : {MainGroup::kModeRadios, MainGroup::kPanelButtons, MainGroup::kSliders60})
        m.Report(group, 0x31 + 100);
    FinishWorker();
    EXPECT_FALSE(host_.QuitQueued());
}

}  // namespace
