#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "backends/headless/VirtualClock.h"
#include "platform/WindowHost.h"

// Window host for tests. Nothing is shown: windows keep their state (position,
// size, visibility, cursor, capture) and their last presented frame, message
// boxes are recorded and answered with OK at once (pop-up menus with a scripted
// answer), and posted messages wait in
// an explicit queue until the test (or a loop the code under test runs)
// dispatches them. Waits follow a virtual clock: a loop that would block
// instead advances the clock, to the next scheduled test event or to its
// deadline, so a 2500 ms wait costs microseconds.
//
// Pointer input is given in screen pixels, as a user would move the mouse: it
// goes to the captured window, else to the topmost shown window under it.
// While a move-drag runs, moves move the dragged window and the release ends
// the drag; neither reaches a window.

struct RecordedMessageBox {
    HostWindowId owner = 0;
    std::wstring text;
    std::wstring caption;
    unsigned type = 0;
};

struct RecordedPopupMenu {
    HostWindowId owner = 0;
    std::vector<std::wstring> items;
    int32_t x = 0;
    int32_t y = 0;
};

class HeadlessWindowHost;

// Holds the clock a host uses when the test gives none.
struct VirtualClockHolder {
    VirtualClock ownClock;
};

class HeadlessWindow : public NativeWindow {
public:
    HeadlessWindow(HeadlessWindowHost& host, WindowMessageTarget& target, HostWindowId id,
                   HostWindowId owner);
    ~HeadlessWindow() override;

    HostWindowId Id() const override { return id_; }
    double Scale() const override;
    void Present(const HostPixels& pixels, int32_t x, int32_t y, int32_t width, int32_t height) override;
    // The frame is the pixels as given; the window's rectangle is their place
    // in units, rounded.
    void PresentDevicePixels(const HostPixels& pixels, int32_t x, int32_t y, int32_t width,
                             int32_t height) override;
    void Show() override;
    void Hide() override;
    bool IsVisible() const override { return visible_; }
    void Move(int32_t x, int32_t y) override;
    SkinRect GetWindowRect() const override { return rect_; }
    void SetCursor(HostCursor shape) override { cursor_ = shape; }
    void BeginMoveDrag() override;
    void SetCapture() override;
    void ReleaseCapture() override;
    // Keeps the icon's size from the PNG header; false when the bytes do not
    // start as a PNG image.
    bool SetIcon(const uint8_t* png, size_t size) override;
    void SetTitle(const std::wstring& title) override { title_ = title; }

    // What the test looks at.
    HostWindowId Owner() const { return owner_; }
    WindowMessageTarget& Target() { return target_; }
    HostCursor Cursor() const { return cursor_; }
    bool HasCapture() const;
    int MoveDragsBegun() const { return moveDragsBegun_; }
    const std::wstring& Title() const { return title_; }
    // Size of the last icon set, 0 x 0 when none.
    int32_t IconWidth() const { return iconWidth_; }
    int32_t IconHeight() const { return iconHeight_; }
    uint64_t PresentCount() const { return presentCount_; }
    // Size of the last presented frame in pixels: the window's size times its
    // scale.
    int32_t FrameWidth() const { return frameWidth_; }
    int32_t FrameHeight() const { return frameHeight_; }
    // Pixel of the last presented frame, premultiplied 0xAARRGGBB; 0 outside.
    uint32_t FramePixel(int32_t x, int32_t y) const;
    const std::vector<uint32_t>& FramePixels() const { return frame_; }
    // Writes the last presented frame as a PNG file through the host's drawing
    // backend; false when there is none or the file cannot be written.
    bool WriteFramePng(const std::wstring& path) const;

    // Pointer input at a point in this window's pixels (converted to screen
    // pixels with the window's current position).
    void Press(int32_t x, int32_t y);
    void Release(int32_t x, int32_t y);
    void MoveTo(int32_t x, int32_t y);
    void DoubleClick(int32_t x, int32_t y);
    // A key press delivered to this window (WM_KEYDOWN with the key code).
    void KeyDown(WParam virtualKey);

private:
    friend class HeadlessWindowHost;

    HeadlessWindowHost& host_;
    WindowMessageTarget& target_;
    HostWindowId id_;
    HostWindowId owner_;
    SkinRect rect_;
    bool visible_ = false;
    HostCursor cursor_ = HostCursor::Arrow;
    int moveDragsBegun_ = 0;
    std::wstring title_;
    int32_t iconWidth_ = 0;
    int32_t iconHeight_ = 0;
    uint64_t presentCount_ = 0;
    int32_t frameWidth_ = 0;
    int32_t frameHeight_ = 0;
    std::vector<uint32_t> frame_;
};

// The native side of the test host: windows, pointer, message boxes, menus
// and the virtual-time wait.
class HeadlessWindowHost : public WindowHost {
public:
    HeadlessWindowHost(DrawingBackend& drawing, FileSystem& files, VirtualClock* clock);
    ~HeadlessWindowHost() override;

    // The monitor scale every window reports (1 unless set), as a screen at
    // 200 % reports 2; also the drawing's skin scale while the host lives
    // (the drawing gets its earlier one back afterwards). Set before the
    // windows are made.
    void SetScale(double scale);
    double Scale() const { return scale_; }

    // WindowHost
    void AttachQueue(PostedWork&) override {}
    // With a deadline: runs the next scheduled test event due by then
    // (advancing the clock to it), else advances the clock to the deadline.
    // Without one: runs the next scheduled event whenever it is due, else
    // blocks in real time until woken; after the modal idle limit it gives up
    // and ends the innermost modal loop.
    void WaitForEvents(uint32_t maxWaitMs) override;
    void Wake() override;
    Clock& GetClock() override { return *clock_; }
    DrawingBackend& Drawing() override { return drawing_; }
    FileSystem& Files() override { return files_; }
    WindowMessageTarget* TargetOf(HostWindowId window) override;
    std::unique_ptr<NativeWindow> CreateNativeWindow(WindowMessageTarget& target,
                                                     HostWindowId owner) override;
    // Recorded and answered with IDOK at once; cancels any capture first.
    int ShowMessageBox(HostWindowId owner, const std::wstring& text, const std::wstring& caption,
                       unsigned type) override;
    // Recorded; answered with the index given to AnswerPopupMenus (-1, the
    // menu dismissed, until then). Cancels any capture first.
    int ShowPopupMenu(HostWindowId owner, const std::vector<std::wstring>& items, int32_t x,
                      int32_t y) override;

    VirtualClock& VirtualTime() { return *clock_; }

    // A modal loop with nothing queued, nothing scheduled and nothing posted
    // for this long in real time gives up and returns -1, so a test that never
    // ends its loop fails instead of hanging.
    void SetModalIdleLimit(std::chrono::milliseconds limit) { modalIdleLimit_ = limit; }
    bool ModalLoopGaveUp() const { return modalLoopGaveUp_; }

    // Runs fn when a wait of the loop reaches ms of virtual time from now.
    void ScheduleAfter(uint32_t ms, std::function<void()> fn);

    // Pointer and keys, in screen pixels. A captured window takes every
    // pointer event until the left button is released.
    void MouseDown(int32_t x, int32_t y);
    void MouseUp(int32_t x, int32_t y);
    void MouseMove(int32_t x, int32_t y);
    // Press, release, double click, release: what a quick second click gives.
    void DoubleClick(int32_t x, int32_t y);
    // A right click: WM_CONTEXTMENU with the screen point to the window under
    // the pointer.
    void RightClick(int32_t x, int32_t y);
    bool ButtonDown() const { return buttonDown_; }
    bool Dragging() const { return dragWindow_ != 0; }

    const std::vector<RecordedMessageBox>& MessageBoxes() const { return messageBoxes_; }
    // Forgets the message boxes recorded so far (a long run checks each and
    // lets it go).
    void ForgetMessageBoxes() { messageBoxes_.clear(); }
    const std::vector<RecordedPopupMenu>& PopupMenus() const { return popupMenus_; }
    void AnswerPopupMenus(int index) { popupAnswer_ = index; }
    // Called while a message box is "open", before it returns IDOK.
    void OnMessageBox(std::function<void(const RecordedMessageBox&)> fn) { onMessageBox_ = std::move(fn); }

    HeadlessWindow* FindWindow(HostWindowId id) const;
    std::vector<HeadlessWindow*> Windows() const;
    HostWindowId CaptureWindow() const { return capture_; }

protected:
    // Ends the innermost modal loop when a wait without deadline gives up.
    virtual void GiveUpModalLoop() {}

private:
    friend class HeadlessWindow;

    struct ScheduledEvent {
        uint64_t dueNs;
        uint64_t order;
        std::function<void()> fn;
    };
    void Unregister(HostWindowId id);
    void Raise(HostWindowId id);
    void BeginDrag(HeadlessWindow& window);
    bool RunNextScheduled(uint64_t limitNs);
    HostWindowId WindowAt(int32_t x, int32_t y) const;
    HostWindowId PointerTarget(int32_t x, int32_t y) const;
    void DeliverPointer(HostWindowId id, unsigned message, WParam keys, int32_t x, int32_t y);

    DrawingBackend& drawing_;
    FileSystem& files_;
    double scale_ = 1.0;
    double drawingScaleBefore_ = 0;  // 0 until SetScale
    VirtualClock* clock_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool woken_ = false;
    std::map<HostWindowId, HeadlessWindow*> windows_;
    HostWindowId nextId_ = 1;

    std::vector<HostWindowId> zOrder_;  // bottom to top
    std::vector<ScheduledEvent> scheduled_;
    uint64_t scheduleOrder_ = 0;
    std::chrono::milliseconds modalIdleLimit_{5000};
    bool modalLoopGaveUp_ = false;

    HostWindowId capture_ = 0;
    bool buttonDown_ = false;
    int32_t pointerX_ = 0;
    int32_t pointerY_ = 0;
    HostWindowId dragWindow_ = 0;
    int32_t dragAnchorX_ = 0;
    int32_t dragAnchorY_ = 0;
    int32_t dragOriginX_ = 0;
    int32_t dragOriginY_ = 0;

    std::vector<RecordedMessageBox> messageBoxes_;
    std::function<void(const RecordedMessageBox&)> onMessageBox_;
    std::vector<RecordedPopupMenu> popupMenus_;
    int popupAnswer_ = -1;
};
