/*
 * Simulates a windowing host in memory with a display scale, keeping window rectangles in units
 * while frames hold device pixels. A present reuses or patches the stored frame when the pixels
 * are reported unchanged or partly changed, and otherwise rebuilds it. Pointer input is hit-tested
 * against the z-order or routed to the capture holder, and a delivered button release ends
 * capture. Waiting either runs the next virtual-clock timer or blocks in real time until Wake,
 * giving up after an idle limit. Frames are written to PNG through the drawing backend, whose
 * scale the host sets and restores.
 */
#include "backends/headless/HeadlessWindowHost.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "backends/shared/ChangedPixels.h"
#include "platform/DrawingBackend.h"

namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

uint32_t ReadBigEndian32(const uint8_t* p)
{
    // Assembles the four bytes most significant first, the byte order PNG uses for its chunk
    // fields.
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

}  // namespace

// ---------------------------------------------------------------------------
// HeadlessWindow

HeadlessWindow::HeadlessWindow(HeadlessWindowHost& host, WindowMessageTarget& target, HostWindowId id,
                               HostWindowId owner)
    : host_(host), target_(target), id_(id), owner_(owner)
{}

HeadlessWindow::~HeadlessWindow()
{
    host_.Unregister(id_);
}

double HeadlessWindow::Scale() const
{
    // Every window uses the host's single scale, so SetScale affects frames presented afterwards.
    return host_.Scale();
}

void HeadlessWindow::Present(const HostPixels& pixels, int32_t x, int32_t y, int32_t width, int32_t height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    // The frame keeps the device pixels; the window's rectangle stays in units.
    const double scale = Scale();
    // For example, at scale 1.5 a 101 by 40 unit window needs lround(151.5)=152 by 60 device
    // pixels.
    const int32_t pixelWidth = static_cast<int32_t>(std::lround(width * scale));
    const int32_t pixelHeight = static_cast<int32_t>(std::lround(height * scale));
    // The frame it holds already, when the window hands over the same pixels.
    if (pixels.unchanged && pixels.data && frameWidth_ == pixelWidth && frameHeight_ == pixelHeight &&
        pixels.width >= pixelWidth && pixels.height >= pixelHeight) {
        // Only the rectangle and present count change; this requires the stored frame to already
        // have the device size.
        rect_ = SkinRect{x, y, x + width, y + height};
        ++presentCount_;
        return;
    }
    // Only the changed part of a frame it holds at this size.
    if (pixels.changed && pixels.data && frameWidth_ == pixelWidth && frameHeight_ == pixelHeight &&
        pixels.width >= pixelWidth && pixels.height >= pixelHeight) {
        // Only the region the pixels report as changed is copied into the packed frame, whose
        // stride is pixelWidth*4.
        CopyChangedPixels(pixels, reinterpret_cast<uint8_t*>(frame_.data()), size_t(pixelWidth) * 4,
                          pixelWidth, pixelHeight);
        rect_ = SkinRect{x, y, x + width, y + height};
        ++presentCount_;
        return;
    }
    // Otherwise the frame is rebuilt at the device size.
    frameWidth_ = pixelWidth;
    frameHeight_ = pixelHeight;
    const size_t count = size_t(pixelWidth) * size_t(pixelHeight);
    // Without pixel data nothing is copied and the frame is all zeros.
    const int32_t w = pixels.data ? std::min(pixelWidth, pixels.width) : 0;
    const int32_t h = pixels.data ? std::min(pixelHeight, pixels.height) : 0;
    // A frame that covers the whole window overwrites every pixel, so the
    // buffer is only cleared where the pixels fall short of the window.
    if (w == pixelWidth && h == pixelHeight)
        frame_.resize(count);
    else
        frame_.assign(count, 0u);
    // Rows are copied one at a time because the source stride may be wider than the packed frame
    // row.
    if (pixels.data) {
        for (int32_t row = 0; row < h; ++row) {
            std::memcpy(&frame_[size_t(row) * size_t(pixelWidth)],
                        pixels.data + size_t(row) * size_t(pixels.stride), size_t(std::max(w, 0)) * 4);
        }
    }
    rect_ = SkinRect{x, y, x + width, y + height};
    ++presentCount_;
}

void HeadlessWindow::PresentDevicePixels(const HostPixels& pixels, int32_t x, int32_t y, int32_t width,
                                         int32_t height)
{
    // The given sizes are device pixels: the rectangle comes from dividing by the scale, and then
    // the frame Present built is replaced by an exact copy. For example, at scale 1.5, 151 pixels
    // become lround(100.67)=101 units, which Present turns back into 152 pixels; the stored frame
    // stays 151.
    const double scale = Scale();
    const auto units = [scale](int32_t pixels) { return static_cast<int32_t>(std::lround(pixels / scale)); };
    Present(pixels, units(x), units(y), units(width), units(height));
    // The frame keeps exactly the pixels given, whatever the rounding above.
    width = std::max(width, 0);
    height = std::max(height, 0);
    frameWidth_ = width;
    frameHeight_ = height;
    // Zero-filled so uncovered areas read 0, as in Present.
    frame_.assign(size_t(width) * size_t(height), 0u);
    if (pixels.data) {
        const int32_t w = std::max(std::min(width, pixels.width), 0);
        const int32_t h = std::min(height, pixels.height);
        for (int32_t row = 0; row < h; ++row)
            std::memcpy(&frame_[size_t(row) * size_t(width)],
                        pixels.data + size_t(row) * size_t(pixels.stride), size_t(w) * 4);
    }
}

void HeadlessWindow::Show()
{
    visible_ = true;
    // Showing raises the window to the top of the z-order for hit tests.
    host_.Raise(id_);
}

void HeadlessWindow::Hide()
{
    visible_ = false;
}

void HeadlessWindow::Move(int32_t x, int32_t y)
{
    const int32_t w = rect_.right - rect_.left;
    const int32_t h = rect_.bottom - rect_.top;
    // Keeps the size in units and only shifts the origin.
    rect_ = SkinRect{x, y, x + w, y + h};
}

void HeadlessWindow::BeginMoveDrag()
{
    // The host ignores this unless the left button is down and no drag is running.
    host_.BeginDrag(*this);
}

void HeadlessWindow::SetCapture()
{
    // Capture is one host-wide id, so setting it takes it from any other window.
    host_.capture_ = id_;
}

void HeadlessWindow::ReleaseCapture()
{
    // Only the holder can release capture.
    if (host_.capture_ == id_)
        host_.capture_ = 0;
}

bool HeadlessWindow::SetIcon(const uint8_t* png, size_t size)
{
    // The size comes from the image header, the first chunk of every PNG file.
    if (!png || size < 24 || std::memcmp(png, kPngSignature, 8) != 0 || std::memcmp(png + 12, "IHDR", 4) != 0)
        return false;
    // Rejects data too short for the fields read, a wrong signature or a first chunk other than
    // IHDR; width and height are read from the header without decoding the image.
    const uint32_t width = ReadBigEndian32(png + 16);
    const uint32_t height = ReadBigEndian32(png + 20);
    // Zero sizes and values that do not fit in int32_t are refused and leave the previous icon
    // size in place.
    if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX)
        return false;
    iconWidth_ = int32_t(width);
    iconHeight_ = int32_t(height);
    return true;
}

bool HeadlessWindow::HasCapture() const
{
    return host_.capture_ == id_;
}

uint32_t HeadlessWindow::FramePixel(int32_t x, int32_t y) const
{
    // Out-of-range coordinates, or a read before any present, return 0.
    if (x < 0 || y < 0 || x >= frameWidth_ || y >= frameHeight_)
        return 0;
    return frame_[size_t(y) * size_t(frameWidth_) + size_t(x)];
}

bool HeadlessWindow::WriteFramePng(const std::wstring& path) const
{
    if (frameWidth_ <= 0 || frameHeight_ <= 0)
        return false;
    // The frame is copied row by row into a backend surface whose stride may be wider than the
    // packed frame, then marked dirty before writing.
    const std::unique_ptr<DrawingSurface> surface = host_.drawing_.CreateSurface(frameWidth_, frameHeight_);
    if (!surface)
        return false;
    uint8_t* rows = surface->Data();
    const size_t rowBytes = size_t(frameWidth_) * sizeof(uint32_t);
    for (int32_t y = 0; y < frameHeight_; ++y)
        std::memcpy(rows + size_t(y) * size_t(surface->Stride()),
                    frame_.data() + size_t(y) * size_t(frameWidth_), rowBytes);
    surface->MarkDirty();
    return surface->WritePng(path);
}

void HeadlessWindow::Press(int32_t x, int32_t y)
{
    // Window-relative coordinates in units become screen coordinates before the host picks the
    // target.
    host_.MouseDown(rect_.left + x, rect_.top + y);
}
void HeadlessWindow::Release(int32_t x, int32_t y)
{
    host_.MouseUp(rect_.left + x, rect_.top + y);
}
void HeadlessWindow::MoveTo(int32_t x, int32_t y)
{
    host_.MouseMove(rect_.left + x, rect_.top + y);
}
void HeadlessWindow::DoubleClick(int32_t x, int32_t y)
{
    host_.DoubleClick(rect_.left + x, rect_.top + y);
}
void HeadlessWindow::KeyDown(WParam virtualKey)
{
    // Key input goes straight to this window's target.
    target_.DispatchQueuedMessage(WM_KEYDOWN, virtualKey, 0);
}

// ---------------------------------------------------------------------------
// HeadlessWindowHost

HeadlessWindowHost::HeadlessWindowHost(DrawingBackend& drawing, FileSystem& files, VirtualClock* clock)
    : drawing_(drawing), files_(files), clock_(clock)
{}

HeadlessWindowHost::~HeadlessWindowHost()
{
    // Restores the backend's scale from before the first SetScale; a host that never changed it
    // leaves the backend alone.
    if (drawingScaleBefore_ > 0)
        drawing_.SetSkinScale(drawingScaleBefore_);
}

void HeadlessWindowHost::SetScale(double scale)
{
    // Only the first call saves the backend's original scale, so later calls do not overwrite it
    // with a scale this host set.
    if (drawingScaleBefore_ == 0)
        drawingScaleBefore_ = drawing_.SkinScale();
    // Non-positive scales fall back to 1.0.
    scale_ = scale > 0 ? scale : 1.0;
    drawing_.SetSkinScale(scale_);
}

std::unique_ptr<NativeWindow> HeadlessWindowHost::CreateNativeWindow(WindowMessageTarget& target,
                                                                     HostWindowId owner)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Ids come from an increasing counter; new windows start at the top of the z-order.
    const HostWindowId id = nextId_++;
    auto window = std::make_unique<HeadlessWindow>(*this, target, id, owner);
    windows_[id] = window.get();
    zOrder_.push_back(id);
    return window;
}

void HeadlessWindowHost::Unregister(HostWindowId id)
{
    std::lock_guard<std::mutex> lock(mutex_);
    windows_.erase(id);
    // Also drops capture and drag state for the id, so later input finds no stale window.
    zOrder_.erase(std::remove(zOrder_.begin(), zOrder_.end(), id), zOrder_.end());
    if (capture_ == id)
        capture_ = 0;
    if (dragWindow_ == id)
        dragWindow_ = 0;
}

void HeadlessWindowHost::Raise(HostWindowId id)
{
    zOrder_.erase(std::remove(zOrder_.begin(), zOrder_.end(), id), zOrder_.end());
    // Removing before appending keeps each id in the list once.
    zOrder_.push_back(id);
}

HeadlessWindow* HeadlessWindowHost::FindWindow(HostWindowId id) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = windows_.find(id);
    return it == windows_.end() ? nullptr : it->second;
}

WindowMessageTarget* HeadlessWindowHost::TargetOf(HostWindowId id)
{
    HeadlessWindow* window = FindWindow(id);
    // Returns null for an unknown id.
    return window ? &window->Target() : nullptr;
}

std::vector<HeadlessWindow*> HeadlessWindowHost::Windows() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<HeadlessWindow*> all;
    for (auto& [id, window] : windows_)
        all.push_back(window);
    return all;
}

// --- waits -----------------------------------------------------------------

void HeadlessWindowHost::ScheduleAfter(uint32_t ms, std::function<void()> fn)
{
    // Due times are virtual nanoseconds, and the order counter breaks ties in scheduling order.
    scheduled_.push_back(
        ScheduledEvent{clock_->Ticks() + uint64_t(ms) * 1000000ull, scheduleOrder_++, std::move(fn)});
}

bool HeadlessWindowHost::RunNextScheduled(uint64_t limitNs)
{
    auto next = std::min_element(scheduled_.begin(), scheduled_.end(),
                                 [](const ScheduledEvent& a, const ScheduledEvent& b) {
                                     return a.dueNs != b.dueNs ? a.dueNs < b.dueNs : a.order < b.order;
                                 });
    // Nothing runs, and the clock stays put, if the earliest event is due after the limit.
    if (next == scheduled_.end() || next->dueNs > limitNs)
        return false;
    const uint64_t now = clock_->Ticks();
    // The clock only jumps forward; an overdue event runs at the current time.
    if (next->dueNs > now)
        clock_->AdvanceNs(next->dueNs - now);
    // Moved out and erased before running, so the function may schedule further events.
    std::function<void()> fn = std::move(next->fn);
    scheduled_.erase(next);
    fn();
    return true;
}

void HeadlessWindowHost::WaitForEvents(uint32_t maxWaitMs)
{
    // An infinite wait first runs the earliest timer however far ahead it is, and blocks in real
    // time only when no timer remains.
    if (maxWaitMs == kWaitForever) {
        if (RunNextScheduled(UINT64_MAX))
            return;
        bool woken;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            woken = wake_.wait_for(lock, modalIdleLimit_, [&] { return woken_; });
            // The flag is cleared under the lock, so a Wake that came before the wait is not lost
            // and satisfies exactly one wait.
            woken_ = false;
        }
        if (!woken) {
            modalLoopGaveUp_ = true;
            // With no Wake within modalIdleLimit_, the give-up is recorded and GiveUpModalLoop is
            // called.
            GiveUpModalLoop();
        }
        return;
    }
    const uint64_t now = clock_->Ticks();
    const uint64_t deadline = now + uint64_t(maxWaitMs) * 1000000ull;
    // A finite wait runs at most one timer due within it; otherwise the clock jumps by the whole
    // wait.
    if (!RunNextScheduled(deadline))
        clock_->AdvanceNs(deadline - now);
}

void HeadlessWindowHost::Wake()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        woken_ = true;
    }
    wake_.notify_all();
}

// --- message boxes -----------------------------------------------------------

int HeadlessWindowHost::ShowMessageBox(HostWindowId owner, const std::wstring& text,
                                       const std::wstring& caption, unsigned type)
{
    // Opening a box drops capture, so input afterwards is hit-tested normally; every box is
    // recorded and answered with IDOK.
    capture_ = 0;
    messageBoxes_.push_back(RecordedMessageBox{owner, text, caption, type});
    if (onMessageBox_)
        onMessageBox_(messageBoxes_.back());
    return IDOK;
}

int HeadlessWindowHost::ShowPopupMenu(HostWindowId owner, const std::vector<std::wstring>& items, int32_t x,
                                      int32_t y)
{
    capture_ = 0;
    popupMenus_.push_back(RecordedPopupMenu{owner, items, x, y});
    // The preset answer is returned only if it indexes an item, otherwise -1.
    return popupAnswer_ >= 0 && size_t(popupAnswer_) < items.size() ? popupAnswer_ : -1;
}

// --- pointer -----------------------------------------------------------------

HostWindowId HeadlessWindowHost::WindowAt(int32_t x, int32_t y) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Walks from the top of the z-order down; the first visible window containing the point wins,
    // and 0 means none.
    for (auto it = zOrder_.rbegin(); it != zOrder_.rend(); ++it) {
        auto found = windows_.find(*it);
        if (found != windows_.end() && found->second->IsVisible() &&
            found->second->GetWindowRect().Contains(x, y))
            return *it;
    }
    return 0;
}

HostWindowId HeadlessWindowHost::PointerTarget(int32_t x, int32_t y) const
{
    // While any window holds capture, all pointer input goes to it.
    return capture_ ? capture_ : WindowAt(x, y);
}

void HeadlessWindowHost::DeliverPointer(HostWindowId id, unsigned message, WParam keys, int32_t x, int32_t y)
{
    HeadlessWindow* window = FindWindow(id);
    if (!window)
        return;
    const SkinRect rect = window->GetWindowRect();
    // Screen coordinates are shifted to the window's origin before being packed into lParam.
    window->Target().DispatchQueuedMessage(message, keys, MakePointLParam(x - rect.left, y - rect.top));
}

void HeadlessWindowHost::MouseDown(int32_t x, int32_t y)
{
    pointerX_ = x;
    pointerY_ = y;
    buttonDown_ = true;
    DeliverPointer(PointerTarget(x, y), WM_LBUTTONDOWN, MK_LBUTTON, x, y);
}

void HeadlessWindowHost::MouseUp(int32_t x, int32_t y)
{
    pointerX_ = x;
    pointerY_ = y;
    // The target is chosen before capture is cleared, so a captured window still receives its own
    // button-up.
    const HostWindowId target = PointerTarget(x, y);
    buttonDown_ = false;
    // The release ending a move drag is swallowed and reaches no window.
    if (dragWindow_) {
        dragWindow_ = 0;
        return;
    }
    DeliverPointer(target, WM_LBUTTONUP, 0, x, y);
    // The capture ends with the button, as the implicit grab of a window
    // system does; it never holds the pointer while no button is down.
    capture_ = 0;
}

void HeadlessWindowHost::RightClick(int32_t x, int32_t y)
{
    pointerX_ = x;
    pointerY_ = y;
    const HostWindowId target = PointerTarget(x, y);
    // The context-menu message carries the window id in wParam and screen coordinates.
    if (HeadlessWindow* window = FindWindow(target))
        window->Target().DispatchQueuedMessage(WM_CONTEXTMENU, WParam(target), MakePointLParam(x, y));
}

void HeadlessWindowHost::MouseMove(int32_t x, int32_t y)
{
    pointerX_ = x;
    pointerY_ = y;
    if (dragWindow_) {
        // The dragged window follows the pointer's offset from the drag start, and no mouse-move
        // is delivered.
        if (HeadlessWindow* window = FindWindow(dragWindow_))
            window->Move(dragOriginX_ + (x - dragAnchorX_), dragOriginY_ + (y - dragAnchorY_));
        return;
    }
    const HostWindowId target = PointerTarget(x, y);
    if (!target)
        return;
    if (!capture_) {
        // Only when no window holds capture, the cursor query goes directly to WindowProc on the
        // calling thread.
        if (HeadlessWindow* window = FindWindow(target))
            window->Target().WindowProc(WM_SETCURSOR, target, LParam(HTCLIENT | (WM_MOUSEMOVE << 16)));
    }
    DeliverPointer(target, WM_MOUSEMOVE, buttonDown_ ? MK_LBUTTON : 0, x, y);
}

void HeadlessWindowHost::DoubleClick(int32_t x, int32_t y)
{
    // Produces down, up, double-click and up in that order; the second up clears the capture
    // again.
    MouseDown(x, y);
    MouseUp(x, y);
    pointerX_ = x;
    pointerY_ = y;
    buttonDown_ = true;
    DeliverPointer(PointerTarget(x, y), WM_LBUTTONDBLCLK, MK_LBUTTON, x, y);
    MouseUp(x, y);
}

void HeadlessWindowHost::BeginDrag(HeadlessWindow& window)
{
    // A drag starts only while the left button is down and no drag is running, and it takes
    // capture away so the drag owns the pointer.
    if (!buttonDown_ || dragWindow_)
        return;
    capture_ = 0;
    dragWindow_ = window.Id();
    dragAnchorX_ = pointerX_;
    dragAnchorY_ = pointerY_;
    dragOriginX_ = window.GetWindowRect().left;
    dragOriginY_ = window.GetWindowRect().top;
    ++window.moveDragsBegun_;
}
