/*
 * Keeps one mutex-guarded queue of entries (posted window messages, quit requests and closures)
 * that other threads can push to and the user-interface thread's loops pop and dispatch. Push
 * wakes both the native host and anything waiting on queued_. RunModalLoop, PumpMessages,
 * DispatchPending and the PostedWork hooks all drain the queue through Pop and Dispatch. Modal
 * loops nest as a stack of frames: EndModalLoop ends the innermost one, while a dequeued quit ends
 * every loop until the outermost loop clears it. Cross-thread sends and RunOnUiThread block on
 * closureDone_ until the closure's done flag is set.
 */
#include "skin/UiHost.h"

#include <algorithm>

#include "platform/Clock.h"

UiHost::UiHost(WindowHost& host) : host_(host), uiThread_(std::this_thread::get_id())
{
    host_.AttachQueue(*this);
}

UiHost::UiHost(std::unique_ptr<WindowHost> host)
    : ownedHost_(std::move(host)), host_(*ownedHost_), uiThread_(std::this_thread::get_id())
{
    host_.AttachQueue(*this);
}

UiHost::~UiHost() = default;

void UiHost::Push(Entry entry)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(std::move(entry));
    }
    // The lock is released before notifying. notify_all wakes WaitForQueued, and Wake gets the
    // host out of WaitForEvents.
    queued_.notify_all();
    host_.Wake();
}

bool UiHost::Pop(Entry& entry)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (queue_.empty())
        return false;
    entry = std::move(queue_.front());
    queue_.pop_front();
    return true;
}

void UiHost::Dispatch(Entry& entry)
{
    switch (entry.kind) {
        case Entry::Kind::Quit:
            quitPending_ = true;
            break;
        case Entry::Kind::Closure:
            entry.closure();
            if (entry.done) {
                {
                    std::lock_guard<std::mutex> lock(mutex_);
                    *entry.done = true;
                }
                closureDone_.notify_all();
            }
            break;
        case Entry::Kind::Message:
            // A message whose window the host no longer knows is dropped.
            if (WindowMessageTarget* target = host_.TargetOf(entry.message.window))
                target->DispatchQueuedMessage(entry.message.message, entry.message.wParam,
                                              entry.message.lParam);
            break;
    }
}

bool UiHost::HasPosted() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return !queue_.empty();
}

void UiHost::DispatchPosted()
{
    Entry entry;
    if (Pop(entry))
        Dispatch(entry);
}

bool UiHost::PostWindowMessage(HostWindowId window, unsigned message, WParam wParam, LParam lParam)
{
    // Posting to an unknown window fails at once. The lookup is repeated at dispatch, because the
    // window may go away in between.
    if (!host_.TargetOf(window))
        return false;
    Entry entry;
    entry.message = QueuedWindowMessage{window, message, wParam, lParam};
    Push(std::move(entry));
    return true;
}

LResult UiHost::SendWindowMessage(HostWindowId window, unsigned message, WParam wParam, LParam lParam)
{
    // From another thread, the send becomes a blocking closure that calls this method again on the
    // user-interface thread, where it takes the direct branch. The caller blocks until that
    // closure has run, so result is still alive when it is written.
    if (!IsUiThread()) {
        LResult result = 0;
        RunOnUiThread([&] { result = SendWindowMessage(window, message, wParam, lParam); });
        return result;
    }
    WindowMessageTarget* target = host_.TargetOf(window);
    return target ? target->WindowProc(message, wParam, lParam) : 0;
}

void UiHost::PostQuit(int)
{
    Entry entry;
    entry.kind = Entry::Kind::Quit;
    Push(std::move(entry));
}

void UiHost::RunOnUiThread(const std::function<void()>& fn)
{
    // On the user-interface thread the closure runs inline. Queuing it and waiting would never
    // return, because this same thread would have to dispatch it.
    if (IsUiThread()) {
        fn();
        return;
    }
    Entry entry;
    entry.kind = Entry::Kind::Closure;
    entry.closure = fn;
    entry.done = std::make_shared<bool>(false);
    // A second reference to done is kept because entry is moved into the queue; this waiter still
    // needs the flag after the move.
    std::shared_ptr<bool> done = entry.done;
    Push(std::move(entry));
    std::unique_lock<std::mutex> lock(mutex_);
    closureDone_.wait(lock, [&] { return *done; });
}

void UiHost::PostToUiThread(std::function<void()> fn)
{
    Entry entry;
    entry.kind = Entry::Kind::Closure;
    entry.closure = std::move(fn);
    Push(std::move(entry));
}

bool UiHost::LoopEnds(size_t frame) const
{
    // A quit taken by any loop ends this loop too.
    return modalFrames_[frame].ended || quitPending_;
}

int UiHost::RunModalLoop()
{
    const size_t frame = modalFrames_.size();
    modalFrames_.push_back(ModalFrame{});
    while (!LoopEnds(frame)) {
        Entry entry;
        if (Pop(entry))
            Dispatch(entry);
        else
            host_.WaitForEvents(WindowHost::kWaitForever);
    }
    int result = -1;
    // An ended frame returns its own result, while a quit gives -1. Only the outermost frame
    // clears quitPending_, so every nested loop unwinds first.
    if (modalFrames_[frame].ended)
        result = modalFrames_[frame].result;
    else if (frame == 0)
        quitPending_ = false;  // the outermost loop takes the quit request off
    modalFrames_.pop_back();
    return result;
}

void UiHost::EndModalLoop(int result)
{
    if (modalFrames_.empty())
        return;
    // Only the innermost loop is marked. Wake gets it out of WaitForEvents so it sees the flag.
    modalFrames_.back().ended = true;
    modalFrames_.back().result = result;
    host_.Wake();
}

void UiHost::PumpMessages(uint32_t maxWaitMs)
{
    // If anything was dispatched, this returns without waiting. Otherwise it waits once, up to
    // maxWaitMs, and then dispatches whatever arrived.
    if (DispatchPending() > 0)
        return;
    host_.WaitForEvents(maxWaitMs);
    DispatchPending();
}

size_t UiHost::DispatchPending()
{
    size_t count;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The count is taken up front, so entries that handlers post during this call wait for the
        // next call.
        count = queue_.size();
    }
    size_t taken = 0;
    Entry entry;
    while (taken < count && Pop(entry)) {
        ++taken;
        Dispatch(entry);
    }
    return taken;
}

std::vector<QueuedWindowMessage> UiHost::QueuedMessages() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<QueuedWindowMessage> messages;
    for (const Entry& entry : queue_) {
        if (entry.kind == Entry::Kind::Message)
            messages.push_back(entry.message);
    }
    return messages;
}

bool UiHost::QuitQueued() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    // A quit already taken off the queue still counts as queued here.
    if (quitPending_)
        return true;
    return std::any_of(queue_.begin(), queue_.end(),
                       [](const Entry& e) { return e.kind == Entry::Kind::Quit; });
}

bool UiHost::WaitForQueued(std::chrono::milliseconds realTimeout)
{
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate guards against spurious wake-ups. The result is true when something is queued
    // and false on time-out.
    return queued_.wait_for(lock, realTimeout, [&] { return !queue_.empty(); });
}
