// Handlers of the controls and hot keys that talk to the boxes: connection,
// device selection, patterns, resets and apply.
#include "mainwindow/CGUIGDIPlusMfcFrameMain.h"
#include "mainwindow/ClearPending.h"

// --- connection, patterns and hot keys ----------------------------------------------

void CGUIGDIPlusMfcFrameMain::OnSerialComSwitch(WParam index)
{
    ClearPending(m_switches, index);
}

void CGUIGDIPlusMfcFrameMain::OnPatternSwitch(WParam index)
{
    ClearPending(m_switches, index);
}

void CGUIGDIPlusMfcFrameMain::OnRgbwSwitch(WParam index)
{
    ClearPending(m_switches, index);
}

void CGUIGDIPlusMfcFrameMain::OnDeviceSelect(WParam k)
{
    ClearPending(m_deviceRadios, k);
}

// Hot keys carry no pending flag.
void CGUIGDIPlusMfcFrameMain::OnPatternHotKey(WParam) {}

void CGUIGDIPlusMfcFrameMain::OnRgbwHotKey(WParam) {}

void CGUIGDIPlusMfcFrameMain::OnEscapeHotKey(WParam) {}

// --- device operations ----------------------------------------------------------------

void CGUIGDIPlusMfcFrameMain::OnHardwareReset(WParam index)
{
    ClearPending(m_buttons, index);
}

void CGUIGDIPlusMfcFrameMain::OnSoftwareReset(WParam index)
{
    ClearPending(m_buttons, index);
}

void CGUIGDIPlusMfcFrameMain::OnApply(WParam index)
{
    ClearPending(m_buttons, index);
}
