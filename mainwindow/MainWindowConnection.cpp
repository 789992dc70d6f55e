// Connecting to the boxes on the serial ports, the device list on the left of
// the window, and the user's choice of another box in that list. Everything
// here runs on the window's thread and blocks it while the boxes answer.
#include <cwchar>

#include "mainwindow/TextTables.h"
#include "device/BoxTransaction.h"
#include "device/DeviceList.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/ClearPending.h"

namespace {

constexpr const wchar_t* kDeviceLabelFormat = L"FW: %d\nCOM: %d\nBoxID: %d";
constexpr size_t kDeviceLabelChars = 64;

bool IsDisabled(const SkinCheck& radio)
{
    return radio.state == 2 || radio.state == 3;
}

}  // namespace

void MainWindow::UpdateDeviceLabel(int slot)
{
    const BoxEntry& entry = m_devices.entries[size_t(slot)];
    wchar_t text[kDeviceLabelChars] = {};
    std::swprintf(text, kDeviceLabelChars, kDeviceLabelFormat, int(entry.firmwareVersion),
                  int(entry.comNumber), int(entry.boxId));
    m_deviceLabels[size_t(slot)].text = text;
}

void MainWindow::ShowDeviceError(size_t index)
{
    ShowMessageBox(std::wstring(TextTables::ErrorMessage(index)), std::wstring(TextTables::kErrorCaption),
               MB_OK | MB_ICONERROR);
}

bool MainWindow::Connect()
{
    RunDiscovery(m_devices, m_clock, m_answer);
    if (m_devices.count == 0)
        return false;

    m_devices.selectedDevice = 0;
    m_devices.SetCurrent(0);
    if (!m_devices.Current().link.IsOpen())
        return false;

    SetPanelEnabled(true);
    if (!QueryBox(m_devices.CurrentLink(), m_clock, m_answer))
        return false;

    for (int i = 0; i < m_devices.count && i < MainCtrl::kDeviceSlots; ++i) {
        SkinCheck& radio = m_deviceRadios[size_t(i)];
        if (!IsDisabled(radio))
            radio.state = i == m_devices.selectedDevice ? 1 : 0;
        radio.visible = true;
        m_deviceLabels[size_t(i)].visible = true;
        UpdateDeviceLabel(i);
    }

    m_confirmed = m_answer;
    m_working = m_answer;
    LoadSelections();
    UpdateBezelEnablement(m_working);
    UpdateResolutionEnablement(m_working);
    ComposeFrame();
    return true;
}

void MainWindow::CloseDeviceLinks()
{
    for (BoxEntry& entry : m_devices.entries) {
        if (entry.link.IsOpen())
            entry.link.Close();
    }
    for (int i = 0; i < m_devices.count && i < MainCtrl::kDeviceSlots; ++i) {
        m_deviceRadios[size_t(i)].visible = false;
        m_deviceLabels[size_t(i)].visible = false;
    }
    m_devices.selectedDevice = 0;
    m_devices.count = 0;
}

void MainWindow::SelectDevice(WParam n)
{
    if (n >= WParam(MainCtrl::kDeviceSlots)) {
        ClearPending(m_deviceRadios, n);
        return;
    }
    for (size_t i = 0; i < m_deviceRadios.size(); ++i) {
        if (!IsDisabled(m_deviceRadios[i]))
            m_deviceRadios[i].state = i == n ? 1 : 0;
    }
    m_devices.selectedDevice = uint8_t(n);
    m_devices.SetCurrent(int(n));

    if (m_devices.Current().link.IsOpen()) {
        if (QueryBox(m_devices.CurrentLink(), m_clock, m_answer)) {
            m_confirmed = m_answer;
            m_working = m_answer;
            LoadSelections();
            UpdateBezelEnablement(m_working);
            UpdateResolutionEnablement(m_working);
        } else {
            ShowDeviceError(ErrorText::kSwitchDeviceFail);
        }
    }
    ClearPending(m_deviceRadios, n);
    ComposeFrame();
}
