// Start-up and tear-down of the main window: the skin-set checks, the order in
// which the window comes up, the failure report, and what it frees on close.
#include <cstdio>
#include <cwchar>

#include "SkinSetSize.h"
#include "ZentileVersion.h"
#include "device/SettingsRecord.h"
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
    : SkinDialog(host, kTemplateId),
      m_splash(host),
      m_session(ports, clock),
      m_keyboardHook(
          m_gate, [this] { return HasWindow(); },
          [this](unsigned message, WParam wParam, LParam lParam) { PostMsg(message, wParam, lParam); })
{
    m_session.SetCommit(
        [this](SessionChange change, const SessionResult& result, const std::function<void()>& apply) {
            CommitSessionChange(change, result, apply);
        });
    DeclareControls();
}

MainWindow::~MainWindow() = default;

std::wstring MainWindow::ProgramFolder() const
{
    return m_programFolderOverride.empty() ? GetProgramFolder(Host().Files()) : m_programFolderOverride;
}

bool MainWindow::OnInitDialog()
{
    SkinDialog::OnInitDialog();
    m_initFailureReported = false;
    if (InitMainWindow()) {
        if (!m_keyboardHook.Installed())
            InstallKeyboardHook();
    } else if (!m_initFailureReported) {
        ReportInitFailure();
    }
    return true;
}

void MainWindow::ReportInitFailure()
{
    m_initFailureReported = true;
    ShowMessageBox(std::wstring(TextTables::ErrorMessage(ErrorText::kInitFail)),
                   std::wstring(TextTables::kErrorCaption), MB_OK | MB_ICONERROR);
    PostQuitMessage(0);
}

bool MainWindow::InitMainWindow()
{
    if (!m_splash.HasWindow())
        m_splash.Create(this);
    m_splash.ShowWindow(SW_SHOW);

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

    m_skinRootPath = ProgramFolder() + L"/GUISkin/";
    if (!CreateControls())
        return false;

    m_workPath = m_skinRootPath + kBackgroundFile;
    if (!PathExists(Host().Files(), m_workPath))
        return false;
    if (!InitSkinSurface(0, 0, m_workPath))
        return false;

    UpdateTitle();
    BuildResolutionLists();
    ShowPanel(SettingsEffect{.relabel = true, .newHLimit = true, .newVLimit = true});
    SetPanelEnabled(false);
    SendMsg(MainMsg::kFirstShow, 0, 0);
    m_splash.ShowWindow(SW_HIDE);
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
    FixedLabels()[MainCtrl::kTitleLabel].text = title;
    // The task bar and window switcher name the window as its title label does.
    if (Window())
        Window()->SetTitle(title);
}

void MainWindow::OnDestroy()
{
    SkinDialog::OnDestroy();
    RemoveKeyboardHook();
    m_keyboardHook.Uninstall();
    Disconnect();
    ReleaseControlImages();
}

void MainWindow::Disconnect()
{
    // A running worker talks over these links: let it end first. On the way
    // out of the window it stops after its current request.
    WaitForWorker(true);
    CloseDeviceLinks();
    // The panel shows the working record again, which itself stays as it was.
    LoadPanel();
    ComposeFrame();
}

void MainWindow::ReleaseControlImages()
{
    m_controls.ReleaseImages();
}

// Without a key source (no X server extension for global keys) the program
// runs without hot keys.
void MainWindow::InstallKeyboardHook()
{
    m_keyboardHook.Install();
}

// The subscription is kept: the hook checks the connected flag on every event,
// so it is silent until the next connection and answers again after it, and a
// disconnect never leaves the keys dead. Forgetting the latched key here means
// a key still down at the disconnect (or released while a worker or pattern
// silenced the hook) cannot leave the hook disarmed after the next connection.
// The subscription itself ends when the window is destroyed.
void MainWindow::RemoveKeyboardHook()
{
    m_keyboardHook.Rearm();
}
