// The command bus: one handler per message the controls, the start-up and the
// hot keys post to the main window; each returns 0. A handler of a control's
// message clears that control's pending flag when it is done with it: at
// once, or for a reset or an apply when the worker ends (a refused one
// leaves the flag as it is). The start-up and hot-key messages come from no
// control.
#include "mainwindow/ClearPending.h"
#include "mainwindow/MainWindow.h"

// The handler of each message that is not a settings radio group's.
struct MainWindow::Route {
    unsigned message;
    void (MainWindow::*handler)(WParam);
};

const MainWindow::Route MainWindow::kRoutes[] = {
    {MainMsg::kDeviceSettingSync, &MainWindow::OnDeviceSettingSyncToggle},
    {MainMsg::kFirstShow, &MainWindow::OnFirstShow},
    {MainMsg::kSerialComSwitch, &MainWindow::OnSerialComSwitch},
    {MainMsg::kPatternSwitch, &MainWindow::OnPatternSwitch},
    {MainMsg::kRgbwSwitch, &MainWindow::OnRgbwSwitch},
    {MainMsg::kHardwareReset, &MainWindow::OnHardwareReset},
    {MainMsg::kSoftwareReset, &MainWindow::OnSoftwareReset},
    {MainMsg::kApply, &MainWindow::OnApply},
    {MainMsg::kAdvanceSetting, &MainWindow::OnAdvanceSetting},
    {MainMsg::kExit, &MainWindow::OnExit},
    {MainMsg::kDeviceSelect, &MainWindow::OnDeviceSelect},
    {MainMsg::kDp1Resolution, &MainWindow::OnDp1Resolution},
    {MainMsg::kDp2Resolution, &MainWindow::OnDp2Resolution},
    {MainMsg::kHBezel, &MainWindow::OnHBezel},
    {MainMsg::kVBezel, &MainWindow::OnVBezel},
    {MainMsg::kPatternHotKey, &MainWindow::OnPatternHotKey},
    {MainMsg::kRgbwHotKey, &MainWindow::OnRgbwHotKey},
    {MainMsg::kEscapeHotKey, &MainWindow::OnEscapeHotKey},
};

LResult MainWindow::OnUserMessage(unsigned message, WParam wParam, LParam lParam)
{
    // A settings radio group's message names its group.
    const std::optional<size_t> group = m_controls.GroupOf(message);
    if (group && *group >= MainGroup::kModeRadios && *group <= MainGroup::kIdRadios) {
        OnSettingChoice(static_cast<SettingGroup>(*group - MainGroup::kModeRadios), wParam);
        return 0;
    }
    for (const Route& route : kRoutes) {
        if (route.message == message) {
            (this->*route.handler)(wParam);
            return 0;
        }
    }
    return SkinDialog::OnUserMessage(message, wParam, lParam);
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
