// Test patterns: the Pattern and RGBW switches, which light a pattern on the
// selected box and lock the window down to that switch while it is on, and
// the hot-key actions that light a pattern on the box at a list position or
// clear it on every box. All of it runs on the window's thread.
#include "device/BoxSession.h"
#include "mainwindow/ClearPending.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/TextTables.h"

void MainWindow::SwitchTestPattern(int switchIndex, uint8_t onCode, WParam index)
{
    SkinSwitch& patternSwitch = Switches()[size_t(switchIndex)];
    SkinSwitch& serialSwitch = Switches()[MainCtrl::kSwSerialCom];
    SkinButton& exitButton = Buttons()[MainCtrl::kBtnExit];
    const int slot = m_session.Devices().CurrentSlot();

    if (patternSwitch.IsChecked()) {
        const SessionResult result = m_session.PatternOn(slot, onCode);
        if (result.Ok()) {
            SetPanelEnabled(false);
            serialSwitch.Disable();
            m_gate.SetPatternActive(true);
            // The panel went down with the switch; the switch itself stays usable.
            patternSwitch.Enable();
            exitButton.Disable();
        } else {
            ShowDeviceError(StepTexts(result.failed).message);
            patternSwitch.SetCheckedIfEnabled(false);
            exitButton.Enable();
        }
    } else {
        const SessionResult result = m_session.PatternOff(slot);
        if (result.Ok()) {
            SetPanelEnabled(true);
            serialSwitch.Enable();
            m_gate.SetPatternActive(false);
            exitButton.Enable();
            ShowPanel(m_panel.OfferAgain());
        } else {
            ShowDeviceError(StepTexts(result.failed).message);
            patternSwitch.SetCheckedIfEnabled(true);
            exitButton.Enable();
        }
    }
    ClearPending(Switches(), index);
    ComposeFrame();
}

// Hot keys wait while a worker talks to the boxes or a switch holds a
// pattern on; a key handled then would cross the worker's traffic.
void MainWindow::PatternOnListedBox(WParam virtualKey, WParam firstKey, uint8_t onCode)
{
    if (m_gate.Busy() || m_gate.PatternActive())
        return;
    // A code outside the six keys addresses the first box.
    const WParam position = virtualKey >= firstKey && virtualKey < firstKey + WParam(MainCtrl::kDeviceSlots)
                                ? virtualKey - firstKey
                                : 0;
    if (position >= WParam(m_session.Count()))
        return;
    KeepingThePanel([&] { m_session.PatternOnListedBox(int(position), onCode); });
}

void MainWindow::PatternOffEveryBox()
{
    if (m_gate.Busy() || m_gate.PatternActive())
        return;
    if (!m_gate.ClaimEscape())
        return;
    KeepingThePanel([&] { m_session.PatternOffEveryBox(); });
    m_gate.ReleaseEscape();
}

// The hot keys read the selected box back into the confirmed record, which
// says what the box holds; the panel, and the working record an apply sends,
// stay as the user set them, so no control shows one thing while an apply
// would send another.
void MainWindow::KeepingThePanel(const std::function<void()>& sequence)
{
    const BoxPacket working = m_session.Working();
    sequence();
    m_session.Working() = working;
}
