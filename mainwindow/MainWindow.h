#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "device/BoxPacket.h"
#include "device/BoxSession.h"
#include "device/DeviceList.h"
#include "device/ResolutionLists.h"
#include "device/SettingsModel.h"
#include "mainwindow/BezelPreview.h"
#include "mainwindow/BusyGate.h"
#include "mainwindow/KeyboardHook.h"
#include "mainwindow/MainWindowIds.h"
#include "mainwindow/SplashWindow.h"
#include "platform/Clock.h"
#include "platform/SerialDevice.h"
#include "skin/SkinControlRules.h"
#include "skin/SkinControlSet.h"
#include "skin/SkinControls.h"
#include "skin/SkinDialog.h"

// The control centre's main window: every label, picture and control is a
// skinned record drawn onto the window's surface; the mouse handlers hit-test
// the records, and each control's report runs its typed handler after the
// event that caused it (ReportLater).
// The window owns the box session (device list, settings records and request
// sequences), one settings model as its panel (over the session's working
// record), the busy gate and the device-setting-sync flag. Its controls show
// the model (ShowPanel); it runs the session's long sequences on a worker
// thread.
class MainWindow : public SkinDialog {
public:
    static constexpr unsigned kTemplateId = 104;

    MainWindow(UiHost& host, SerialPortProvider& ports, Clock& clock);
    ~MainWindow() override;

    // Skin files are looked up under <program folder>/GUISkin/. By default the
    // program folder is the running program's; a non-empty folder set here
    // takes its place (tests and benchmarks run from their own folders).
    void OverrideProgramFolder(std::wstring folder) { m_programFolderOverride = std::move(folder); }
    std::wstring ProgramFolder() const;

    // Where the global hot keys come from (null: none). Set before the window
    // starts; the window subscribes once, after a successful start-up.
    void SetKeySource(KeySource* source) { m_keyboardHook.SetSource(source); }

protected:
    bool OnInitDialog() override;
    void OnDestroy() override;
    bool PreTranslateMessage(unsigned message, WParam wParam, LParam lParam) override;
    void OnOK() override;
    void OnCancel() override;
    void OnLButtonDown(WParam flags, int32_t x, int32_t y) override;
    void OnScaleChanged() override { ComposeFrame(); }
    void OnLButtonUp(WParam flags, int32_t x, int32_t y) override;
    void OnMouseMove(WParam flags, int32_t x, int32_t y) override;
    LResult OnUserMessage(unsigned message, WParam wParam, LParam lParam) override;

    // --- the controls' handlers and the hot keys' --------------------------------------
    // The window's own.
    void OnDeviceSettingSyncToggle(WParam index);
    void OnFirstShow(WParam unused);
    void OnAdvanceSetting(WParam index);
    void OnExit(WParam index);
    // Connection, patterns and hot keys.
    void OnSerialComSwitch(WParam index);
    void OnPatternSwitch(WParam index);
    void OnRgbwSwitch(WParam index);
    void OnDeviceSelect(WParam k);
    void OnPatternHotKey(WParam virtualKey);
    void OnRgbwHotKey(WParam virtualKey);
    void OnEscapeHotKey(WParam unused);
    // Device operations on a worker thread.
    void OnHardwareReset(WParam index);
    void OnSoftwareReset(WParam index);
    void OnApply(WParam index);
    // A choice in one of the settings' radio groups (mode, clock sync, frame
    // rate, H/V limit, device ID).
    void OnSettingChoice(SettingGroup group, WParam k);
    // Resolutions and bezel values.
    void OnDp1Resolution(WParam index);
    void OnDp2Resolution(WParam index);
    void OnHBezel(WParam index);
    void OnVBezel(WParam index);

    // Draws the panels of the bezel preview over the bezel picture; the look
    // writes down the same panels for the frame cache.
    void DrawBezelPreview();
    void AddBezelPreviewLook(SkinLook& look);
    BezelPreview::Panels BezelPanels();

    // Global hot keys: one subscription to the key source from a successful
    // start-up until the window is destroyed. Removal at Serial COM off only
    // returns the hook to its start state; the hook stays silent while no
    // connection is up and answers again after every connection.
    void InstallKeyboardHook();
    void RemoveKeyboardHook();

private:
    // Tests look at the controls, records and session through this peer.
    friend struct MainWindowTestAccess;

    // --- start-up and tear-down ------------------------------------------------
    bool InitMainWindow();
    bool CheckSkinFileCount() const;
    bool CheckSkinFileSize() const;
    bool CreateControls();
    void UpdateTitle();
    void ReleaseControlImages();
    // Closes every serial link and empties the device list.
    void Disconnect();

    // --- resolution lists and bezel sliders --------------------------------------
    void BuildResolutionLists();
    void UpdateResolutionLabels(const BoxPacket& record);
    void RebuildHBezelSlider(uint32_t limit);
    void RebuildVBezelSlider(uint32_t limit);

    // --- painting and enablement -------------------------------------------------
    // Draws the whole window in its fixed order and presents it.
    void ComposeFrame();
    void SetPanelEnabled(bool enable);

    // --- the panel: the settings model and its view ----------------------------------
    // The one way the controls show the model: what an edit or a load
    // changed (labels, bezel sliders, choices and positions, enablement).
    void ShowPanel(const SettingsEffect& effect);
    // The model takes the session's working record as a box reported it, and
    // the controls show it all.
    void LoadPanel();
    // Parts of ShowPanel: which bezel sliders and DP2 controls accept input
    // for a record.
    void ShowBezelOffer(const BoxPacket& record);
    void ShowResolutionOffer(const BoxPacket& record);

    // --- connection, device operations, patterns, hot keys ----------------------------
    // Discovery plus the first query; true when the panel is connected.
    bool Connect();
    // Makes list position n the selected box and reads its settings.
    void SelectDevice(WParam n);
    // Writes "FW/COM/BoxID" of the slot's entry into its device-list label.
    void UpdateDeviceLabel(int slot);
    // Error message `index` of the error table in a box owned by the window.
    void ShowDeviceError(size_t index);

    // Hardware reset, software reset and apply run on one worker thread at a
    // time. The start handler claims the gate's worker (the window is busy
    // from then on) and starts the worker; the worker does the serial traffic and
    // hands every change of the window (records, controls, frames, message
    // boxes) to the user-interface thread, waiting for it.
    enum DeviceOperation : int32_t { kOpHardwareReset = 0, kOpSoftwareReset = 1, kOpApply = 2 };
    void StartDeviceOperation(int32_t kind, WParam buttonIndex);
    bool WorkerRunning() const;
    // Blocks until a running worker has ended, keeping the message loop going
    // so that the worker's hand-overs are served; asks it to stop after its
    // current request, without further message boxes, when stopSoon is set.
    void WaitForWorker(bool stopSoon);

    // Pattern or RGBW switch (switchIndex) turned on or off by a click.
    void SwitchTestPattern(int switchIndex, uint8_t onCode, WParam index);
    // Hot keys: pattern (or RGBW) on for the box at a list position; pattern
    // off on every box.
    void PatternOnListedBox(WParam virtualKey, WParam firstKey, uint8_t onCode);
    void PatternOffEveryBox();
    // Runs a hot key's sequence, whose read-back of the selected box leaves
    // the working record as the panel made it.
    void KeepingThePanel(const std::function<void()>& sequence);

    struct WorkerState;
    // Closes every link and hides the list entries (no reload, no frame).
    void CloseDeviceLinks();
    void RunDeviceWorker(int32_t kind, uint8_t buttonIndex);
    // Runs a change of the session on the window's thread, and there, while
    // a worker runs, what the window does with it.
    void CommitSessionChange(SessionChange change, const SessionResult& result,
                             const std::function<void()>& apply);
    std::shared_ptr<WorkerState> m_workerState;

    // Runs of the control set, by the names the handlers use.
    std::span<SkinLabel> FixedLabels() { return m_controls.Labels(MainGroup::kTitle, MainGroup::kCaptions); }
    std::span<SkinLabel> DeviceLabels() { return m_controls.Labels(MainGroup::kDeviceLabels); }
    std::span<SkinCheck> DeviceRadios() { return m_controls.Checks(MainGroup::kDeviceRadios); }
    std::span<SkinCheck> SyncCheck() { return m_controls.Checks(MainGroup::kSyncCheck); }
    std::span<SkinSwitch> Switches()
    {
        return m_controls.Switches(MainGroup::kSerialComSwitch, MainGroup::kPatternSwitches);
    }
    std::span<SkinButton> Buttons()
    {
        return m_controls.Buttons(MainGroup::kExitButton, MainGroup::kPanelButtons);
    }
    // All four, MainCtrl::kSldDp1At60 first.
    std::span<SkinSlider> ResolutionSliders()
    {
        return m_controls.Sliders(MainGroup::kSliders60, MainGroup::kSliders120);
    }
    std::span<SkinLabel> ResolutionLabels(size_t group) { return m_controls.Labels(group); }
    std::span<SkinLabel> BezelLabels() { return m_controls.Labels(MainGroup::kBezelLabels); }
    std::span<SkinSlider> BezelSliders() { return m_controls.Sliders(MainGroup::kBezelSliders); }
    // Fills the control set's groups (records empty until CreateControls).
    void DeclareControls();
    int32_t SelectorValue(int32_t selector) const;

    // Busy: a device operation holds the gate's worker. The window then
    // ignores presses and releases and shades every frame.
    bool IsBusy() const { return m_gate.Busy(); }

    // The radio-group rule every group's handler starts with: button k on, the
    // others off (disabled buttons keep their state), k's pending flag cleared,
    // a frame composed.
    void ApplyRadioGroupRule(SettingGroup group, WParam k);
    std::span<SkinCheck> Radios(SettingGroup group)
    {
        return m_controls.Checks(MainGroup::kModeRadios + static_cast<size_t>(group));
    }

    // Shows the start-up failure box once and asks the program to quit.
    void ReportInitFailure();
    // Holds a control's report and posts kControlEvent, whose handling runs
    // the control's handler: reports run in order, after what caused them.
    void ReportLater(const SkinControlSet::Event& event);
    SkinControlSet::Post PostToSelf();
    // Gives every control its handler.
    void BindHandlers();
    void SetPointer(HostCursor shape);

    SplashWindow m_splash;

    // Every label, picture and control, in MainGroup order.
    SkinControlSet m_controls;
    std::deque<SkinControlSet::Event> m_reports;

    std::vector<int32_t> m_stops60;
    std::vector<int32_t> m_stops120;
    std::array<std::vector<ResolutionLists::Entry>, ResolutionLists::kListCount> m_resolutionLists;

    BoxSession m_session;
    // The settings panel: its choices and positions, over the session's
    // working record, which its edits write.
    SettingsModel m_panel{&m_session.Working()};

    // Connection, worker, pattern and ESC operation: what keeps the
    // operations apart and silences the hot keys.
    BusyGate m_gate;
    KeyboardHook m_keyboardHook;
    int32_t m_workerKind = 0;
    int32_t m_workerButtonIndex = 0;
    uint32_t m_deviceSettingSync = 0;

    std::wstring m_programFolderOverride;
    bool m_initFailureReported = false;
};
