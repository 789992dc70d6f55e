// Handlers of the controls and hot keys that talk to the boxes: connection,
// device selection, patterns, resets and apply.
#include "app/TextTables.h"
#include "device/BoxPacket.h"
#include "device/window/ProcessFlags.h"
#include "mainwindow/CGUIGDIPlusMfcFrameMain.h"
#include "mainwindow/ClearPending.h"

namespace {

// Back to off, unless the switch shows a disabled form.
void TurnOffUnlessDisabled(CGUICtrlSwitch& sw)
{
    if (sw.state != 2 && sw.state != 3)
        sw.state = 0;
}

}  // namespace

// --- connection, patterns and hot keys ----------------------------------------------

void CGUIGDIPlusMfcFrameMain::OnSerialComSwitch(WParam index)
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

void CGUIGDIPlusMfcFrameMain::OnPatternSwitch(WParam index)
{
    SwitchTestPattern(MainCtrl::kSwPattern, BoxProtocol::kPatternOn, index);
}

void CGUIGDIPlusMfcFrameMain::OnRgbwSwitch(WParam index)
{
    SwitchTestPattern(MainCtrl::kSwRgbw, BoxProtocol::kRgbwOn, index);
}

void CGUIGDIPlusMfcFrameMain::OnDeviceSelect(WParam k)
{
    SelectDevice(k);
}

// Hot keys carry no pending flag.
void CGUIGDIPlusMfcFrameMain::OnPatternHotKey(WParam virtualKey)
{
    PatternOnListedBox(virtualKey, '1', BoxProtocol::kPatternOn);
}

void CGUIGDIPlusMfcFrameMain::OnRgbwHotKey(WParam virtualKey)
{
    PatternOnListedBox(virtualKey, VK_F1, BoxProtocol::kRgbwOn);
}

void CGUIGDIPlusMfcFrameMain::OnEscapeHotKey(WParam)
{
    PatternOffEveryBox();
}

// --- device operations ----------------------------------------------------------------

void CGUIGDIPlusMfcFrameMain::OnHardwareReset(WParam index)
{
    StartDeviceOperation(kOpHardwareReset, index);
}

void CGUIGDIPlusMfcFrameMain::OnSoftwareReset(WParam index)
{
    StartDeviceOperation(kOpSoftwareReset, index);
}

void CGUIGDIPlusMfcFrameMain::OnApply(WParam index)
{
    StartDeviceOperation(kOpApply, index);
}
