// Test patterns: the Pattern and RGBW switches, which light a pattern on the
// selected box and lock the window down to that switch while it is on, and
// the hot-key actions that light a pattern on the box at a list position or
// clear it on every box. All of it runs on the window's thread.
#include "mainwindow/TextTables.h"
#include "device/BoxTransaction.h"
#include "mainwindow/ProcessFlags.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/ClearPending.h"

namespace {

constexpr uint32_t kPatternPauseMs = 0;
constexpr int32_t kButtonNormal = 0;
constexpr int32_t kButtonDisabled = 3;

bool IsDisabled(const SkinSwitch& sw)
{
    return sw.state == 2 || sw.state == 3;
}

// Hot keys wait while a worker talks to the boxes or a switch holds a
// pattern on; a key handled then would cross the worker's traffic.
bool HotKeysHeldBack()
{
    return ProcessFlags::workerBusy.load() != 0 || ProcessFlags::patternActive.load() != 0;
}

}  // namespace

void MainWindow::SwitchTestPattern(int switchIndex, uint8_t onCode, WParam index)
{
    SkinSwitch& patternSwitch = m_switches[size_t(switchIndex)];
    SkinSwitch& serialSwitch = m_switches[MainCtrl::kSwSerialCom];
    SkinButton& exitButton = m_buttons[MainCtrl::kBtnExit];
    BoxLink* link = m_devices.CurrentLink();
    const uint8_t boxId = m_devices.Current().boxId;

    if (patternSwitch.IsSelected()) {
        if (SendCommand(link, m_clock, m_working, onCode, boxId, kPatternPauseMs)) {
            SetPanelEnabled(false);
            serialSwitch.state = serialSwitch.state == 1 ? 3 : 2;
            ProcessFlags::patternActive = 1;
            patternSwitch.state = patternSwitch.state == 3 ? 1 : 0;
            exitButton.state = kButtonDisabled;
        } else {
            ShowDeviceError(ErrorText::kPatternOnFail);
            if (!IsDisabled(patternSwitch))
                patternSwitch.state = 0;
            exitButton.state = kButtonNormal;
        }
    } else {
        if (SendCommand(link, m_clock, m_working, BoxProtocol::kPatternOff, boxId, kPatternPauseMs)) {
            SetPanelEnabled(true);
            serialSwitch.state = serialSwitch.state == 3 ? 1 : 0;
            ProcessFlags::patternActive = 0;
            exitButton.state = kButtonNormal;
            UpdateBezelEnablement(m_working);
            UpdateResolutionEnablement(m_working);
        } else {
            ShowDeviceError(ErrorText::kPatternOffFail);
            if (!IsDisabled(patternSwitch))
                patternSwitch.state = 1;
            exitButton.state = kButtonNormal;
        }
    }
    ClearPending(m_switches, index);
    ComposeFrame();
}

void MainWindow::QuerySelectedBoxQuietly()
{
    m_devices.SetCurrent(m_devices.selectedDevice);
    if (m_devices.Current().link.IsOpen() && QueryBox(m_devices.CurrentLink(), m_clock, m_answer)) {
        m_confirmed = m_answer;
        m_working = m_answer;
    }
}

void MainWindow::PatternOnListedBox(WParam virtualKey, WParam firstKey, uint8_t onCode)
{
    if (HotKeysHeldBack())
        return;
    // A code outside the six keys addresses the first box.
    const WParam position =
        virtualKey >= firstKey && virtualKey < firstKey + WParam(MainCtrl::kDeviceSlots) ? virtualKey - firstKey
                                                                                          : 0;
    if (position >= m_devices.count)
        return;

    m_devices.SetCurrent(int(position));
    if (m_devices.Current().link.IsOpen())
        SendCommand(m_devices.CurrentLink(), m_clock, m_working, onCode, m_devices.Current().boxId,
                    kPatternPauseMs);
    QuerySelectedBoxQuietly();
}

void MainWindow::PatternOffEveryBox()
{
    if (HotKeysHeldBack())
        return;
    uint32_t idle = 0;
    if (!ProcessFlags::escapeBusy.compare_exchange_strong(idle, 1))
        return;
    for (int i = 0; i < m_devices.count && i < DeviceList::kSlots; ++i) {
        m_devices.SetCurrent(i);
        if (m_devices.Current().link.IsOpen())
            SendCommand(m_devices.CurrentLink(), m_clock, m_working, BoxProtocol::kPatternOff,
                        m_devices.Current().boxId, kPatternPauseMs);
    }
    QuerySelectedBoxQuietly();
    ProcessFlags::escapeBusy = 0;
}
