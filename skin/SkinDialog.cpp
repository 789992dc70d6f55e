/*
 * Implements the skinned dialog base. Each dialog owns an off-screen surface, paints its
 * background onto it and hands the pixels to a native window made through the UiHost. The
 * constructor starts the painter. InitSkinSurface must succeed before DrawSkinBackground draws
 * anything, and each frame's draws land on the surface before UpdateLayeredFrame presents it.
 * Owner links between dialogs are kept on both sides, so destroying either one unhooks the other.
 * Queued messages pass through DispatchQueuedMessage, which turns dialog keys into commands, and
 * WindowProc routes the rest to virtual handlers that a derived window overrides.
 */
#include "skin/SkinDialog.h"

#include <algorithm>

#include "skin/SkinImageCache.h"
#include "skin/SkinUtil.h"

namespace {

// Bits 0–15 of a packed parameter: the hit-test code of a WM_SETCURSOR lParam, or the command id
// of a WM_COMMAND wParam.
constexpr unsigned LowWord(uintptr_t v)
{
    return unsigned(v & 0xFFFFu);
}
// Bits 16–31, the mouse message of a WM_SETCURSOR lParam; the mask drops any higher bits of a
// 64-bit parameter.
constexpr unsigned HighWord(uintptr_t v)
{
    return unsigned((v >> 16) & 0xFFFFu);
}

// Context-help data of a dialog: the help id base of resources plus the
// dialog's template id.
constexpr uintptr_t kHelpIdResourceBase = 0x20000;

}  // namespace

// A PNG-resource background fixes the template id here: built with templateId 200 and PngResource,
// the dialog still reports 102.
SkinDialog::SkinDialog(UiHost& host, unsigned templateId, SkinBackgroundSource source)
    : surface_(host.Drawing()),
      painter_(host.Drawing(), host.Files()),
      host_(host),
      templateId_(source == SkinBackgroundSource::PngResource ? kResourceTemplateId : templateId),
      source_(source)
{
    // SetImageSize and BackgroundStep check IsStarted and skip their image work when the painter
    // is not running.
    painter_.Startup();
    // A resource background knows its id from construction, before InitSkinSurface fills in the
    // rest of the record.
    if (source_ == SkinBackgroundSource::PngResource)
        background_.resourceId = kResourceBackgroundId;
}

SkinDialog::~SkinDialog()
{
    // Dialogs this one owns lose their owner pointer, so their own destructors do not reach back
    // into this object.
    for (SkinDialog* owned : ownedDialogs_)
        owned->owner_ = nullptr;
    // Unlinks this dialog from its owner's list, so the owner's DestroyWindow and destructor never
    // visit it again.
    if (owner_) {
        auto& list = owner_->ownedDialogs_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    // The derived part is gone, so OnDestroy cannot run any more; a window
    // still open at this point just goes away.
    DestroyNativeWindow();
    surface_.Destroy();
    background_.valid = false;
    // The painter is shut down only when the constructor's Startup left it running.
    if (painter_.IsStarted())
        painter_.Shutdown();
}

// --- skin surface ----------------------------------------------------------

void SkinDialog::SetImageSize(const std::wstring& path, SkinRect& imageRect)
{
    // Without a started painter, imageRect is left as the caller passed it.
    if (!painter_.IsStarted())
        return;
    // A resource background passes its id so the size comes from the embedded PNG; id 0 measures
    // the file at path instead.
    if (source_ == SkinBackgroundSource::PngResource)
        GetSkinImageSize(host_.Drawing(), host_.Files(), kResourceBackgroundId, path, imageRect);
    else
        GetSkinImageSize(host_.Drawing(), host_.Files(), 0, path, imageRect);
}

bool SkinDialog::InitSkinSurface(int32_t width, int32_t height, std::wstring path)
{
    // Any earlier surface is dropped first, so a call that fails leaves the dialog with no
    // surface.
    surface_.Destroy();

    SkinRect image;
    // The image is measured even when a size is given, because it decides the size whenever width
    // or height is 0.
    SetImageSize(path, image);

    if (source_ == SkinBackgroundSource::PngResource) {
        background_.resourceType = L"PNG";
        background_.resourceId = kResourceBackgroundId;
    } else {
        background_.backgroundPath = path;
    }

    // The surface holds the monitor's pixels, so the frame is drawn at the
    // screen's own resolution rather than stretched.
    const double scale = window_ ? window_->Scale() : 1.0;
    // An explicit size counts only when both sides are given.
    if (width != 0 && height != 0) {
        // Both the surface and the window rect start at the origin; UpdateLayeredFrame keeps the
        // window's screen position separately.
        surface_.Create(0, 0, width, height, scale);
        background_.windowRect = SkinRect{0, 0, width, height};
    } else if (image.right != 0 && image.bottom != 0) {
        // Example: width 400 with height 0 ignores the 400, so a 320 x 240 image gives a 320 x 240
        // surface.
        surface_.Create(0, 0, image.right, image.bottom, scale);
        background_.windowRect = SkinRect{0, 0, image.right, image.bottom};
    } else {
        // No surface is made and valid is not set here, so on a dialog never initialised
        // DrawSkinBackground keeps doing nothing.
        return false;
    }
    background_.valid = true;
    return true;
}

void SkinDialog::DrawSkinBackground(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t alpha,
                                    std::wstring path)
{
    // Without a successful InitSkinSurface there is nothing to draw on.
    if (!background_.valid)
        return;

    SkinRect image;
    // The record is refreshed each frame, so backgroundPath names the file last drawn;
    // OnScaleChanged reuses it.
    if (source_ == SkinBackgroundSource::PngResource) {
        background_.resourceId = kResourceBackgroundId;
        background_.resourceType = L"PNG";
    } else {
        background_.backgroundPath = path;
    }
    SetImageSize(path, image);
    // For a 300 x 200 image, width 0 with height 150 draws at 300 x 150.
    const int32_t w = width != 0 ? width : image.right;
    const int32_t h = height != 0 ? height : image.bottom;

    // Every frame starts from transparent black, so a pixel that the
    // background does not cover stays see-through.
    if (source_ == SkinBackgroundSource::PngResource)
        painter_.DrawImageResource(kResourceBackgroundId, L"PNG", surface_, x, y, w, h, alpha,
                                   SkinImageDraw::Replace);
    else
        painter_.DrawImageFile(path, surface_, x, y, w, h, alpha, SkinImageDraw::Replace);
}

// The step's look records every input that affects the background's pixels, so the cache can tell
// whether the frame must be redrawn; its draw repeats DrawSkinBackground with the same arguments.
SkinFrameCache::Step SkinDialog::BackgroundStep(int32_t x, int32_t y, int32_t width, int32_t height,
                                                uint32_t alpha, const std::wstring& path)
{
    SkinFrameCache::Step step;
    // Validity is part of the look because an invalid background draws nothing.
    step.look.Add(background_.valid);
    step.look.Add(source_);
    step.look.Add(x);
    step.look.Add(y);
    step.look.Add(width);
    step.look.Add(height);
    step.look.Add(alpha);
    // The scale is part of the look because the same sizes give different pixels at another
    // monitor scale.
    step.look.Add(surface_.Scale());
    // Embedded resources never change; a skin file counts as the image it
    // decodes to now, so a replaced file draws anew.
    if (source_ == SkinBackgroundSource::SkinFile) {
        step.look.AddText(path);
        if (painter_.IsStarted())
            step.look.AddImage(DecodeSkinFileCached(host_.Drawing(), host_.Files(), path, surface_.Scale()));
    }
    step.look.Add(painter_.IsStarted());
    // The lambda captures this and a copy of path, so the step must not outlive the dialog.
    step.draw = [this, x, y, width, height, alpha, path](SkinSurface&) {
        DrawSkinBackground(x, y, width, height, alpha, path);
    };
    return step;
}

void SkinDialog::UpdateLayeredFrame()
{
    // Nothing is presented without both a window and a surface.
    if (!window_ || !surface_.IsCreated())
        return;
    // The window stays where it is and takes the background's size.
    const SkinRect screen = window_->GetWindowRect();
    const SkinRect& size = background_.windowRect;
    HostPixels pixels;
    pixels.data = surface_.Data();
    pixels.width = surface_.Width();
    pixels.height = surface_.Height();
    pixels.stride = surface_.Stride();
    // A frame the cache did not need to touch is the one the window shows.
    pixels.unchanged = presentedBuffer_ == surface_.BufferId() && presentedRevision_ == surface_.Revision();
    // A frame the cache drew over the one the window shows: the pixels it
    // changed.
    if (!pixels.unchanged)
        pixels.changed = frameCache_.ChangedPixels(surface_, presentedBuffer_, presentedRevision_);
    // The buffer and revision are recorded after the comparison, so the next call reports the
    // frame unchanged if no draw touched the surface in between.
    presentedBuffer_ = surface_.BufferId();
    presentedRevision_ = surface_.Revision();
    // The size comes from background_.windowRect, the size given to InitSkinSurface, while the
    // pixel data carries the surface's own dimensions.
    window_->Present(pixels, screen.left, screen.top, size.right - size.left, size.bottom - size.top);
}

void SkinDialog::FillSurfaceGradient(uint32_t leftColour, uint32_t rightColour, const SkinRect& rect)
{
    painter_.FillGradientRect(surface_, leftColour, rightColour, rect.left, rect.top, rect.right,
                              rect.bottom);
}

// --- dialog machinery --------------------------------------------------------

HostWindowId SkinDialog::WindowId() const
{
    // Gives 0 when there is no window; Create passes the same 0 to make an unowned window.
    return window_ ? window_->Id() : 0;
}

bool SkinDialog::Create(SkinDialog* parent)
{
    // A second Create on a live window does nothing and returns false.
    if (window_)
        return false;
    window_ = host_.CreateNativeWindow(*this, parent ? parent->WindowId() : 0);
    // Ownership is recorded on both sides only once; creating again under the same parent adds no
    // duplicate entry.
    if (parent && parent != owner_) {
        owner_ = parent;
        parent->ownedDialogs_.push_back(this);
    }
    // OnInitDialog runs even if the host returned no window, so a derived window has to check
    // HasWindow before using it.
    OnInitDialog();
    // Only template 102 windows show themselves; the others stay hidden until ShowWindow, or
    // SetWindowPos with show set.
    if (templateId_ == kResourceTemplateId && window_)
        window_->Show();
    return true;
}

int SkinDialog::DoModal()
{
    // A refusal from Create because a window already exists is not a failure: that window is run
    // modally as it is.
    if (!Create(nullptr) && !window_)
        return -1;
    // While modalDepth_ is above 0, EndDialog ends the host's loop instead of hiding the window.
    ++modalDepth_;
    const int result = host_.RunModalLoop();
    --modalDepth_;
    // The window is destroyed only after the loop returns, so OnDestroy runs once the result is
    // known.
    DestroyWindow();
    return result;
}

void SkinDialog::EndDialog(int result)
{
    if (modalDepth_ > 0)
        host_.EndModalLoop(result);
    else
        ShowWindow(SW_HIDE);
}

void SkinDialog::DestroyWindow()
{
    if (!window_)
        return;
    // Owned windows go first, as they do with their owner.
    const std::vector<SkinDialog*> owned = ownedDialogs_;
    for (SkinDialog* dialog : owned)
        dialog->DestroyWindow();
    // WM_DESTROY goes through WindowProc directly, so OnDestroy and any derived WindowProc run
    // while window_ is still set.
    WindowProc(WM_DESTROY, 0, 0);
    DestroyNativeWindow();
}

void SkinDialog::DestroyNativeWindow()
{
    // Capture is released before the window goes, so the pointer is not left captured by a window
    // that no longer exists.
    if (window_)
        window_->ReleaseCapture();
    window_.reset();
    // Forgetting the presented buffer keeps a later window's first frame from being matched
    // against this window's last one.
    presentedBuffer_ = 0;
}

void SkinDialog::ShowWindow(int command)
{
    if (!window_)
        return;
    // Any command other than SW_HIDE shows the window.
    if (command == SW_HIDE)
        window_->Hide();
    else
        window_->Show();
}

bool SkinDialog::IsWindowVisible() const
{
    return window_ && window_->IsVisible();
}

void SkinDialog::SetWindowPos(int32_t x, int32_t y, bool show)
{
    if (!window_)
        return;
    window_->Move(x, y);
    if (show)
        window_->Show();
}

SkinRect SkinDialog::GetWindowRect() const
{
    return window_ ? window_->GetWindowRect() : SkinRect{};
}

SkinRect SkinDialog::GetClientRect() const
{
    const SkinRect r = GetWindowRect();
    // The window rect moved to the origin: a window at (100, 50, 400, 250) gives (0, 0, 300, 200).
    return SkinRect{0, 0, r.right - r.left, r.bottom - r.top};
}

bool SkinDialog::PostMsg(unsigned message, WParam wParam, LParam lParam)
{
    return window_ && host_.PostWindowMessage(window_->Id(), message, wParam, lParam);
}

LResult SkinDialog::SendMsg(unsigned message, WParam wParam, LParam lParam)
{
    // Gives 0 without a window, the same result as an unhandled message.
    return window_ ? host_.SendWindowMessage(window_->Id(), message, wParam, lParam) : 0;
}

void SkinDialog::PostQuitMessage(int exitCode)
{
    host_.PostQuit(exitCode);
}

int SkinDialog::ShowMessageBox(const std::wstring& text, const std::wstring& caption, unsigned type)
{
    return host_.ShowMessageBox(WindowId(), text, caption, type);
}

void SkinDialog::SetCapture()
{
    if (window_)
        window_->SetCapture();
}

void SkinDialog::ReleaseCapture()
{
    if (window_)
        window_->ReleaseCapture();
}

// --- message handling ----------------------------------------------------------

void SkinDialog::DispatchQueuedMessage(unsigned message, WParam wParam, LParam lParam)
{
    // When PreTranslateMessage returns true, all further handling stops, the dialog keys included.
    if (PreTranslateMessage(message, wParam, lParam))
        return;
    if (message == WM_KEYDOWN) {
        // Dialog keys: Enter and Esc become the IDOK and IDCANCEL commands, F1
        // asks for context help.
        if (wParam == VK_RETURN) {
            // Enter becomes a WM_COMMAND with IDOK in the low word, which WindowProc turns into
            // OnOK.
            WindowProc(WM_COMMAND, WParam(IDOK), 0);
            return;
        }
        if (wParam == VK_ESCAPE) {
            WindowProc(WM_COMMAND, WParam(IDCANCEL), 0);
            return;
        }
        if (wParam == VK_F1) {
            // The help data is the base plus the template id: template 102 gives 0x20066. The base
            // ContextHelp ignores HELP_CONTEXT.
            ContextHelp(kHelpIdResourceBase + templateId_, HELP_CONTEXT);
            return;
        }
    }
    // Every other key, and every other message, falls through to WindowProc.
    WindowProc(message, wParam, lParam);
}

void SkinDialog::OnScaleChanged()
{
    // Redraws the background at its own size and full alpha from the path last drawn, then
    // presents it.
    DrawSkinBackground(0, 0, 0, 0, 255, background_.backgroundPath);
    UpdateLayeredFrame();
}

LResult SkinDialog::WindowProc(unsigned message, WParam wParam, LParam lParam)
{
    switch (message) {
        case WM_DPICHANGED:
            // Same size in units, new pixels: the surface follows the monitor.
            if (window_ && surface_.IsCreated() && surface_.Scale() != window_->Scale()) {
                const SkinRect r = surface_.Rect();
                surface_.Destroy();
                surface_.Create(r.left, r.top, r.right - r.left, r.bottom - r.top, window_->Scale());
                // Draws and presents at once, so the window does not keep showing a frame made for
                // the old scale.
                OnScaleChanged();
            }
            return 0;
        case WM_DESTROY:
            OnDestroy();
            return 0;
        case WM_LBUTTONDOWN:
            // The point comes from lParam; wParam carries the key and button flags through
            // unchanged.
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
            // A handled WM_SETCURSOR returns 1; otherwise the default handling returns 0.
            if (OnSetCursor(wParam, LowWord(uintptr_t(lParam)), HighWord(uintptr_t(lParam))))
                return 1;
            return DefaultWindowProc(message, wParam, lParam);
        case WM_COMMAND:
            // Only the low word identifies the command; any other id is ignored and 0 is returned.
            if (LowWord(wParam) == unsigned(IDOK))
                OnOK();
            else if (LowWord(wParam) == unsigned(IDCANCEL))
                OnCancel();
            return 0;
        default:
            // Every message from WM_USER up goes to OnUserMessage, and its result is returned as
            // it is.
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
    // Sends the press to this dialog's own window; without a window, SendMsg sends nothing.
    SendMsg(WM_LBUTTONDOWN, flags, MakePointLParam(x, y));
}

bool SkinDialog::OnSetCursor(WParam, unsigned, unsigned)
{
    // Returns true even without a window, so WM_SETCURSOR counts as handled either way.
    if (window_)
        window_->SetCursor(currentCursor_);
    return true;
}

LResult SkinDialog::OnUserMessage(unsigned, WParam, LParam)
{
    return 0;
}

LResult SkinDialog::DefaultWindowProc(unsigned message, WParam wParam, LParam)
{
    // Pressing on the caption area starts a host-driven window move; no other message has default
    // handling.
    if (message == WM_NCLBUTTONDOWN && wParam == HTCAPTION && window_)
        window_->BeginMoveDrag();
    return 0;
}

void SkinDialog::ContextHelp(uintptr_t data, unsigned command)
{
    // HELP_CONTEXT, which F1 sends, stops here; only other commands reach DefaultContextHelp.
    if (command == HELP_CONTEXT)
        return;
    DefaultContextHelp(data, command);
}

void SkinDialog::DefaultContextHelp(uintptr_t, unsigned) {}
