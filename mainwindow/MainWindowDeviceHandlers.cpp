// Handlers of the controls and hot keys that talk to the boxes: connection,
// device selection, patterns, resets and apply.
#include "mainwindow/TextTables.h"
#include "device/BoxPacket.h"
#include "mainwindow/ProcessFlags.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/ClearPending.h"

namespace {

// Back to off, unless the switch shows a disabled form.
void TurnOffUnlessDisabled(SkinSwitch& sw)
{
    if (sw.state != 2 && sw.state != 3)
        sw.state = 0;
}

}  // namespace

// --- connection, patterns and hot keys ----------------------------------------------

void MainWindow::OnSerialComSwitch(WParam index)
{
    if (index >= m_switches.size())
        return;
    if (m_switches[index].IsSelected()) {
        if (Connect()) {
            ProcessFlags::connected = 1;
        } else {
            CloseDeviceLinks();
            ShowDeviceError(ErrorText::kSerialInitFail);
            TurnOffUnlessDisabled(m_switches[index]);
            SetPanelEnabled(false);
        }
    } else {
        Disconnect();
        TurnOffUnlessDisabled(m_switches[MainCtrl::kSwSerialCom]);
        TurnOffUnlessDisabled(m_switches[MainCtrl::kSwPattern]);
        RemoveKeyboardHook();
        ProcessFlags::connected = 0;
        SetPanelEnabled(false);
    }
    UpdateTitle();
    ComposeFrame();
    ClearPending(m_switches, index);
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
