// The command bus: one handler per message the controls, the start-up and the
// hot keys post to the main window. Every handler returns 0 and clears the
// pending flag of the control that posted it.
#include "mainwindow/ClearPending.h"
#include "mainwindow/MainWindow.h"

LResult MainWindow::OnUserMessage(unsigned message, WParam wParam, LParam lParam)
{
    const std::optional<size_t> group = m_controls.GroupOf(message);
    if (group && *group >= MainGroup::kModeRadios && *group <= MainGroup::kIdRadios) {
        OnSettingChoice(static_cast<SettingGroup>(*group - MainGroup::kModeRadios), wParam);
        return 0;
    }
    switch (message) {
        case MainMsg::kDeviceSettingSync:
            OnDeviceSettingSyncToggle(wParam);
            break;
        case MainMsg::kFirstShow:
            OnFirstShow();
            break;
        case MainMsg::kSerialComSwitch:
            OnSerialComSwitch(wParam);
            break;
        case MainMsg::kPatternSwitch:
            OnPatternSwitch(wParam);
            break;
        case MainMsg::kRgbwSwitch:
            OnRgbwSwitch(wParam);
            break;
        case MainMsg::kHardwareReset:
            OnHardwareReset(wParam);
            break;
        case MainMsg::kSoftwareReset:
            OnSoftwareReset(wParam);
            break;
        case MainMsg::kApply:
            OnApply(wParam);
            break;
        case MainMsg::kAdvanceSetting:
            OnAdvanceSetting(wParam);
            break;
        case MainMsg::kExit:
            OnExit(wParam);
            break;
        case MainMsg::kDeviceSelect:
            OnDeviceSelect(wParam);
            break;
        case MainMsg::kDp1Resolution:
            OnDp1Resolution(wParam);
            break;
        case MainMsg::kDp2Resolution:
            OnDp2Resolution(wParam);
            break;
        case MainMsg::kHBezel:
            OnHBezel(wParam);
            break;
        case MainMsg::kVBezel:
            OnVBezel(wParam);
            break;
        case MainMsg::kPatternHotKey:
            OnPatternHotKey(wParam);
            break;
        case MainMsg::kRgbwHotKey:
            OnRgbwHotKey(wParam);
            break;
        case MainMsg::kEscapeHotKey:
            OnEscapeHotKey(wParam);
            break;
        default:
            return SkinDialog::OnUserMessage(message, wParam, lParam);
    }
    return 0;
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
void MainWindow::OnFirstShow()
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
