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
    : SkinDialog(host, kResourceTemplateId, SkinBackgroundSource::PngResource), system_(system)
{
    controls_.Declare(kLayout);
    if (const EmbeddedResource* icon = FindEmbeddedResource(kIconResource, L"PNG")) {
        iconData_ = icon->data;
        iconSize_ = icon->size;
    }
}

InstallerWindow::~InstallerWindow() = default;

bool InstallerWindow::OnInitDialog()
{
    SkinDialog::OnInitDialog();
    if (Window() && iconData_)
        Window()->SetIcon(iconData_, iconSize_);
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
    SkinLabel& title = controls_.Labels(kTitleGroup)[0];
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
        SkinButton& button = controls_.Buttons(kButtonGroup)[i];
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
    bool loaded = controls_.LoadImages(Host().Drawing(), nullptr);
    for (const SkinButton& button : controls_.Buttons(kButtonGroup))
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
    controls_.Draw(Surface());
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
    controls_.ReleaseImages();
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
    controls_.Press(x, y, nullptr);  // a button posts on its release
    Redraw();
}

void InstallerWindow::OnLButtonUp(WParam, int32_t x, int32_t y)
{
    ReleaseCapture();
    controls_.Release(x, y, [this](const SkinControlSet::Event& e) { PostMsg(e.message, e.index, 0); });
    Redraw();
}

void InstallerWindow::OnMouseMove(WParam, int32_t x, int32_t y)
{
    currentCursor_ = controls_.IsOverPressable(x, y) ? HostCursor::Hand : HostCursor::Arrow;
    SendMsg(WM_SETCURSOR, WindowId(), LParam(HTCLIENT | (WM_MOUSEMOVE << 16)));
}

void InstallerWindow::ClearPending(WParam index)
{
    const std::span<SkinButton> buttons = controls_.Buttons(kButtonGroup);
    if (index < buttons.size())
        buttons[index].pending = false;
}

std::wstring InstallerWindow::DriverInstallerPath()
{
    return system_.ProgramFolder() + L"/" + (system_.IsOperatingSystem64Bit() ? kDriverX64 : kDriverX86);
}

void InstallerWindow::OpenInstallFile(const std::wstring& path)
{
    if (path.size() < kMaxPathLength && system_.FileExists(path)) {
        // Whether the program actually starts is not reported: it is the
        // installer's business from here on.
        system_.StartProgram(path);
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
            OpenInstallFile(system_.ProgramFolder() + L"/" + kSetupProgram);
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
