// Start-up and tear-down of the main window: the skin-set checks, the order in
// which the window comes up, the failure report, and what it frees on close.
#include <cstdio>
#include <cwchar>

#include "SkinSetSize.h"
#include "ZentileVersion.h"
#include "device/SettingsRecord.h"
#include "mainwindow/ClearPending.h"
#include "mainwindow/MainControlRuns.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/TextTables.h"
#include "platform/FileSystem.h"
#include "skin/SkinPrefetch.h"
#include "skin/SkinUtil.h"
#include "skin/WaitPumpingMessages.h"

namespace {

const wchar_t* const kSkinSubfolders[] = {L"GUIFrameSplash", L"GUIFrameMain"};
constexpr const wchar_t* kBackgroundFile = L"GUIFrameMain/GUIFrameMainBK.qmg";
constexpr const wchar_t* kTitleFormat = L"Korvan Control Center - %ls";
constexpr size_t kTitleBufferChars = 127;

}  // namespace

MainWindow::MainWindow(UiHost& host, SerialPortProvider& ports, Clock& clock)
    : SkinDialog(host, kTemplateId), splash_(host), session_(ports, clock)
{
    panel_ = std::make_unique<PanelView>(
        controls_, session_,
        PanelView::Window{
            .compose = [this] { ComposeFrame(); },
            .rebuildBezel = [this](int slider, uint32_t limit) { RebuildBezelSlider(slider, limit); },
            .reportLater = [this](const SkinControlSet::Event& event) { ReportLater(event); },
        });
    worker_ = std::make_unique<DeviceWorker>(
        host, session_, gate_, *panel_,
        DeviceWorker::Window{
            .compose = [this] { ComposeFrame(); },
            .freeButton = [this](uint32_t button) { ClearPending(MainRuns::Buttons(controls_), button); },
            .patternShown =
                [this] {
                    const std::span<SkinSwitch> switches = MainRuns::Switches(controls_);
                    return switches[MainCtrl::kSwPattern].IsSelected() ||
                           switches[MainCtrl::kSwRgbw].IsSelected();
                },
            .applyToEveryBox = [this] { return deviceSettingSync_ != 0; },
            .relabelDevices =
                [this] {
                    for (int i = 0; i < session_.Count() && i < MainCtrl::kDeviceSlots; ++i)
                        UpdateDeviceLabel(i);
                },
            .showError = [this](size_t error) { ShowDeviceError(error); },
        });
    patterns_ = std::make_unique<TestPatterns>(
        session_, gate_, controls_, *panel_, [this] { return HasWindow(); },
        [this](unsigned message, WParam wParam, LParam lParam) { PostMsg(message, wParam, lParam); },
        TestPatterns::Window{
            .compose = [this] { ComposeFrame(); },
            .setPanelEnabled = [this](bool enable) { SetPanelEnabled(enable); },
            .showError = [this](size_t error) { ShowDeviceError(error); },
        });
    session_.SetCommit(
        [this](SessionChange change, const SessionResult& result, const std::function<void()>& apply) {
            worker_->Commit(change, result, apply);
        });
    DeclareControls();
}

MainWindow::~MainWindow() = default;

std::wstring MainWindow::ProgramFolder() const
{
    return programFolderOverride_.empty() ? GetProgramFolder(Host().Files()) : programFolderOverride_;
}

bool MainWindow::OnInitDialog()
{
    SkinDialog::OnInitDialog();
    initFailureReported_ = false;
    if (InitMainWindow()) {
        // Without a key source (no X server extension for global keys) the
        // program runs without hot keys.
        if (!patterns_->Hook().Installed())
            patterns_->Hook().Install();
    } else if (!initFailureReported_) {
        ReportInitFailure();
    }
    return true;
}

void MainWindow::ReportInitFailure()
{
    initFailureReported_ = true;
    ShowMessageBox(std::wstring(TextTables::ErrorMessage(ErrorText::kInitFail)),
                   std::wstring(TextTables::kErrorCaption), MB_OK | MB_ICONERROR);
    PostQuitMessage(0);
}

bool MainWindow::InitMainWindow()
{
    if (!splash_.HasWindow())
        splash_.Create(this);
    splash_.ShowWindow(SW_SHOW);

    // Keeps the splash painted and the loop responsive while it stands, and
    // meanwhile decodes the skin set and loads the fonts, so that the window
    // is up one frame after the wait.
    SkinPrefetch prefetch(
        Host().Drawing(), Host().Files(), ProgramFolder() + L"/GUISkin/", {L"GUIFrameMain"},
        {{L"Arial", 12, false, false}, {L"Arial", 12, false, true}, {L"Arial", 14, true, false}});
    WaitPumpingMessages(Host(), [&prefetch] { return prefetch.Step(); });

    if (!CheckSkinFileCount() || !CheckSkinFileSize()) {
        ReportInitFailure();
        return false;
    }

    skinRootPath_ = ProgramFolder() + L"/GUISkin/";
    if (!CreateControls())
        return false;

    workPath_ = skinRootPath_ + kBackgroundFile;
    if (!PathExists(Host().Files(), workPath_))
        return false;
    if (!InitSkinSurface(0, 0, workPath_))
        return false;

    UpdateTitle();
    panel_->BuildResolutionLists();
    panel_->Show(SettingsEffect{.relabel = true, .newHLimit = true, .newVLimit = true});
    SetPanelEnabled(false);
    SendMsg(MainMsg::kFirstShow, 0, 0);
    splash_.ShowWindow(SW_HIDE);
    return true;
}

bool MainWindow::CheckSkinFileCount() const
{
    const std::wstring skinFolder = ProgramFolder() + L"/GUISkin/";
    size_t count = 0;
    for (const wchar_t* sub : kSkinSubfolders) {
        std::vector<std::wstring> folders;
        std::vector<std::wstring> files;
        ListFolderEntries(Host().Files(), skinFolder + sub, L"*.*", folders, files);
        count += files.size();
    }
    return count == static_cast<size_t>(kExpectedSkinFileCount);
}

bool MainWindow::CheckSkinFileSize() const
{
    const std::wstring skinFolder = ProgramFolder() + L"/GUISkin/";
    unsigned long long total = 0;
    for (const wchar_t* sub : kSkinSubfolders) {
        const std::wstring folder = skinFolder + sub;
        std::vector<std::wstring> folders;
        std::vector<std::wstring> files;
        ListFolderEntries(Host().Files(), folder, L"*.*", folders, files);
        for (const std::wstring& name : files)
            total += Host().Files().FileByteSize(folder + L"/" + name);
    }
    return total == kExpectedSkinSetSize;
}

void MainWindow::UpdateTitle()
{
    wchar_t title[kTitleBufferChars] = {};
    std::swprintf(title, kTitleBufferChars, kTitleFormat, kZentileDisplayVersionW);
    MainRuns::FixedLabels(controls_)[MainCtrl::kTitleLabel].text = title;
    // The task bar and window switcher name the window as its title label does.
    if (Window())
        Window()->SetTitle(title);
}

void MainWindow::OnDestroy()
{
    SkinDialog::OnDestroy();
    patterns_->Hook().Rearm();
    patterns_->Hook().Uninstall();
    Disconnect();
    controls_.ReleaseImages();
}

void MainWindow::Disconnect()
{
    // A running worker talks over these links: let it end first. On the way
    // out of the window it stops after its current request.
    worker_->Wait(true);
    CloseDeviceLinks();
    // The panel shows the working record again, which itself stays as it was.
    panel_->Load();
    ComposeFrame();
}
