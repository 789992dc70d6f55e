#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/SkinRect.h"
#include "platform/WindowHost.h"
#include "skin/SkinFrameCache.h"
#include "skin/SkinPainter.h"
#include "skin/SkinSurface.h"
#include "skin/UiHost.h"

// Where a window's background comes from, fixed when the window object is
// made: a skin file named by the derived window (ZentileMaster), or the
// embedded PNG resource 129 with dialog template 102 (KorvanInstaller).
enum class SkinBackgroundSource { SkinFile, PngResource };

// The background record of a window.
struct SkinBackground {
    bool valid = false;           // set once InitSkinSurface has succeeded
    SkinRect windowRect;          // (0, 0, width, height) of the surface and window
    uint32_t resourceId = 0;      // 0: skin file; 129: PNG resource
    std::wstring backgroundPath;  // skin file last used as background
    std::wstring resourceType;    // "PNG" for the resource background
};

// Base of every window of both programs: a borderless per-pixel-alpha dialog
// drawn entirely from its off-screen surface. It sizes the surface from the
// background image, clears it and draws the background at each frame, hands
// the finished surface to the window host, supplies the pointer shape, turns a
// double click into a plain press and ignores context-help requests.
//
// A derived window overrides OnInitDialog (calling the base first), the mouse
// handlers, OnOK / OnCancel, OnDestroy, PreTranslateMessage and OnUserMessage
// for its WM_USER + N messages, or WindowProc for anything else (chaining to
// the base for what it does not handle). Each frame it calls
// DrawSkinBackground, draws its records onto Surface(), then UpdateLayeredFrame.
class SkinDialog : public WindowMessageTarget {
public:
    static constexpr uint32_t kResourceBackgroundId = 129;
    static constexpr unsigned kResourceTemplateId = 102;

    // With a PNG-resource background the template is always 102, whatever
    // templateId says.
    SkinDialog(UiHost& host, unsigned templateId,
               SkinBackgroundSource source = SkinBackgroundSource::SkinFile);
    ~SkinDialog() override;
    SkinDialog(const SkinDialog&) = delete;
    SkinDialog& operator=(const SkinDialog&) = delete;

    // --- skin surface ------------------------------------------------------
    // Makes the surface: width x height when both are non-zero, else the
    // background image's size. False, without a surface, when no size is
    // given and the image is missing or undecodable.
    bool InitSkinSurface(int32_t width, int32_t height, std::wstring path);
    // Clears the surface to transparent black and draws the background at
    // (x, y); a width or height of 0 takes the image's own. Nothing before a
    // successful InitSkinSurface.
    void DrawSkinBackground(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t alpha,
                            std::wstring path);
    // Hands the surface to the window host: the window keeps its screen
    // position and takes the background's size; pixels show with their own
    // alpha over the desktop (source-over, constant alpha 255).
    void UpdateLayeredFrame();
    // Horizontal gradient (0x00BBGGRR colours) at alpha 254 over the rectangle.
    void FillSurfaceGradient(uint32_t leftColour, uint32_t rightColour, const SkinRect& rect);
    // DrawSkinBackground as the first step of a frame composed through the
    // window's frame cache (FrameCache().Compose).
    SkinFrameCache::Step BackgroundStep(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t alpha,
                                        const std::wstring& path);
    // The frames a window composes through its cache; Invalidate makes the
    // next one draw in full.
    SkinFrameCache& FrameCache() { return frameCache_; }

    SkinSurface& Surface() { return surface_; }
    SkinPainter& Painter() { return painter_; }
    const SkinBackground& Background() const { return background_; }
    SkinBackgroundSource BackgroundSource() const { return source_; }
    unsigned TemplateId() const { return templateId_; }

    // --- dialog machinery ----------------------------------------------------
    // Modeless creation: makes the (hidden) window, owned by parent when given,
    // and runs OnInitDialog. False when the window exists already.
    bool Create(SkinDialog* parent = nullptr);
    // Makes the window, runs OnInitDialog, shows it when its template says so
    // (template 102), runs the modal loop until EndDialog or a posted quit,
    // then destroys the window. Returns the EndDialog result, or -1.
    int DoModal();
    // Ends a modal dialog with the result; hides a modeless one.
    void EndDialog(int result);
    // Destroys the windows this one owns, then this one (OnDestroy runs first).
    void DestroyWindow();

    bool HasWindow() const { return window_ != nullptr; }
    HostWindowId WindowId() const;
    NativeWindow* Window() { return window_.get(); }
    UiHost& Host() const { return host_; }

    void ShowWindow(int command);  // SW_SHOW or SW_HIDE
    bool IsWindowVisible() const;
    // Moves the window to (x, y) in screen pixels, keeping its size; with show
    // set, also shows it.
    void SetWindowPos(int32_t x, int32_t y, bool show);
    SkinRect GetWindowRect() const;
    SkinRect GetClientRect() const;  // (0, 0, width, height)

    bool PostMsg(unsigned message, WParam wParam = 0, LParam lParam = 0);
    LResult SendMsg(unsigned message, WParam wParam = 0, LParam lParam = 0);
    void PostQuitMessage(int exitCode);
    // Modal message box owned by this window.
    int ShowMessageBox(const std::wstring& text, const std::wstring& caption, unsigned type);
    void SetCapture();
    void ReleaseCapture();

    // --- message handling ------------------------------------------------------
    // Queued messages (posted, or input from the host): PreTranslateMessage,
    // then the dialog keys (Enter: IDOK, Esc: IDCANCEL, F1: context help),
    // then WindowProc.
    void DispatchQueuedMessage(unsigned message, WParam wParam, LParam lParam) override;
    LResult WindowProc(unsigned message, WParam wParam, LParam lParam) override;

    // Context help: HELP_CONTEXT does nothing; other commands go to
    // DefaultContextHelp.
    virtual void ContextHelp(uintptr_t data, unsigned command);

protected:
    virtual bool OnInitDialog() { return true; }
    virtual void OnDestroy() {}
    // True when the message is consumed before any other handling.
    virtual bool PreTranslateMessage(unsigned message, WParam wParam, LParam lParam);
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }
    // The window's monitor changed scale and the surface was made anew at it;
    // the window draws and presents a frame. The base draws the background.
    virtual void OnScaleChanged();
    virtual void OnLButtonDown(WParam flags, int32_t x, int32_t y);
    virtual void OnLButtonUp(WParam flags, int32_t x, int32_t y);
    virtual void OnMouseMove(WParam flags, int32_t x, int32_t y);
    // Sends WM_LBUTTONDOWN with the same flags and point to the window itself,
    // so the second press of a double click is handled like any other press.
    virtual void OnLButtonDblClk(WParam flags, int32_t x, int32_t y);
    // Applies the current cursor, whatever the hit-test code; handled.
    virtual bool OnSetCursor(WParam hitWindow, unsigned hitTest, unsigned mouseMessage);
    // Messages from WM_USER up. Returns the message's result.
    virtual LResult OnUserMessage(unsigned message, WParam wParam, LParam lParam);
    // Default handling: a WM_NCLBUTTONDOWN on HTCAPTION moves the window with
    // the pointer; everything else is ignored.
    virtual LResult DefaultWindowProc(unsigned message, WParam wParam, LParam lParam);
    // The standard help handling for commands other than HELP_CONTEXT. There
    // is no help system, so it does nothing.
    virtual void DefaultContextHelp(uintptr_t data, unsigned command);

    // The pointer shape applied whenever the window is asked for one. A
    // derived window writes it, then sends WM_SETCURSOR to apply it at once.
    HostCursor currentCursor_ = HostCursor::Arrow;
    SkinSurface surface_;
    SkinPainter painter_;
    SkinFrameCache frameCache_;
    std::wstring skinRootPath_;  // skin root folder, ends with a separator
    std::wstring workPath_;      // where full skin paths are built
    SkinBackground background_;

private:
    void DestroyNativeWindow();
    void SetImageSize(const std::wstring& path, SkinRect& imageRect);

    UiHost& host_;
    // The surface buffer and revision of the window's last presented frame.
    uint64_t presentedBuffer_ = 0;
    uint64_t presentedRevision_ = 0;
    const unsigned templateId_;
    const SkinBackgroundSource source_;
    std::unique_ptr<NativeWindow> window_;
    SkinDialog* owner_ = nullptr;
    std::vector<SkinDialog*> ownedDialogs_;
    int modalDepth_ = 0;
};
