// Connecting to the boxes on the serial ports (the Serial COM switch), the
// device list on the left of the window, and the user's choice of another box
// in that list. Everything
// here runs on the window's thread and blocks it while the boxes answer.
#include <cwchar>

#include "device/BoxSession.h"
#include "mainwindow/ClearPending.h"
#include "mainwindow/MainControlRuns.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/TextTables.h"

namespace {

// Three lines of one decimal number each. The fixed text is 18 characters ("FW: " 4, "\nCOM: " 6,
// "\nBoxID: " 8), and the three ints take at most 11 each, so the longest text is 51 characters
// plus the terminator, within kDeviceLabelChars.
constexpr const wchar_t* kDeviceLabelFormat = L"FW: %d\nCOM: %d\nBoxID: %d";
constexpr size_t kDeviceLabelChars = 64;

}  // namespace

// The slot indexes both the session's entry list and the device-label run. Connect passes only
// slots below both the session count and kDeviceSlots. Only the label's text changes; its
// visibility is left as it is.
void MainWindow::UpdateDeviceLabel(int slot)
{
    const BoxEntry& entry = session_.Devices().entries[size_t(slot)];
    wchar_t text[kDeviceLabelChars] = {};
    std::swprintf(text, kDeviceLabelChars, kDeviceLabelFormat, int(entry.firmwareVersion),
                  int(entry.comNumber), int(entry.boxId));
    MainRuns::DeviceLabels(controls_)[size_t(slot)].text = text;
}

// The index is into TextTables' error table. The box is modal, with an OK button and an error
// icon.
void MainWindow::ShowDeviceError(size_t index)
{
    ShowMessageBox(std::wstring(TextTables::ErrorMessage(index)), std::wstring(TextTables::kErrorCaption),
                   MB_OK | MB_ICONERROR);
}

// On a failed session connect this returns at once and leaves the controls untouched;
// OnSerialComSwitch then closes the links and disables the panel. The panel is enabled before the
// radios are checked through SetCheckedIfEnabled.
bool MainWindow::Connect()
{
    if (!session_.Connect().Ok())
        return false;

    SetPanelEnabled(true);
    const int count = session_.Count();
    // Only the first kDeviceSlots boxes get a row; boxes beyond that stay in the session without a
    // radio or label. Only the session's selected box has its radio checked.
    for (int i = 0; i < count && i < MainCtrl::kDeviceSlots; ++i) {
        SkinCheck& radio = MainRuns::DeviceRadios(controls_)[size_t(i)];
        radio.SetCheckedIfEnabled(i == session_.Selected());
        radio.visible = true;
        MainRuns::DeviceLabels(controls_)[size_t(i)].visible = true;
        UpdateDeviceLabel(i);
    }

    // The panel reads the selected box's settings before the single frame that shows the list.
    panel_->Load();
    ComposeFrame();
    return true;
}

void MainWindow::CloseDeviceLinks()
{
    // The count is read before session_.Disconnect(), so the rows hidden are those the session
    // lists now.
    const int count = session_.Count();
    for (int i = 0; i < count && i < MainCtrl::kDeviceSlots; ++i) {
        MainRuns::DeviceRadios(controls_)[size_t(i)].visible = false;
        MainRuns::DeviceLabels(controls_)[size_t(i)].visible = false;
    }
    session_.Disconnect();
}

void MainWindow::SelectDevice(uint32_t n)
{
    // A position past the slots only clears the radio's pending report.
    if (n >= uint32_t(MainCtrl::kDeviceSlots)) {
        ClearPending(MainRuns::DeviceRadios(controls_), n);
        return;
    }
    const std::span<SkinCheck> radios = MainRuns::DeviceRadios(controls_);
    for (size_t i = 0; i < radios.size(); ++i)
        radios[i].SetCheckedIfEnabled(i == n);

    // Read before Select, which may open the link: the panel reloads only for a box whose link was
    // already open.
    const bool queried = session_.Devices().entries[size_t(n)].link.IsOpen();
    const SessionResult result = session_.Select(int(n));
    if (!result.Ok()) {
        ShowDeviceError(StepTexts(result.failed).message);
    } else if (queried) {
        panel_->Load();
    }
    // Runs on both the error and success paths, so the clicked radio's report is always cleared.
    ClearPending(MainRuns::DeviceRadios(controls_), n);
    ComposeFrame();
}

void MainWindow::OnSerialComSwitch(uint32_t index)
{
    const std::span<SkinSwitch> switches = MainRuns::Switches(controls_);
    if (index >= switches.size())
        return;
    // Switched on: connect, or undo everything on failure. Switched off: close the links, turn off
    // the Serial COM and Pattern switches, rearm the hot-key hook and mark the gate disconnected.
    if (switches[index].IsSelected()) {
        if (Connect()) {
            gate_.SetConnected(true);
        } else {
            CloseDeviceLinks();
            ShowDeviceError(ErrorText::kSerialInitFail);
            switches[index].SetCheckedIfEnabled(false);
            SetPanelEnabled(false);
        }
    } else {
        Disconnect();
        switches[MainCtrl::kSwSerialCom].SetCheckedIfEnabled(false);
        switches[MainCtrl::kSwPattern].SetCheckedIfEnabled(false);
        patterns_->Hook().Rearm();
        gate_.SetConnected(false);
        SetPanelEnabled(false);
    }
    UpdateTitle();
    ComposeFrame();
    ClearPending(switches, index);
}
