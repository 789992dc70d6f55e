#include "installer/InstallerWindow.h"

#include <span>

#include "platform/LauncherSystem.h"
#include "skin/EmbeddedResources.h"

namespace {

constexpr const wchar_t* kTitleFamily = L"Arial";
constexpr uint32_t kTitleSize = 12;
constexpr uint32_t kTitleColour = 0xFFFFFF;  // white, 0x00BBGGRR
constexpr uint8_t kTitleAlpha = 220;
// A path this long is never found, as with the path test of the skin folder.
constexpr size_t kMaxPathLength = 260;

std::wstring FormatTitle(const wchar_t* version)
{
    return std::wstring(L"KorvanInstaller - ") + version;
}

// The title, then the three buttons: drawn, pressed and released in this order.
constexpr SkinGroupLayout kLayout[] = {
    {SkinGroupKind::Labels, 1, {}, true, 0},
    {SkinGroupKind::Buttons, InstallerWindow::kButtonCount, {}, false, 0},
};

}  // namespace

InstallerWindow::InstallerWindow(UiHost& host, LauncherSystem& system)
    : SkinDialog(host, kResourceTemplateId, SkinBackgroundSource::PngResource), m_system(system)
{
    m_controls.Declare(kLayout);
    if (const EmbeddedResource* icon = FindEmbeddedResource(kIconResource, L"PNG")) {
        m_iconData = icon->data;
        m_iconSize = icon->size;
    }
}

InstallerWindow::~InstallerWindow() = default;

bool InstallerWindow::OnInitDialog()
{
    SkinDialog::OnInitDialog();
    if (Window() && m_iconData)
        Window()->SetIcon(m_iconData, m_iconSize);
    if (!InitLauncher()) {
        ShowMessageBox(kInitFailText, kErrorCaption, MB_OK | MB_ICONERROR);
        PostQuitMessage(0);
        // Nothing of the failed window stays on the desktop behind the message.
        DestroyWindow();
    }
    return true;
}

bool InstallerWindow::InitLauncher()
{
    SkinLabel& title = m_controls.Labels(kTitleGroup)[0];
    title = SkinLabel{};
    title.rect = kTitleRect;
    title.family = kTitleFamily;
    title.size = kTitleSize;
    title.bold = false;
    title.italic = true;
    title.alignment = 0;
    title.colour = kTitleColour;
    title.angle = 0;
    title.alpha = kTitleAlpha;
    title.visible = true;
    title.greyed = false;

    struct ButtonLayout {
        uint32_t resourceId;
        SkinRect rect;
        unsigned message;
    };
    static constexpr ButtonLayout kLayouts[kButtonCount] = {
        {kCloseResource, kCloseRect, kCloseMessage},
        {kControlCenterResource, kControlCenterRect, kControlCenterMessage},
        {kDriverResource, kDriverRect, kDriverMessage},
    };
    for (size_t i = 0; i < kButtonCount; ++i) {
        SkinButton& button = m_controls.Buttons(kButtonGroup)[i];
        button = SkinButton{};
        button.resourceId = kLayouts[i].resourceId;
        button.rect = kLayouts[i].rect;
        button.visible = true;
        button.pending = false;
        button.message = kLayouts[i].message;
        button.SetState(ButtonState::Normal);
    }
    // Every image is tried, so that the window can release whatever did load;
    // the start-up fails if any one is missing or empty.
    bool loaded = m_controls.LoadImages(Host().Drawing(), nullptr);
    for (const SkinButton& button : m_controls.Buttons(kButtonGroup))
        loaded = loaded && button.image && button.image->Width() != 0;
    if (!loaded)
        return false;

    // The background is always PNG resource 129; the window takes its size.
    if (!InitSkinSurface(0, 0, std::wstring()))
        return false;
    title.text = FormatTitle(kVersionText);
    SendMsg(kPlaceMessage, 0, 0);
    return true;
}

void InstallerWindow::Redraw()
{
    DrawSkinBackground(0, 0, 0, 0, 255, std::wstring());
    m_controls.Draw(Surface());
    UpdateLayeredFrame();
}

void InstallerWindow::PlaceWindow()
{
    Redraw();
    const SkinRect client = GetClientRect();
    // Centred on the fixed area, not on the real screen; the halves round
    // toward zero.
    SetWindowPos((kAreaWidth - client.AbsWidth()) / 2, (kAreaHeight - client.AbsHeight()) / 2, true);
}

void InstallerWindow::OnDestroy()
{
    SkinDialog::OnDestroy();
    m_controls.ReleaseImages();
}

void InstallerWindow::OnLButtonDown(WParam, int32_t x, int32_t y)
{
    if (x <= kDragStripRight && y <= kDragStripBottom) {
        // The top strip acts as a caption: the host moves the window with the
        // pointer until the button goes up.
        PostMsg(WM_NCLBUTTONDOWN, HTCAPTION, MakePointLParam(x, y));
        return;
    }
    SetCapture();
    m_controls.Press(x, y, nullptr);  // a button posts on its release
    Redraw();
}

void InstallerWindow::OnLButtonUp(WParam, int32_t x, int32_t y)
{
    ReleaseCapture();
    m_controls.Release(x, y, [this](const SkinControlSet::Event& e) { PostMsg(e.message, e.index, 0); });
    Redraw();
}

void InstallerWindow::OnMouseMove(WParam, int32_t x, int32_t y)
{
    m_currentCursor = m_controls.IsOverPressable(x, y) ? HostCursor::Hand : HostCursor::Arrow;
    SendMsg(WM_SETCURSOR, WindowId(), LParam(HTCLIENT | (WM_MOUSEMOVE << 16)));
}

void InstallerWindow::ClearPending(WParam index)
{
    const std::span<SkinButton> buttons = m_controls.Buttons(kButtonGroup);
    if (index < buttons.size())
        buttons[index].pending = false;
}

std::wstring InstallerWindow::DriverInstallerPath()
{
    return m_system.ProgramFolder() + L"/" + (m_system.IsOperatingSystem64Bit() ? kDriverX64 : kDriverX86);
}

void InstallerWindow::OpenInstallFile(const std::wstring& path)
{
    if (path.size() < kMaxPathLength && m_system.FileExists(path)) {
        // Whether the program actually starts is not reported: it is the
        // installer's business from here on.
        m_system.StartProgram(path);
    } else {
        ShowMessageBox(kMissingFileText, kErrorCaption, MB_OK | MB_ICONERROR);
    }
}

void InstallerWindow::ShowAbout()
{
    ShowMessageBox(kAboutText, kAboutCaption, MB_OK | MB_ICONINFORMATION);
}

LResult InstallerWindow::OnUserMessage(unsigned message, WParam wParam, LParam lParam)
{
    switch (message) {
        case kPlaceMessage:
            PlaceWindow();
            return 0;
        case kCloseMessage:
            PostQuitMessage(0);
            ClearPending(wParam);
            return 0;
        case kControlCenterMessage:
            OpenInstallFile(m_system.ProgramFolder() + L"/" + kSetupProgram);
            ClearPending(wParam);
            return 0;
        case kDriverMessage:
            OpenInstallFile(DriverInstallerPath());
            ClearPending(wParam);
            return 0;
        default:
            return SkinDialog::OnUserMessage(message, wParam, lParam);
    }
}

LResult InstallerWindow::WindowProc(unsigned message, WParam wParam, LParam lParam)
{
    if (message == WM_SYSCOMMAND) {
        if ((wParam & 0xFFF0) == kAboutCommand) {
            ShowAbout();
            return 0;
        }
        return DefaultWindowProc(message, wParam, lParam);
    }
    if (message == WM_CONTEXTMENU) {
        // The window has no caption to open a window menu from, so a right
        // click shows its one item.
        const int chosen = Host().ShowPopupMenu(WindowId(), {kAboutMenuItem}, PointX(lParam), PointY(lParam));
        if (chosen == 0)
            SendMsg(WM_SYSCOMMAND, kAboutCommand, 0);
        return 0;
    }
    return SkinDialog::WindowProc(message, wParam, lParam);
}
