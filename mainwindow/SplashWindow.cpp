#include "mainwindow/SplashWindow.h"

#include "skin/SkinUtil.h"

namespace {

constexpr const wchar_t* kFontFamily = L"Arial";
constexpr int32_t kFontSize = 12;
constexpr uint32_t kTextColour = 0xFFFFFF;  // white, 0x00BBGGRR
constexpr int32_t kTextAlpha = 255;
constexpr int32_t kAlignFar = 2;

}  // namespace

SplashWindow::SplashWindow(UiHost& host) : SkinDialog(host, kTemplateId, SkinBackgroundSource::SkinFile) {}

SplashWindow::~SplashWindow() = default;

bool SplashWindow::OnInitDialog()
{
    SkinDialog::OnInitDialog();
    skinRootPath_ = GetProgramFolder(Host().Files()) + L"/GUISkin/";
    // Without a readable picture there is no surface: the drawing below then
    // does nothing and the start-up goes on with an empty splash.
    InitSkinSurface(0, 0, skinRootPath_ + kImageFile);
    DrawSplash();
    PostMsg(kPlaceMessage, 0, 0);
    return true;
}

void SplashWindow::DrawSplash()
{
    workPath_ = skinRootPath_ + kImageFile;
    DrawSkinBackground(0, 0, 0, 0, 255, workPath_);
    // Without a surface the painter draws nothing, like the background.
    Painter().DrawSkinText(Surface(), kVersionText, false, kFontSize, kTextColour, kTextAlpha, 0, kAlignFar,
                           kFontFamily, kVersionRect.left, kVersionRect.top, kVersionRect.right,
                           kVersionRect.bottom);
    UpdateLayeredFrame();
}

void SplashWindow::PlaceAndDraw()
{
    const SkinRect client = GetClientRect();
    SetWindowPos(CentredLeft(client.AbsWidth()), CentredTop(client.AbsHeight()), true);
    DrawSplash();
}

void SplashWindow::OnLButtonDown(WParam, int32_t x, int32_t y)
{
    // The whole picture acts as a caption: the host moves the window with the
    // pointer until the button goes up.
    PostMsg(WM_NCLBUTTONDOWN, HTCAPTION, MakePointLParam(x, y));
}

LResult SplashWindow::OnUserMessage(unsigned message, WParam wParam, LParam lParam)
{
    if (message == kPlaceMessage) {
        PlaceAndDraw();
        return 0;
    }
    return SkinDialog::OnUserMessage(message, wParam, lParam);
}
