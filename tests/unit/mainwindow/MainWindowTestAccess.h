#pragma once
// The tests' (and benchmarks') way into a main window: its controls, records,
// box session and the steps its handlers are made of, by the names the window
// uses for them.
#include <span>

#include "mainwindow/MainWindow.h"

struct MainWindowTestAccess {
    MainWindow& w;

    // The window itself.
    LResult SendMsg(unsigned message, WParam wParam = 0, LParam lParam = 0)
    {
        return w.SendMsg(message, wParam, lParam);
    }
    HostWindowId WindowId() const { return w.WindowId(); }
    bool HasWindow() const { return w.HasWindow(); }
    int DoModal() { return w.DoModal(); }
    SplashWindow& Splash() { return w.m_splash; }

    // Controls.
    auto& FixedLabels() { return w.m_fixedLabels; }
    auto& Dp1LabelsAt60() { return w.m_dp1Labels60; }
    auto& Dp1LabelsAt120() { return w.m_dp1Labels120; }
    auto& Dp2LabelsAt60() { return w.m_dp2Labels60; }
    auto& Dp2LabelsAt120() { return w.m_dp2Labels120; }
    auto& BezelValueLabels() { return w.m_bezelLabels; }
    auto& DeviceLabels() { return w.m_deviceLabels; }
    auto& StaticImages() { return w.m_images; }
    SkinCheck& DeviceSettingSyncCheck() { return w.m_checkBox[0]; }
    auto& Switches() { return w.m_switches; }
    auto& Buttons() { return w.m_buttons; }
    auto& DeviceRadios() { return w.m_deviceRadios; }
    auto& DisplayModeRadios() { return w.m_rdoDisplayMode; }
    auto& ClockSyncRadios() { return w.m_rdoClockSync; }
    auto& FrameRateRadios() { return w.m_rdoFrameRate; }
    auto& HLimitRadios() { return w.m_rdoHLimit; }
    auto& VLimitRadios() { return w.m_rdoVLimit; }
    auto& DeviceIdRadios() { return w.m_rdoDeviceId; }
    auto& ResolutionSliders() { return w.m_resSliders; }
    auto& BezelSliders() { return w.m_bezelSliders; }
    const std::vector<int32_t>& Stops120() const { return w.m_stops120; }

    // Records, session and state.
    const BoxPacket& ConfirmedRecord() const { return w.m_session.Confirmed(); }
    BoxPacket& WorkingRecord() { return w.m_session.Working(); }
    const BoxPacket& AnswerRecord() const { return w.m_session.Answer(); }
    DeviceList& Devices() { return w.m_session.Devices(); }
    bool IsBusy() const { return w.IsBusy(); }
    void SetBusy(bool busy) { w.SetBusy(busy); }
    uint32_t DeviceSettingSync() const { return w.m_deviceSettingSync; }
    bool WorkerRunning() const { return w.WorkerRunning(); }
    void WaitForWorker(bool stopSoon) { w.WaitForWorker(stopSoon); }

    // Steps of the handlers.
    void ComposeFrame() { w.ComposeFrame(); }
    void SetPanelEnabled(bool enable) { w.SetPanelEnabled(enable); }
    void PackSelections() { w.PackSelections(); }
    void LoadSelections() { w.LoadSelections(); }
    void UpdateResolutionLabels(const BoxPacket& record) { w.UpdateResolutionLabels(record); }
    void UpdateBezelEnablement(const BoxPacket& record) { w.UpdateBezelEnablement(record); }
    void UpdateResolutionEnablement(const BoxPacket& record) { w.UpdateResolutionEnablement(record); }
    // The fixed message of a failed step (kind: 0 hardware reset, 1 software
    // reset, 2 apply).
    static size_t ErrorFor(SessionStep step, int32_t kind) { return MainWindow::ErrorFor(step, kind); }
};

// A peer for the window: Peek(window).Buttons() ...
inline MainWindowTestAccess Peek(MainWindow& window)
{
    return MainWindowTestAccess{window};
}
