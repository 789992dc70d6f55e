/*
 * Simulates a windowing host in memory so window code can be driven without a display.
 * HeadlessHost hands out HeadlessWindow objects and keeps an id map and a z-order list under a
 * mutex. It routes synthetic pointer input to the topmost visible window under the point, or to
 * the window holding capture. Posted messages, quit requests and cross-thread closures share one
 * FIFO queue, which DispatchPending or RunModalLoop drains on the UI thread, while timers advance
 * a virtual clock instead of sleeping. Each window keeps its last presented frame as 32-bit pixels
 * that can be read back or written to PNG, and message boxes and popup menus are recorded and
 * answered without user input.
 */
#include "backends/headless/HeadlessHost.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>

// ---------------------------------------------------------------------------
// HeadlessWindow

HeadlessWindow::HeadlessWindow(HeadlessHost& host, WindowMessageTarget& target, HostWindowId id,
                               HostWindowId owner)
    : host_(host), target_(target), id_(id), owner_(owner)
{
}

// Removes the id from the host's map, z-order, capture and drag state, so pointer or message
// routing after destruction finds no window.
HeadlessWindow::~HeadlessWindow() { host_.Unregister(id_); }

void HeadlessWindow::Present(const HostPixels& pixels, int32_t x, int32_t y, int32_t width,
                             int32_t height)
{
    // Negative sizes are clamped to zero, giving an empty frame and a zero-extent rectangle rather
    // than a negative allocation size.
    width = std::max(width, 0);
    height = std::max(height, 0);
    frameWidth_ = width;
    frameHeight_ = height;
    // The frame is reallocated and zeroed on every present, so any area the source does not cover
    // stays 0. For example, a 100x50 present from an 80x60 source copies 80 pixels per row for 50
    // rows and leaves columns 80 to 99 zero.
    frame_.assign(size_t(width) * size_t(height), 0u);
    if (pixels.data) {
        const int32_t w = std::min(width, pixels.width);
        const int32_t h = std::min(height, pixels.height);
        for (int32_t row = 0; row < h; ++row) {
            // Rows are copied one at a time because the source stride may exceed width*4 bytes,
            // while the frame is packed at exactly width pixels per row.
            std::memcpy(&frame_[size_t(row) * size_t(width)],
                        pixels.data + size_t(row) * size_t(pixels.stride),
                        size_t(std::max(w, 0)) * 4);
        }
    }
    // The rectangle is right- and bottom-exclusive in screen coordinates and matches the frame
    // size.
    rect_ = SkinRect{x, y, x + width, y + height};
    // Counts every present, so a caller can tell whether a redraw reached the host.
    ++presentCount_;
}

void HeadlessWindow::Show()
{
    visible_ = true;
    // Showing also moves the window to the top of the z-order, so it wins hit tests against
    // windows it overlaps; hiding leaves the order alone and hit tests just skip the window.
    host_.Raise(id_);
}

void HeadlessWindow::Hide() { visible_ = false; }

void HeadlessWindow::Move(int32_t x, int32_t y)
{
    // Keeps the current size and only shifts the origin.
    const int32_t w = rect_.right - rect_.left;
    const int32_t h = rect_.bottom - rect_.top;
    rect_ = SkinRect{x, y, x + w, y + h};
}

// The host ignores this unless the left button is down and no other drag is running.
void HeadlessWindow::BeginMoveDrag() { host_.BeginDrag(*this); }

// Capture is a single host-wide id, so setting it on one window takes it from any other.
void HeadlessWindow::SetCapture() { host_.capture_ = id_; }

void HeadlessWindow::ReleaseCapture()
{
    // Only the holder can release capture; calling this on another window leaves the current
    // capture intact.
    if (host_.capture_ == id_)
        host_.capture_ = 0;
}

bool HeadlessWindow::SetIcon(const uint8_t* png, size_t size)
{
    // Cursor over the caller's buffer; cairo pulls the PNG through the callback below in chunks.
    struct Reader {
        const uint8_t* data;
        size_t left;
    } reader{png, size};
    auto read = [](void* closure, unsigned char* out, unsigned int length) -> cairo_status_t {
        auto* r = static_cast<Reader*>(closure);
        // A request past the end of the buffer fails the read, which makes cairo report an error
        // instead of reading beyond the data.
        if (length > r->left)
            return CAIRO_STATUS_READ_ERROR;
        std::memcpy(out, r->data, length);
        r->data += length;
        r->left -= length;
        return CAIRO_STATUS_SUCCESS;
    };
    if (!png || size == 0)
        return false;
    cairo_surface_t* icon = cairo_image_surface_create_from_png_stream(read, &reader);
    // cairo reports failure through the surface status, so the status check decides success; only
    // the decoded width and height are kept.
    const bool ok = cairo_surface_status(icon) == CAIRO_STATUS_SUCCESS;
    if (ok) {
        iconWidth_ = cairo_image_surface_get_width(icon);
        iconHeight_ = cairo_image_surface_get_height(icon);
    }
    // The surface is destroyed on both paths, including when decoding failed.
    cairo_surface_destroy(icon);
    return ok;
}

bool HeadlessWindow::HasCapture() const { return host_.capture_ == id_; }

uint32_t HeadlessWindow::FramePixel(int32_t x, int32_t y) const
{
    // Out-of-range coordinates, and any read before the first present, return 0 instead of
    // indexing the frame.
    if (x < 0 || y < 0 || x >= frameWidth_ || y >= frameHeight_)
        return 0;
    return frame_[size_t(y) * size_t(frameWidth_) + size_t(x)];
}

bool HeadlessWindow::WriteFramePng(const std::string& path) const
{
    // An empty frame cannot become a PNG, so the call fails before cairo is used.
    if (frameWidth_ <= 0 || frameHeight_ <= 0)
        return false;
    // cairo works on the buffer it is given and this method is const, so a copy is handed over;
    // the packed pixels are read as ARGB32 with a stride of width*4.
    std::vector<uint32_t> copy = frame_;
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(copy.data()), CAIRO_FORMAT_ARGB32, frameWidth_,
        frameHeight_, frameWidth_ * 4);
    // Fails if either the surface could not be created or the write failed.
    const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS &&
                    cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

// These helpers take window-relative coordinates and turn them into screen coordinates; the host
// then picks the actual target, which may be another window under the point or the capture holder.
void HeadlessWindow::Press(int32_t x, int32_t y) { host_.MouseDown(rect_.left + x, rect_.top + y); }
void HeadlessWindow::Release(int32_t x, int32_t y) { host_.MouseUp(rect_.left + x, rect_.top + y); }
void HeadlessWindow::MoveTo(int32_t x, int32_t y) { host_.MouseMove(rect_.left + x, rect_.top + y); }
void HeadlessWindow::DoubleClick(int32_t x, int32_t y)
{
    host_.DoubleClick(rect_.left + x, rect_.top + y);
}
// Key input bypasses the queue and goes straight to this window's target.
void HeadlessWindow::KeyDown(WParam virtualKey) { target_.DispatchQueuedMessage(WM_KEYDOWN, virtualKey, 0); }

// ---------------------------------------------------------------------------
// HeadlessHost

HeadlessHost::HeadlessHost() : clock_(&ownClock_), uiThread_(std::this_thread::get_id()) {}

// Uses the caller's clock so several parties can share one virtual time; the default constructor
// points at an owned clock instead. The constructing thread counts as the UI thread.
HeadlessHost::HeadlessHost(VirtualClock& clock)
    : clock_(&clock), uiThread_(std::this_thread::get_id())
{
}

HeadlessHost::~HeadlessHost() = default;

std::unique_ptr<NativeWindow> HeadlessHost::CreateNativeWindow(WindowMessageTarget& target,
                                                               HostWindowId owner)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Ids come from an increasing counter, so a freed id is not handed out again.
    const HostWindowId id = nextId_++;
    // The host keeps only a raw pointer; the caller owns the window, and its destructor
    // unregisters it.
    auto window = std::make_unique<HeadlessWindow>(*this, target, id, owner);
    windows_[id] = window.get();
    // New windows start at the top of the z-order.
    zOrder_.push_back(id);
    return window;
}

void HeadlessHost::Unregister(HostWindowId id)
{
    std::lock_guard<std::mutex> lock(mutex_);
    windows_.erase(id);
    zOrder_.erase(std::remove(zOrder_.begin(), zOrder_.end(), id), zOrder_.end());
    if (capture_ == id)
        capture_ = 0;
    if (dragWindow_ == id)
        dragWindow_ = 0;
}

void HeadlessHost::Raise(HostWindowId id)
{
    // Removing before appending keeps each id in the list once.
    zOrder_.erase(std::remove(zOrder_.begin(), zOrder_.end(), id), zOrder_.end());
    zOrder_.push_back(id);
}

HeadlessWindow* HeadlessHost::FindWindow(HostWindowId id) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = windows_.find(id);
    return it == windows_.end() ? nullptr : it->second;
}

std::vector<HeadlessWindow*> HeadlessHost::Windows() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<HeadlessWindow*> all;
    for (auto& [id, window] : windows_)
        all.push_back(window);
    return all;
}

// --- queue -----------------------------------------------------------------

bool HeadlessHost::PostWindowMessage(HostWindowId window, unsigned message, WParam wParam,
                                     LParam lParam)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Messages to unknown ids are refused and not queued, so the caller learns the window is
        // gone.
        if (!windows_.count(window))
            return false;
        QueueEntry entry;
        entry.message = QueuedWindowMessage{window, message, wParam, lParam};
        queue_.push_back(std::move(entry));
    }
    // Notifying after the lock is released wakes waiters in WaitForQueued and RunModalLoop without
    // their blocking on the mutex.
    queued_.notify_all();
    return true;
}

LResult HeadlessHost::SendWindowMessage(HostWindowId window, unsigned message, WParam wParam,
                                        LParam lParam)
{
    // From another thread the send is wrapped in a closure and run synchronously on the UI thread,
    // where this method is called again and takes the direct path; the caller blocks until the
    // result is written.
    if (!IsUiThread()) {
        LResult result = 0;
        RunOnUiThread([&] { result = SendWindowMessage(window, message, wParam, lParam); });
        return result;
    }
    HeadlessWindow* target = FindWindow(window);
    // Sent messages go straight to WindowProc and skip the queue; an unknown window yields 0.
    return target ? target->Target().WindowProc(message, wParam, lParam) : 0;
}

void HeadlessHost::PostQuit(int exitCode)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        QueueEntry entry;
        // Quit travels through the queue in order, so messages posted before it are still
        // dispatched first.
        entry.kind = QueueEntry::Kind::Quit;
        entry.exitCode = exitCode;
        queue_.push_back(std::move(entry));
    }
    queued_.notify_all();
}

void HeadlessHost::RunOnUiThread(const std::function<void()>& fn)
{
    // On the UI thread the function runs inline, since waiting on the queue from the thread that
    // drains it would never finish.
    if (IsUiThread()) {
        fn();
        return;
    }
    // The flag is shared so both this waiter and the dispatched entry see the same value after the
    // entry is moved through the queue.
    auto done = std::make_shared<bool>(false);
    std::unique_lock<std::mutex> lock(mutex_);
    QueueEntry entry;
    entry.kind = QueueEntry::Kind::Closure;
    entry.closure = fn;
    entry.done = done;
    queue_.push_back(std::move(entry));
    queued_.notify_all();
    // The mutex is held from queueing until the wait releases it, and the caller returns only once
    // DispatchEntry has set the flag under the same mutex.
    closureDone_.wait(lock, [&] { return *done; });
}

bool HeadlessHost::PopEntry(QueueEntry& entry)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (queue_.empty())
        return false;
    entry = std::move(queue_.front());
    queue_.pop_front();
    return true;
}

void HeadlessHost::DispatchEntry(QueueEntry& entry)
{
    switch (entry.kind) {
    case QueueEntry::Kind::Quit:
        // Quit only sets a flag; the loops decide when to stop.
        quitPending_ = true;
        break;
    case QueueEntry::Kind::Closure:
        // The closure runs without the mutex held, so it may post or send messages itself.
        entry.closure();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            *entry.done = true;
        }
        closureDone_.notify_all();
        break;
    case QueueEntry::Kind::Message:
        // A message whose window was destroyed after posting is dropped.
        if (HeadlessWindow* window = FindWindow(entry.message.window)) {
            window->Target().DispatchQueuedMessage(entry.message.message, entry.message.wParam,
                                                   entry.message.lParam);
        }
        break;
    }
}

size_t HeadlessHost::DispatchPending()
{
    size_t count;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Only entries present at the start are dispatched; entries queued by their handlers wait
        // for the next call, so a handler that reposts cannot loop forever. For example, with 3
        // queued entries whose handlers add 2 more, the call returns 3.
        count = queue_.size();
    }
    size_t taken = 0;
    QueueEntry entry;
    while (taken < count && PopEntry(entry)) {
        ++taken;
        DispatchEntry(entry);
    }
    return taken;
}

std::vector<QueuedWindowMessage> HeadlessHost::QueuedMessages() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<QueuedWindowMessage> messages;
    // Copies pending messages without removing them, skipping quit and closure entries.
    for (const QueueEntry& entry : queue_) {
        if (entry.kind == QueueEntry::Kind::Message)
            messages.push_back(entry.message);
    }
    return messages;
}

bool HeadlessHost::QuitQueued() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    // True once a quit has been dispatched or while one is still queued.
    if (quitPending_)
        return true;
    return std::any_of(queue_.begin(), queue_.end(),
                       [](const QueueEntry& e) { return e.kind == QueueEntry::Kind::Quit; });
}

bool HeadlessHost::WaitForQueued(std::chrono::milliseconds realTimeout)
{
    std::unique_lock<std::mutex> lock(mutex_);
    // Waits in real time, not on the virtual clock, and returns false if nothing arrived within
    // the timeout.
    return queued_.wait_for(lock, realTimeout, [&] { return !queue_.empty(); });
}

// --- loops -----------------------------------------------------------------

void HeadlessHost::ScheduleAfter(uint32_t ms, std::function<void()> fn)
{
    // Due times are in virtual nanoseconds, and the order counter breaks ties so events due
    // together run in scheduling order. For example, at tick 5,000,000 a 2 ms event is due at
    // 7,000,000.
    scheduled_.push_back(
        ScheduledEvent{clock_->Ticks() + uint64_t(ms) * 1000000ull, scheduleOrder_++, std::move(fn)});
}

bool HeadlessHost::RunNextScheduled(uint64_t limitNs)
{
    auto next = std::min_element(scheduled_.begin(), scheduled_.end(),
                                 [](const ScheduledEvent& a, const ScheduledEvent& b) {
                                     return a.dueNs != b.dueNs ? a.dueNs < b.dueNs : a.order < b.order;
                                 });
    // Nothing runs if the earliest event is due after the limit, and the clock is left untouched.
    if (next == scheduled_.end() || next->dueNs > limitNs)
        return false;
    const uint64_t now = clock_->Ticks();
    // The clock only moves forward to the due time, so an overdue event runs at the current time.
    if (next->dueNs > now)
        clock_->AdvanceNs(next->dueNs - now);
    // The function is moved out and erased before it runs, so it can schedule new events without
    // invalidating the iterator.
    std::function<void()> fn = std::move(next->fn);
    scheduled_.erase(next);
    fn();
    return true;
}

void HeadlessHost::PumpMessages(uint32_t maxWaitMs)
{
    // Queued work takes priority; if any entry was dispatched the call returns without touching
    // the clock.
    if (DispatchPending() > 0)
        return;
    const uint64_t now = clock_->Ticks();
    const uint64_t deadline = now + uint64_t(maxWaitMs) * 1000000ull;
    // Runs at most one timer due within maxWaitMs, then drains whatever it queued.
    if (RunNextScheduled(deadline)) {
        DispatchPending();
        return;
    }
    // With nothing to do, the whole wait passes on the virtual clock at once instead of sleeping.
    clock_->AdvanceNs(deadline - now);
}

int HeadlessHost::RunModalLoop()
{
    // Frames stack so nested modal loops end independently; this loop indexes its own frame
    // because inner loops push and pop above it.
    const size_t frame = modalFrames_.size();
    modalFrames_.push_back(ModalFrame{});
    int result = -1;
    for (;;) {
        if (modalFrames_[frame].ended) {
            result = modalFrames_[frame].result;
            break;
        }
        // A quit ends every nested loop, and only the outermost loop, frame 0, clears the flag, so
        // the quit reaches each enclosing loop.
        if (quitPending_) {
            if (frame == 0)
                quitPending_ = false;
            break;
        }
        QueueEntry entry;
        if (PopEntry(entry)) {
            DispatchEntry(entry);
            continue;
        }
        // With the queue empty, timers run in due order however far ahead they are, advancing the
        // clock.
        if (RunNextScheduled(UINT64_MAX))
            continue;
        std::unique_lock<std::mutex> lock(mutex_);
        // Only with no queue work and no timers does the loop block in real time; after
        // modalIdleLimit_ with nothing posted it records giving up and leaves.
        if (!queued_.wait_for(lock, modalIdleLimit_, [&] { return !queue_.empty(); })) {
            modalLoopGaveUp_ = true;
            break;
        }
    }
    modalFrames_.pop_back();
    // Returns -1 when the loop left through quit or giving up rather than EndModalLoop.
    return result;
}

void HeadlessHost::EndModalLoop(int result)
{
    // Without a running modal loop the call does nothing.
    if (modalFrames_.empty())
        return;
    // Only the innermost loop is ended.
    modalFrames_.back().ended = true;
    modalFrames_.back().result = result;
}

// --- message boxes -----------------------------------------------------------

int HeadlessHost::ShowMessageBox(HostWindowId owner, const std::wstring& text,
                                 const std::wstring& caption, unsigned type)
{
    // Every box is recorded and answered with IDOK; the optional callback receives the recorded
    // entry.
    messageBoxes_.push_back(RecordedMessageBox{owner, text, caption, type});
    if (onMessageBox_)
        onMessageBox_(messageBoxes_.back());
    return IDOK;
}

int HeadlessHost::ShowPopupMenu(HostWindowId owner, const std::vector<std::wstring>& items,
                                int32_t x, int32_t y)
{
    popupMenus_.push_back(RecordedPopupMenu{owner, items, x, y});
    // The preset answer is returned only if it indexes an item, otherwise -1. For example, with
    // popupAnswer_ 2 the result is 2 for three items and -1 for two.
    return popupAnswer_ >= 0 && size_t(popupAnswer_) < items.size() ? popupAnswer_ : -1;
}

// --- pointer -----------------------------------------------------------------

HostWindowId HeadlessHost::WindowAt(int32_t x, int32_t y) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Walks from the top of the z-order down, so the most recently raised visible window
    // containing the point wins; 0 means no window.
    for (auto it = zOrder_.rbegin(); it != zOrder_.rend(); ++it) {
        auto found = windows_.find(*it);
        if (found != windows_.end() && found->second->IsVisible() &&
            found->second->GetWindowRect().Contains(x, y))
            return *it;
    }
    return 0;
}

HostWindowId HeadlessHost::PointerTarget(int32_t x, int32_t y) const
{
    // While any window holds capture, all pointer input goes to it regardless of position.
    return capture_ ? capture_ : WindowAt(x, y);
}

void HeadlessHost::DeliverPointer(HostWindowId id, unsigned message, WParam keys, int32_t x,
                                  int32_t y)
{
    HeadlessWindow* window = FindWindow(id);
    if (!window)
        return;
    const SkinRect rect = window->GetWindowRect();
    // Screen coordinates are shifted to the target window's origin before being packed into
    // lParam.
    window->Target().DispatchQueuedMessage(message, keys,
                                           MakePointLParam(x - rect.left, y - rect.top));
}

void HeadlessHost::MouseDown(int32_t x, int32_t y)
{
    pointerX_ = x;
    pointerY_ = y;
    buttonDown_ = true;
    DeliverPointer(PointerTarget(x, y), WM_LBUTTONDOWN, MK_LBUTTON, x, y);
}

void HeadlessHost::MouseUp(int32_t x, int32_t y)
{
    pointerX_ = x;
    pointerY_ = y;
    buttonDown_ = false;
    // The release that ends a move drag is swallowed, so no window sees that button-up.
    if (dragWindow_) {
        dragWindow_ = 0;
        return;
    }
    DeliverPointer(PointerTarget(x, y), WM_LBUTTONUP, 0, x, y);
}

void HeadlessHost::RightClick(int32_t x, int32_t y)
{
    pointerX_ = x;
    pointerY_ = y;
    const HostWindowId target = PointerTarget(x, y);
    // The context-menu message carries the window id in wParam and screen coordinates, not
    // window-relative ones.
    if (HeadlessWindow* window = FindWindow(target))
        window->Target().DispatchQueuedMessage(WM_CONTEXTMENU, WParam(target), MakePointLParam(x, y));
}

void HeadlessHost::MouseMove(int32_t x, int32_t y)
{
    pointerX_ = x;
    pointerY_ = y;
    if (dragWindow_) {
        // During a drag the window follows the pointer's offset from the drag start, and no
        // mouse-move reaches any window. For example, origin (100,50), anchor (110,60) and pointer
        // (130,65) move the window to (120,55).
        if (HeadlessWindow* window = FindWindow(dragWindow_))
            window->Move(dragOriginX_ + (x - dragAnchorX_), dragOriginY_ + (y - dragAnchorY_));
        return;
    }
    const HostWindowId target = PointerTarget(x, y);
    if (!target)
        return;
    // The cursor query is sent only when no window holds capture, with the hit-test code and the
    // mouse-move message packed into lParam.
    if (!capture_)
        SendWindowMessage(target, WM_SETCURSOR, target, LParam(HTCLIENT | (WM_MOUSEMOVE << 16)));
    // The left-button flag mirrors buttonDown_, so handlers can tell a drag from a hover.
    DeliverPointer(target, WM_MOUSEMOVE, buttonDown_ ? MK_LBUTTON : 0, x, y);
}

void HeadlessHost::DoubleClick(int32_t x, int32_t y)
{
    // Produces down, up, double-click and up in that order; the double-click message itself
    // carries the button flag.
    MouseDown(x, y);
    MouseUp(x, y);
    pointerX_ = x;
    pointerY_ = y;
    buttonDown_ = true;
    DeliverPointer(PointerTarget(x, y), WM_LBUTTONDBLCLK, MK_LBUTTON, x, y);
    MouseUp(x, y);
}

void HeadlessHost::BeginDrag(HeadlessWindow& window)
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
