#pragma once
// The tests' (and benchmarks') way into a main window, for what the settings
// model cannot answer: the window's control set (the view), its records and
// device list, its busy and worker state, and the steps its handlers are made
// of, by the names the window uses for them.
#include <span>

#include "mainwindow/MainControlRuns.h"
#include "mainwindow/MainWindow.h"

struct MainWindowTestAccess {
    MainWindow& w;

    // The window itself.
    LResult SendMsg(unsigned message, WParam wParam = 0, LParam lParam = 0)
    {
        return w.SendMsg(message, wParam, lParam);
    }
    // A control's report (its group and its index in its run): handled at
    // once, or posted as the control posts it; and the reports waiting.
    void Report(size_t group, uint32_t index) { w.controls_.Handle({group, index}); }
    void PostReport(size_t group, uint32_t index) { w.ReportLater({group, index}); }
    const std::deque<SkinControlSet::Event>& Reports() const { return w.reports_; }
    HostWindowId WindowId() const { return w.WindowId(); }
    bool HasWindow() const { return w.HasWindow(); }
    int DoModal() { return w.DoModal(); }
    SplashWindow& Splash() { return w.splash_; }

    // Controls: the window's control set, and its runs by the names the
    // window uses, in MainGroup terms.
    SkinControlSet& Controls() { return w.controls_; }
    std::span<SkinLabel> FixedLabels() { return Controls().Labels(MainGroup::kTitle, MainGroup::kCaptions); }
    std::span<SkinLabel> Dp1LabelsAt60() { return Controls().Labels(MainGroup::kDp1Labels60); }
    std::span<SkinLabel> Dp1LabelsAt120() { return Controls().Labels(MainGroup::kDp1Labels120); }
    std::span<SkinLabel> Dp2LabelsAt60() { return Controls().Labels(MainGroup::kDp2Labels60); }
    std::span<SkinLabel> Dp2LabelsAt120() { return Controls().Labels(MainGroup::kDp2Labels120); }
    std::span<SkinLabel> BezelValueLabels() { return Controls().Labels(MainGroup::kBezelLabels); }
    std::span<SkinLabel> DeviceLabels() { return Controls().Labels(MainGroup::kDeviceLabels); }
    SkinCheck& DeviceSettingSyncCheck() { return Controls().Checks(MainGroup::kSyncCheck)[0]; }
    std::span<SkinSwitch> Switches()
    {
        return Controls().Switches(MainGroup::kSerialComSwitch, MainGroup::kPatternSwitches);
    }
    std::span<SkinButton> Buttons()
    {
        return Controls().Buttons(MainGroup::kExitButton, MainGroup::kPanelButtons);
    }
    std::span<SkinCheck> DeviceRadios() { return Controls().Checks(MainGroup::kDeviceRadios); }
    std::span<SkinCheck> Radios(SettingGroup group) { return MainRuns::Radios(w.controls_, group); }
    std::span<SkinCheck> DisplayModeRadios() { return Radios(SettingGroup::Mode); }
    std::span<SkinCheck> ClockSyncRadios() { return Radios(SettingGroup::ClockSync); }
    std::span<SkinCheck> FrameRateRadios() { return Radios(SettingGroup::FrameRate); }
    std::span<SkinCheck> HLimitRadios() { return Radios(SettingGroup::HLimit); }
    std::span<SkinCheck> VLimitRadios() { return Radios(SettingGroup::VLimit); }
    std::span<SkinCheck> DeviceIdRadios() { return Radios(SettingGroup::Id); }
    std::span<SkinSlider> ResolutionSliders()
    {
        return Controls().Sliders(MainGroup::kSliders60, MainGroup::kSliders120);
    }
    std::span<SkinSlider> BezelSliders() { return Controls().Sliders(MainGroup::kBezelSliders); }

    // Records, session and state.
    const BoxPacket& ConfirmedRecord() const { return w.session_.Confirmed(); }
    BoxPacket& WorkingRecord() { return w.session_.Working(); }
    const SettingsModel& Panel() const { return w.panel_->Model(); }
    const BoxPacket& AnswerRecord() const { return w.session_.Answer(); }
    DeviceList& Devices() { return w.session_.Devices(); }
    bool IsBusy() const { return w.IsBusy(); }
    // Busy as a device operation makes it: the gate's worker held.
    void SetBusy(bool busy) { busy ? void(w.gate_.ClaimWorker()) : w.gate_.ReleaseWorker(); }
    BusyGate& Gate() { return w.gate_; }
    uint32_t DeviceSettingSync() const { return w.deviceSettingSync_; }
    bool WorkerRunning() const { return w.worker_->Running(); }
    void WaitForWorker(bool stopSoon) { w.worker_->Wait(stopSoon); }
    // The hot keys' hook, as the Serial COM switch handler reaches it.
    KeyboardHook& HotKeys() { return w.patterns_->Hook(); }

    // Steps of the handlers.
    void ComposeFrame() { w.ComposeFrame(); }
    void SetPanelEnabled(bool enable) { w.SetPanelEnabled(enable); }
    // What an apply does first: the panel packed into the working record.
    void PackPanel() { w.session_.Working() = w.panel_->Model().Packed(); }
    void LoadPanel() { w.panel_->Load(); }
    void UpdateResolutionLabels(const BoxPacket& record) { w.panel_->UpdateResolutionLabels(record); }
    void ShowBezelOffer(const BoxPacket& record) { w.panel_->ShowBezelOffer(record); }
    void ShowResolutionOffer(const BoxPacket& record) { w.panel_->ShowResolutionOffer(record); }
};

// A peer for the window: Peek(window).Buttons() ...
inline MainWindowTestAccess Peek(MainWindow& window)
{
    return MainWindowTestAccess{window};
}
