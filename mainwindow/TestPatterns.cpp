// Test patterns: the Pattern and RGBW switches and the hot-key actions.
#include "mainwindow/TestPatterns.h"

#include "device/BoxPacket.h"
#include "device/SessionSteps.h"
#include "mainwindow/ClearPending.h"
#include "mainwindow/MainControlRuns.h"

TestPatterns::TestPatterns(BoxSession& session, BusyGate& gate, SkinControlSet& controls, PanelView& panel,
                           KeyboardHook::HasWindowFn hasWindow, KeyboardHook::PostFn post, Window window)
    : session_(session),
      gate_(gate),
      controls_(controls),
      panel_(panel),
      window_(std::move(window)),
      hook_(gate, std::move(hasWindow), std::move(post))
{}

void TestPatterns::OnPatternSwitch(uint32_t index)
{
    Switch(MainCtrl::kSwPattern, BoxProtocol::kPatternOn, index);
}

void TestPatterns::OnRgbwSwitch(uint32_t index)
{
    Switch(MainCtrl::kSwRgbw, BoxProtocol::kRgbwOn, index);
}

void TestPatterns::OnPatternHotKey(WParam virtualKey)
{
    OnListedBox(virtualKey, '1', BoxProtocol::kPatternOn);
}

void TestPatterns::OnRgbwHotKey(WParam virtualKey)
{
    OnListedBox(virtualKey, VK_F1, BoxProtocol::kRgbwOn);
}

void TestPatterns::OnEscapeHotKey()
{
    OffEveryBox();
}

void TestPatterns::Switch(int switchIndex, uint8_t onCode, uint32_t index)
{
    const std::span<SkinSwitch> switches = MainRuns::Switches(controls_);
    SkinSwitch& patternSwitch = switches[size_t(switchIndex)];
    SkinSwitch& serialSwitch = switches[MainCtrl::kSwSerialCom];
    SkinButton& exitButton = MainRuns::Buttons(controls_)[MainCtrl::kBtnExit];
    const int slot = session_.Devices().CurrentSlot();

    if (patternSwitch.IsChecked()) {
        const SessionResult result = session_.PatternOn(slot, onCode);
        if (result.Ok()) {
            window_.setPanelEnabled(false);
            serialSwitch.Disable();
            gate_.SetPatternActive(true);
            // The panel went down with the switch; the switch itself stays usable.
            patternSwitch.Enable();
            exitButton.Disable();
        } else {
            window_.showError(StepTexts(result.failed).message);
            patternSwitch.SetCheckedIfEnabled(false);
            exitButton.Enable();
        }
    } else {
        const SessionResult result = session_.PatternOff(slot);
        if (result.Ok()) {
            window_.setPanelEnabled(true);
            serialSwitch.Enable();
            gate_.SetPatternActive(false);
            exitButton.Enable();
            panel_.Show(panel_.Model().OfferAgain());
        } else {
            window_.showError(StepTexts(result.failed).message);
            patternSwitch.SetCheckedIfEnabled(true);
            exitButton.Enable();
        }
    }
    ClearPending(switches, index);
    window_.compose();
}

// Hot keys wait while a worker talks to the boxes or a switch holds a
// pattern on; a key handled then would cross the worker's traffic.
void TestPatterns::OnListedBox(WParam virtualKey, WParam firstKey, uint8_t onCode)
{
    if (gate_.Busy() || gate_.PatternActive())
        return;
    // A code outside the six keys addresses the first box.
    const WParam position = virtualKey >= firstKey && virtualKey < firstKey + WParam(MainCtrl::kDeviceSlots)
                                ? virtualKey - firstKey
                                : 0;
    if (position >= WParam(session_.Count()))
        return;
    KeepingThePanel([&] { session_.PatternOnListedBox(int(position), onCode); });
}

void TestPatterns::OffEveryBox()
{
    if (gate_.Busy() || gate_.PatternActive())
        return;
    if (!gate_.ClaimEscape())
        return;
    KeepingThePanel([&] { session_.PatternOffEveryBox(); });
    gate_.ReleaseEscape();
}

// The hot keys read the selected box back into the confirmed record, which
// says what the box holds; the panel, and the working record an apply sends,
// stay as the user set them, so no control shows one thing while an apply
// would send another.
void TestPatterns::KeepingThePanel(const std::function<void()>& sequence)
{
    const BoxPacket working = session_.Working();
    sequence();
    session_.Working() = working;
}
