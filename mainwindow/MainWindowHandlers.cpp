// The window's messages and its own controls' handlers. A control's handler
// clears that control's pending flag when it is done with it: at once, or for
// a reset or an apply when the worker ends (a refused one leaves the flag as
// it is). The start-up and hot-key messages come from no control.
#include "mainwindow/ClearPending.h"
#include "mainwindow/MainControlRuns.h"
#include "mainwindow/MainWindow.h"

void MainWindow::ReportLater(const SkinControlSet::Event& event)
{
    // A report that cannot be posted (no window) is dropped, as its message
    // would be, so that no later message runs it out of turn.
    m_reports.push_back(event);
    if (!PostMsg(MainMsg::kControlEvent, 0, 0))
        m_reports.pop_back();
}

LResult MainWindow::OnUserMessage(unsigned message, WParam wParam, LParam lParam)
{
    switch (message) {
        case MainMsg::kControlEvent:
            if (!m_reports.empty()) {
                const SkinControlSet::Event event = m_reports.front();
                m_reports.pop_front();
                m_controls.Handle(event);
            }
            return 0;
        case MainMsg::kFirstShow:
            OnFirstShow();
            return 0;
        case MainMsg::kHardwareReset:
            m_worker->OnHardwareReset(uint32_t(wParam));
            return 0;
        case MainMsg::kPatternHotKey:
            m_patterns->OnPatternHotKey(wParam);
            return 0;
        case MainMsg::kRgbwHotKey:
            m_patterns->OnRgbwHotKey(wParam);
            return 0;
        case MainMsg::kEscapeHotKey:
            m_patterns->OnEscapeHotKey();
            return 0;
        default:
            return SkinDialog::OnUserMessage(message, wParam, lParam);
    }
}

// --- the window's own handlers ------------------------------------------------------

// The flag flips on every message, whatever the check box shows; the two stay
// in step because each click posts exactly one message.
void MainWindow::OnDeviceSettingSyncToggle(uint32_t index)
{
    m_deviceSettingSync = 1 - m_deviceSettingSync;
    ClearPending(MainRuns::SyncCheck(m_controls), index);
    ComposeFrame();
}

// Centres the window on a fixed 1600 x 1050 area, whatever the screen.
void MainWindow::OnFirstShow()
{
    ComposeFrame();
    const SkinRect client = GetClientRect();
    const int32_t w = client.AbsWidth();
    const int32_t h = client.AbsHeight();
    SetWindowPos((MainCtrl::kPlacementWidth - w) / 2, (MainCtrl::kPlacementHeight - h) / 2, true);
}

void MainWindow::OnAdvanceSetting(uint32_t index)
{
    ClearPending(MainRuns::Buttons(m_controls), index);
}

void MainWindow::OnExit(uint32_t index)
{
    PostQuitMessage(0);
    ClearPending(MainRuns::Buttons(m_controls), index);
}
