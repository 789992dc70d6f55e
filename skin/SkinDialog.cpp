#include "skin/SkinDialog.h"

#include <algorithm>

#include "skin/SkinImageCache.h"
#include "skin/SkinUtil.h"

namespace {

constexpr unsigned LowWord(uintptr_t v)
{
    return unsigned(v & 0xFFFFu);
}
constexpr unsigned HighWord(uintptr_t v)
{
    return unsigned((v >> 16) & 0xFFFFu);
}

// Context-help data of a dialog: the help id base of resources plus the
// dialog's template id.
constexpr uintptr_t kHelpIdResourceBase = 0x20000;

}  // namespace

SkinDialog::SkinDialog(UiHost& host, unsigned templateId, SkinBackgroundSource source)
    : m_surface(host.Drawing()),
      m_painter(host.Drawing(), host.Files()),
      m_host(host),
      m_templateId(source == SkinBackgroundSource::PngResource ? kResourceTemplateId : templateId),
      m_source(source)
{
    m_painter.Startup();
    if (m_source == SkinBackgroundSource::PngResource)
        m_background.resourceId = kResourceBackgroundId;
}

SkinDialog::~SkinDialog()
{
    for (SkinDialog* owned : m_ownedDialogs)
        owned->m_owner = nullptr;
    if (m_owner) {
        auto& list = m_owner->m_ownedDialogs;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    // The derived part is gone, so OnDestroy cannot run any more; a window
    // still open at this point just goes away.
    DestroyNativeWindow();
    m_surface.Destroy();
    m_background.valid = false;
    if (m_painter.IsStarted())
        m_painter.Shutdown();
}

// --- skin surface ----------------------------------------------------------

void SkinDialog::SetImageSize(const std::wstring& path, SkinRect& imageRect)
{
    if (!m_painter.IsStarted())
        return;
    if (m_source == SkinBackgroundSource::PngResource)
        GetSkinImageSize(m_host.Drawing(), m_host.Files(), kResourceBackgroundId, path, imageRect);
    else
        GetSkinImageSize(m_host.Drawing(), m_host.Files(), 0, path, imageRect);
}

bool SkinDialog::InitSkinSurface(int32_t width, int32_t height, std::wstring path)
{
    m_surface.Destroy();

    SkinRect image;
    SetImageSize(path, image);

    if (m_source == SkinBackgroundSource::PngResource) {
        m_background.resourceType = L"PNG";
        m_background.resourceId = kResourceBackgroundId;
    } else {
        m_background.backgroundPath = path;
    }

    // The surface holds the monitor's pixels, so the frame is drawn at the
    // screen's own resolution rather than stretched.
    const double scale = m_window ? m_window->Scale() : 1.0;
    // An explicit size counts only when both sides are given.
    if (width != 0 && height != 0) {
        m_surface.Create(0, 0, width, height, scale);
        m_background.windowRect = SkinRect{0, 0, width, height};
    } else if (image.right != 0 && image.bottom != 0) {
        m_surface.Create(0, 0, image.right, image.bottom, scale);
        m_background.windowRect = SkinRect{0, 0, image.right, image.bottom};
    } else {
        return false;
    }
    m_background.valid = true;
    return true;
}

void SkinDialog::DrawSkinBackground(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t alpha,
                                    std::wstring path)
{
    if (!m_background.valid)
        return;

    SkinRect image;
    if (m_source == SkinBackgroundSource::PngResource) {
        m_background.resourceId = kResourceBackgroundId;
        m_background.resourceType = L"PNG";
    } else {
        m_background.backgroundPath = path;
    }
    SetImageSize(path, image);
    const int32_t w = width != 0 ? width : image.right;
    const int32_t h = height != 0 ? height : image.bottom;

    // Every frame starts from transparent black, so a pixel that the
    // background does not cover stays see-through.
    if (m_source == SkinBackgroundSource::PngResource)
        m_painter.DrawImageResource(kResourceBackgroundId, L"PNG", m_surface, x, y, w, h, alpha,
                                    SkinImageDraw::Replace);
    else
        m_painter.DrawImageFile(path, m_surface, x, y, w, h, alpha, SkinImageDraw::Replace);
}

SkinFrameCache::Step SkinDialog::BackgroundStep(int32_t x, int32_t y, int32_t width, int32_t height,
                                                uint32_t alpha, const std::wstring& path)
{
    SkinFrameCache::Step step;
    step.look.Add(m_background.valid);
    step.look.Add(m_source);
    step.look.Add(x);
    step.look.Add(y);
    step.look.Add(width);
    step.look.Add(height);
    step.look.Add(alpha);
    step.look.Add(m_surface.Scale());
    // Embedded resources never change; a skin file counts as the image it
    // decodes to now, so a replaced file draws anew.
    if (m_source == SkinBackgroundSource::SkinFile) {
        step.look.AddText(path);
        if (m_painter.IsStarted())
            step.look.AddImage(
                DecodeSkinFileCached(m_host.Drawing(), m_host.Files(), path, m_surface.Scale()));
    }
    step.look.Add(m_painter.IsStarted());
    step.draw = [this, x, y, width, height, alpha, path](SkinSurface&) {
        DrawSkinBackground(x, y, width, height, alpha, path);
    };
    return step;
}

void SkinDialog::UpdateLayeredFrame()
{
    if (!m_window || !m_surface.IsCreated())
        return;
    // The window stays where it is and takes the background's size.
    const SkinRect screen = m_window->GetWindowRect();
    const SkinRect& size = m_background.windowRect;
    HostPixels pixels;
    pixels.data = m_surface.Data();
    pixels.width = m_surface.Width();
    pixels.height = m_surface.Height();
    pixels.stride = m_surface.Stride();
    // A frame the cache did not need to touch is the one the window shows.
    pixels.unchanged =
        m_presentedBuffer == m_surface.BufferId() && m_presentedRevision == m_surface.Revision();
    // A frame the cache drew over the one the window shows: the pixels it
    // changed.
    if (!pixels.unchanged)
        pixels.changed = m_frameCache.ChangedPixels(m_surface, m_presentedBuffer, m_presentedRevision);
    m_presentedBuffer = m_surface.BufferId();
    m_presentedRevision = m_surface.Revision();
    m_window->Present(pixels, screen.left, screen.top, size.right - size.left, size.bottom - size.top);
}

void SkinDialog::FillSurfaceGradient(uint32_t leftColour, uint32_t rightColour, const SkinRect& rect)
{
    m_painter.FillGradientRect(m_surface, leftColour, rightColour, rect.left, rect.top, rect.right,
                               rect.bottom);
}

// --- dialog machinery --------------------------------------------------------

HostWindowId SkinDialog::WindowId() const
{
    return m_window ? m_window->Id() : 0;
}

bool SkinDialog::Create(SkinDialog* parent)
{
    if (m_window)
        return false;
    m_window = m_host.CreateNativeWindow(*this, parent ? parent->WindowId() : 0);
    if (parent && parent != m_owner) {
        m_owner = parent;
        parent->m_ownedDialogs.push_back(this);
    }
    OnInitDialog();
    if (m_templateId == kResourceTemplateId && m_window)
        m_window->Show();
    return true;
}

int SkinDialog::DoModal()
{
    if (!Create(nullptr) && !m_window)
        return -1;
    ++m_modalDepth;
    const int result = m_host.RunModalLoop();
    --m_modalDepth;
    DestroyWindow();
    return result;
}

void SkinDialog::EndDialog(int result)
{
    if (m_modalDepth > 0)
        m_host.EndModalLoop(result);
    else
        ShowWindow(SW_HIDE);
}

void SkinDialog::DestroyWindow()
{
    if (!m_window)
        return;
    // Owned windows go first, as they do with their owner.
    const std::vector<SkinDialog*> owned = m_ownedDialogs;
    for (SkinDialog* dialog : owned)
        dialog->DestroyWindow();
    WindowProc(WM_DESTROY, 0, 0);
    DestroyNativeWindow();
}

void SkinDialog::DestroyNativeWindow()
{
    if (m_window)
        m_window->ReleaseCapture();
    m_window.reset();
    m_presentedBuffer = 0;
}

void SkinDialog::ShowWindow(int command)
{
    if (!m_window)
        return;
    if (command == SW_HIDE)
        m_window->Hide();
    else
        m_window->Show();
}

bool SkinDialog::IsWindowVisible() const
{
    return m_window && m_window->IsVisible();
}

void SkinDialog::SetWindowPos(int32_t x, int32_t y, bool show)
{
    if (!m_window)
        return;
    m_window->Move(x, y);
    if (show)
        m_window->Show();
}

SkinRect SkinDialog::GetWindowRect() const
{
    return m_window ? m_window->GetWindowRect() : SkinRect{};
}

SkinRect SkinDialog::GetClientRect() const
{
    const SkinRect r = GetWindowRect();
    return SkinRect{0, 0, r.right - r.left, r.bottom - r.top};
}

bool SkinDialog::PostMsg(unsigned message, WParam wParam, LParam lParam)
{
    return m_window && m_host.PostWindowMessage(m_window->Id(), message, wParam, lParam);
}

LResult SkinDialog::SendMsg(unsigned message, WParam wParam, LParam lParam)
{
    return m_window ? m_host.SendWindowMessage(m_window->Id(), message, wParam, lParam) : 0;
}

void SkinDialog::PostQuitMessage(int exitCode)
{
    m_host.PostQuit(exitCode);
}

int SkinDialog::ShowMessageBox(const std::wstring& text, const std::wstring& caption, unsigned type)
{
    return m_host.ShowMessageBox(WindowId(), text, caption, type);
}

void SkinDialog::SetCapture()
{
    if (m_window)
        m_window->SetCapture();
}

void SkinDialog::ReleaseCapture()
{
    if (m_window)
        m_window->ReleaseCapture();
}

// --- message handling ----------------------------------------------------------

void SkinDialog::DispatchQueuedMessage(unsigned message, WParam wParam, LParam lParam)
{
    if (PreTranslateMessage(message, wParam, lParam))
        return;
    if (message == WM_KEYDOWN) {
        // Dialog keys: Enter and Esc become the IDOK and IDCANCEL commands, F1
        // asks for context help.
        if (wParam == VK_RETURN) {
            WindowProc(WM_COMMAND, WParam(IDOK), 0);
            return;
        }
        if (wParam == VK_ESCAPE) {
            WindowProc(WM_COMMAND, WParam(IDCANCEL), 0);
            return;
        }
        if (wParam == VK_F1) {
            ContextHelp(kHelpIdResourceBase + m_templateId, HELP_CONTEXT);
            return;
        }
    }
    WindowProc(message, wParam, lParam);
}

void SkinDialog::OnScaleChanged()
{
    DrawSkinBackground(0, 0, 0, 0, 255, m_background.backgroundPath);
    UpdateLayeredFrame();
}

LResult SkinDialog::WindowProc(unsigned message, WParam wParam, LParam lParam)
{
    switch (message) {
        case WM_DPICHANGED:
            // Same size in units, new pixels: the surface follows the monitor.
            if (m_window && m_surface.IsCreated() && m_surface.Scale() != m_window->Scale()) {
                const SkinRect r = m_surface.Rect();
                m_surface.Destroy();
                m_surface.Create(r.left, r.top, r.right - r.left, r.bottom - r.top, m_window->Scale());
                OnScaleChanged();
            }
            return 0;
        case WM_DESTROY:
            OnDestroy();
            return 0;
        case WM_LBUTTONDOWN:
            OnLButtonDown(wParam, PointX(lParam), PointY(lParam));
            return 0;
        case WM_LBUTTONUP:
            OnLButtonUp(wParam, PointX(lParam), PointY(lParam));
            return 0;
        case WM_MOUSEMOVE:
            OnMouseMove(wParam, PointX(lParam), PointY(lParam));
            return 0;
        case WM_LBUTTONDBLCLK:
            OnLButtonDblClk(wParam, PointX(lParam), PointY(lParam));
            return 0;
        case WM_SETCURSOR:
            if (OnSetCursor(wParam, LowWord(uintptr_t(lParam)), HighWord(uintptr_t(lParam))))
                return 1;
            return DefaultWindowProc(message, wParam, lParam);
        case WM_COMMAND:
            if (LowWord(wParam) == unsigned(IDOK))
                OnOK();
            else if (LowWord(wParam) == unsigned(IDCANCEL))
                OnCancel();
            return 0;
        default:
            if (message >= WM_USER)
                return OnUserMessage(message, wParam, lParam);
            return DefaultWindowProc(message, wParam, lParam);
    }
}

bool SkinDialog::PreTranslateMessage(unsigned, WParam, LParam)
{
    return false;
}

void SkinDialog::OnLButtonDown(WParam, int32_t, int32_t) {}
void SkinDialog::OnLButtonUp(WParam, int32_t, int32_t) {}
void SkinDialog::OnMouseMove(WParam, int32_t, int32_t) {}

void SkinDialog::OnLButtonDblClk(WParam flags, int32_t x, int32_t y)
{
    SendMsg(WM_LBUTTONDOWN, flags, MakePointLParam(x, y));
}

bool SkinDialog::OnSetCursor(WParam, unsigned, unsigned)
{
    if (m_window)
        m_window->SetCursor(m_currentCursor);
    return true;
}

LResult SkinDialog::OnUserMessage(unsigned, WParam, LParam)
{
    return 0;
}

LResult SkinDialog::DefaultWindowProc(unsigned message, WParam wParam, LParam)
{
    if (message == WM_NCLBUTTONDOWN && wParam == HTCAPTION && m_window)
        m_window->BeginMoveDrag();
    return 0;
}

void SkinDialog::ContextHelp(uintptr_t data, unsigned command)
{
    if (command == HELP_CONTEXT)
        return;
    DefaultContextHelp(data, command);
}

void SkinDialog::DefaultContextHelp(uintptr_t, unsigned) {}
