// The window's messages and its own controls' handlers. A control's handler
// clears that control's pending flag when it is done with it: at once, or for
// a reset or an apply when the worker ends (a refused one leaves the flag as
// it is). The start-up and hot-key messages come from no control.
#include "mainwindow/ClearPending.h"
#include "mainwindow/MainWindow.h"

void MainWindow::ReportLater(const SkinControlSet::Event& event)
{
    m_reports.push_back(event);
    PostMsg(MainMsg::kControlEvent, 0, 0);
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
            OnFirstShow(wParam);
            return 0;
        case MainMsg::kHardwareReset:
            OnHardwareReset(wParam);
            return 0;
        case MainMsg::kPatternHotKey:
            OnPatternHotKey(wParam);
            return 0;
        case MainMsg::kRgbwHotKey:
            OnRgbwHotKey(wParam);
            return 0;
        case MainMsg::kEscapeHotKey:
            OnEscapeHotKey(wParam);
            return 0;
        default:
            return SkinDialog::OnUserMessage(message, wParam, lParam);
    }
}

void MainWindow::ApplyRadioGroupRule(SettingGroup name, WParam k)
{
    const std::span<SkinCheck> group = Radios(name);
    if (k < group.size()) {
        for (size_t i = 0; i < group.size(); ++i) {
            group[i].SetCheckedIfEnabled(i == k);
        }
        group[k].pending = false;
    }
    ComposeFrame();
}

// --- the window's own handlers ------------------------------------------------------

// The flag flips on every message, whatever the check box shows; the two stay
// in step because each click posts exactly one message.
void MainWindow::OnDeviceSettingSyncToggle(WParam index)
{
    m_deviceSettingSync = 1 - m_deviceSettingSync;
    ClearPending(SyncCheck(), index);
    ComposeFrame();
}

// Centres the window on a fixed 1600 x 1050 area, whatever the screen.
void MainWindow::OnFirstShow(WParam)
{
    ComposeFrame();
    const SkinRect client = GetClientRect();
    const int32_t w = client.AbsWidth();
    const int32_t h = client.AbsHeight();
    SetWindowPos((MainCtrl::kPlacementWidth - w) / 2, (MainCtrl::kPlacementHeight - h) / 2, true);
}

void MainWindow::OnAdvanceSetting(WParam index)
{
    ClearPending(Buttons(), index);
}

void MainWindow::OnExit(WParam index)
{
    PostQuitMessage(0);
    ClearPending(Buttons(), index);
}
