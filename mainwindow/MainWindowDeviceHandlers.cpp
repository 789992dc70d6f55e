// Handlers of the controls and hot keys that talk to the boxes: connection,
// device selection, patterns, resets and apply.
#include "device/BoxPacket.h"
#include "mainwindow/ClearPending.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/TextTables.h"

// --- connection, patterns and hot keys ----------------------------------------------

void MainWindow::OnSerialComSwitch(WParam index)
{
    // An index past the switch run is ignored, and its pending flag is left as it is.
    if (index >= Switches().size())
        return;
    if (Switches()[index].IsSelected()) {
        // A selected switch means connect; on failure the links are closed, the error is shown and
        // the switch is set back off.
        if (Connect()) {
            m_gate.SetConnected(true);
        } else {
            CloseDeviceLinks();
            ShowDeviceError(ErrorText::kSerialInitFail);
            Switches()[index].SetCheckedIfEnabled(false);
            SetPanelEnabled(false);
        }
    } else {
        // Turning off also clears the serial and pattern switches, removes the keyboard hook and
        // disables the panel.
        Disconnect();
        Switches()[MainCtrl::kSwSerialCom].SetCheckedIfEnabled(false);
        Switches()[MainCtrl::kSwPattern].SetCheckedIfEnabled(false);
        RemoveKeyboardHook();
        m_gate.SetConnected(false);
        SetPanelEnabled(false);
    }
    // Both branches end here: the title and frame are redrawn before the switch's pending flag is
    // cleared.
    UpdateTitle();
    ComposeFrame();
    ClearPending(Switches(), index);
}

void MainWindow::OnPatternSwitch(WParam index)
{
    SwitchTestPattern(MainCtrl::kSwPattern, BoxProtocol::kPatternOn, index);
}

void MainWindow::OnRgbwSwitch(WParam index)
{
    SwitchTestPattern(MainCtrl::kSwRgbw, BoxProtocol::kRgbwOn, index);
}

void MainWindow::OnDeviceSelect(WParam k)
{
    SelectDevice(k);
}

// Hot keys carry no pending flag.
void MainWindow::OnPatternHotKey(WParam virtualKey)
{
    // Both pattern hot keys share one routine and differ only in the base key and command they
    // pass.
    PatternOnListedBox(virtualKey, '1', BoxProtocol::kPatternOn);
}

void MainWindow::OnRgbwHotKey(WParam virtualKey)
{
    PatternOnListedBox(virtualKey, VK_F1, BoxProtocol::kRgbwOn);
}

void MainWindow::OnEscapeHotKey(WParam)
{
    PatternOffEveryBox();
}

// --- device operations ----------------------------------------------------------------

void MainWindow::OnHardwareReset(WParam index)
{
    // The button's pending flag is not cleared here: the worker clears it when it ends, or
    // StartDeviceOperation clears it if the thread cannot start.
    StartDeviceOperation(kOpHardwareReset, index);
}

void MainWindow::OnSoftwareReset(WParam index)
{
    StartDeviceOperation(kOpSoftwareReset, index);
}

void MainWindow::OnApply(WParam index)
{
    StartDeviceOperation(kOpApply, index);
}
