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
    reports_.push_back(event);
    if (!PostMsg(MainMsg::kControlEvent, 0, 0))
        reports_.pop_back();
}

LResult MainWindow::OnUserMessage(unsigned message, WParam wParam, LParam lParam)
{
    switch (message) {
        case MainMsg::kControlEvent:
            if (!reports_.empty()) {
                const SkinControlSet::Event event = reports_.front();
                reports_.pop_front();
                controls_.Handle(event);
            }
            return 0;
        case MainMsg::kFirstShow:
            OnFirstShow();
            return 0;
        case MainMsg::kHardwareReset:
            worker_->OnHardwareReset(uint32_t(wParam));
            return 0;
        case MainMsg::kPatternHotKey:
            patterns_->OnPatternHotKey(wParam);
            return 0;
        case MainMsg::kRgbwHotKey:
            patterns_->OnRgbwHotKey(wParam);
            return 0;
        case MainMsg::kEscapeHotKey:
            patterns_->OnEscapeHotKey();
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
    deviceSettingSync_ = 1 - deviceSettingSync_;
    ClearPending(MainRuns::SyncCheck(controls_), index);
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
    ClearPending(MainRuns::Buttons(controls_), index);
}

void MainWindow::OnExit(uint32_t index)
{
    PostQuitMessage(0);
    ClearPending(MainRuns::Buttons(controls_), index);
}
