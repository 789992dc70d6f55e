#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "device/BoxSession.h"
#include "mainwindow/BezelPreview.h"
#include "mainwindow/BusyGate.h"
#include "mainwindow/DeviceWorker.h"
#include "mainwindow/MainWindowIds.h"
#include "mainwindow/PanelView.h"
#include "mainwindow/SplashWindow.h"
#include "mainwindow/TestPatterns.h"
#include "platform/Clock.h"
#include "platform/SerialDevice.h"
#include "skin/SkinControlSet.h"
#include "skin/SkinDialog.h"

// The control centre's main window: every label, picture and control is a
// skinned record drawn onto the window's surface; the mouse handlers hit-test
// the records, and each control's report runs its typed handler after the
// event that caused it (ReportLater).
// The window owns the box session (device list, settings records and request
// sequences), the busy gate and the device-setting-sync flag, and its parts,
// each with one job: the settings panel (PanelView: one settings model over
// the session's working record, and the controls that show it), the device
// worker (DeviceWorker: resets and apply on a worker thread) and the test
// patterns with the hot keys (TestPatterns). The window itself starts up,
// draws, takes the mouse, connects and keeps the device list.
class MainWindow : public SkinDialog {
public:
    static constexpr unsigned kTemplateId = 104;

    MainWindow(UiHost& host, SerialPortProvider& ports, Clock& clock);
    ~MainWindow() override;

    // Skin files are looked up under <program folder>/GUISkin/. By default the
    // program folder is the running program's; a non-empty folder set here
    // takes its place (tests and benchmarks run from their own folders).
    void OverrideProgramFolder(std::wstring folder) { programFolderOverride_ = std::move(folder); }
    std::wstring ProgramFolder() const;

    // Where the global hot keys come from (null: none). Set before the window
    // starts; the window subscribes once, after a successful start-up.
    void SetKeySource(KeySource* source) { patterns_->Hook().SetSource(source); }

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

private:
    // Tests look at the controls, records and session through this peer.
    friend struct MainWindowTestAccess;

    // --- the window's own handlers -----------------------------------------------
    void OnDeviceSettingSyncToggle(uint32_t index);
    void OnFirstShow();
    void OnAdvanceSetting(uint32_t index);
    void OnExit(uint32_t index);
    void OnSerialComSwitch(uint32_t index);

    // --- start-up and tear-down ------------------------------------------------
    bool InitMainWindow();
    bool CheckSkinFileCount() const;
    bool CheckSkinFileSize() const;
    // Fills the control set's groups (records empty until CreateControls) and
    // gives every control its handler.
    void DeclareControls();
    void BindHandlers();
    bool CreateControls();
    // A bezel slider (MainCtrl::kSldHBezel or kSldVBezel) made anew for a
    // limit, enabled, with its thumb on stop 0; it reports, so that the value
    // and its label follow.
    void RebuildBezelSlider(int slider, uint32_t limit);
    void UpdateTitle();
    // Shows the start-up failure box once and asks the program to quit.
    void ReportInitFailure();
    // Closes every serial link and empties the device list.
    void Disconnect();

    // --- painting, enablement and input --------------------------------------------
    // Draws the whole window in its fixed order and presents it.
    void ComposeFrame();
    void SetPanelEnabled(bool enable);
    int32_t SelectorValue(int32_t selector) const;
    // Draws the panels of the bezel preview over the bezel picture; the look
    // writes down the same panels for the frame cache.
    void DrawBezelPreview();
    void AddBezelPreviewLook(SkinLook& look);
    BezelPreview::Panels BezelPanels();
    // Holds a control's report and posts kControlEvent, whose handling runs
    // the control's handler: reports run in order, after what caused them.
    void ReportLater(const SkinControlSet::Event& event);
    void SetPointer(HostCursor shape);
    // Busy: a device operation holds the gate's worker. The window then
    // ignores presses and releases and shades every frame.
    bool IsBusy() const { return gate_.Busy(); }

    // --- connection and the device list ------------------------------------------------
    // Discovery plus the first query; true when the panel is connected.
    bool Connect();
    // Makes list position n the selected box and reads its settings.
    void SelectDevice(uint32_t n);
    // Closes every link and hides the list entries (no reload, no frame).
    void CloseDeviceLinks();
    // Writes "FW/COM/BoxID" of the slot's entry into its device-list label.
    void UpdateDeviceLabel(int slot);
    // Error message `index` of the error table in a box owned by the window.
    void ShowDeviceError(size_t index);

    SplashWindow splash_;

    // Every label, picture and control, in MainGroup order, and the reports
    // of controls waiting for their turn.
    SkinControlSet controls_;
    std::deque<SkinControlSet::Event> reports_;

    BoxSession session_;
    // Connection, worker, pattern and ESC operation: what keeps the
    // operations apart and silences the hot keys.
    BusyGate gate_;
    uint32_t deviceSettingSync_ = 0;

    // The window's parts, made in the constructor's body once every member
    // above exists; each borrows what it is given for its life.
    std::unique_ptr<PanelView> panel_;
    std::unique_ptr<DeviceWorker> worker_;
    std::unique_ptr<TestPatterns> patterns_;

    std::wstring programFolderOverride_;
    bool initFailureReported_ = false;
};
