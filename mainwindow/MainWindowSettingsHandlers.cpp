// Handlers of the controls that edit the working record: display mode, clock
// sync, frame rate, resolutions, bezel limits and values.
#include "mainwindow/CGUIGDIPlusMfcFrameMain.h"
#include "mainwindow/ClearPending.h"

// --- display mode, clock sync, frame rate, resolutions --------------------------------

void CGUIGDIPlusMfcFrameMain::OnDisplayModeSelect(WParam k)
{
    ApplyRadioGroupRule(m_rdoDisplayMode, k);
}

void CGUIGDIPlusMfcFrameMain::OnClockSyncSelect(WParam k)
{
    ApplyRadioGroupRule(m_rdoClockSync, k);
}

void CGUIGDIPlusMfcFrameMain::OnFrameRateSelect(WParam k)
{
    ApplyRadioGroupRule(m_rdoFrameRate, k);
}

void CGUIGDIPlusMfcFrameMain::OnDp1Resolution(WParam index)
{
    ClearPending(m_resSliders, index);
}

void CGUIGDIPlusMfcFrameMain::OnDp2Resolution(WParam index)
{
    ClearPending(m_resSliders, index);
}

// --- bezel limits and values ----------------------------------------------------------

void CGUIGDIPlusMfcFrameMain::OnHLimitSelect(WParam k)
{
    ApplyRadioGroupRule(m_rdoHLimit, k);
}

void CGUIGDIPlusMfcFrameMain::OnVLimitSelect(WParam k)
{
    ApplyRadioGroupRule(m_rdoVLimit, k);
}

void CGUIGDIPlusMfcFrameMain::OnHBezel(WParam index)
{
    ClearPending(m_bezelSliders, index);
}

void CGUIGDIPlusMfcFrameMain::OnVBezel(WParam index)
{
    ClearPending(m_bezelSliders, index);
}
