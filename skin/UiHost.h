#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/MessageLoop.h"
#include "platform/WindowHost.h"

// A message waiting in the queue.
struct QueuedWindowMessage {
    HostWindowId window = 0;
    unsigned message = 0;
    WParam wParam = 0;
    LParam lParam = 0;
};

// The user-interface thread as the windows see it: one message queue for
// posted messages, quit requests and work handed over by other threads, the
// modal loops that dispatch it, and the windows, message boxes and pop-up
// menus of the platform's window host. The thread that makes it is the
// user-interface thread.
//
// The host only waits for native events (dispatching native input straight to
// the windows) until a deadline and wakes up; everything posted goes through
// this queue, and the loops take posted entries before they wait again, so a
// handler posted by a press runs before the release that follows it.
class UiHost : public MessageLoop, private PostedWork {
public:
    explicit UiHost(WindowHost& host);
    // The same over a host it owns and destroys last.
    explicit UiHost(std::unique_ptr<WindowHost> host);
    ~UiHost() override;
    UiHost(const UiHost&) = delete;
    UiHost& operator=(const UiHost&) = delete;

    // MessageLoop
    bool PostWindowMessage(HostWindowId window, unsigned message, WParam wParam, LParam lParam) override;
    LResult SendWindowMessage(HostWindowId window, unsigned message, WParam wParam, LParam lParam) override;
    void PostQuit(int exitCode) override;
    int RunModalLoop() override;
    void EndModalLoop(int result) override;
    void PumpMessages(uint32_t maxWaitMs) override;
    void RunOnUiThread(const std::function<void()>& fn) override;
    // Queues fn for the user-interface thread and returns at once, from any
    // thread: a worker that hands over its result this way never waits on a
    // loop that has ended. What is still queued when the host goes is
    // dropped without running.
    void PostToUiThread(std::function<void()> fn);
    bool IsUiThread() const override { return std::this_thread::get_id() == uiThread_; }
    Clock& GetClock() override { return host_.GetClock(); }

    // The native side.
    WindowHost& Native() { return host_; }
    DrawingBackend& Drawing() { return host_.Drawing(); }
    FileSystem& Files() { return host_.Files(); }
    std::unique_ptr<NativeWindow> CreateNativeWindow(WindowMessageTarget& target, HostWindowId owner)
    {
        return host_.CreateNativeWindow(target, owner);
    }
    int ShowMessageBox(HostWindowId owner, const std::wstring& text, const std::wstring& caption,
                       unsigned type)
    {
        return host_.ShowMessageBox(owner, text, caption, type);
    }
    int ShowPopupMenu(HostWindowId owner, const std::vector<std::wstring>& items, int32_t x, int32_t y)
    {
        return host_.ShowPopupMenu(owner, items, x, y);
    }

    // The queue as a test drives it. DispatchPending dispatches what is queued
    // at the call, in order (what those handlers post waits for the next
    // call), and returns how many entries it took. A queued quit request stays
    // queued for a modal loop to take.
    size_t DispatchPending();
    std::vector<QueuedWindowMessage> QueuedMessages() const;
    bool QuitQueued() const;
    // Blocks in real time until something is queued or the time-out passes.
    bool WaitForQueued(std::chrono::milliseconds realTimeout);

private:
    struct Entry {
        enum class Kind { Message, Quit, Closure } kind = Kind::Message;
        QueuedWindowMessage message;
        std::function<void()> closure;
        std::shared_ptr<bool> done;  // set when the closure has run (under mutex_); null when none waits
    };
    struct ModalFrame {
        bool ended = false;
        int result = 0;
    };

    // PostedWork
    bool HasPosted() const override;
    void DispatchPosted() override;

    void Push(Entry entry);
    // Takes the first entry; false when none.
    bool Pop(Entry& entry);
    void Dispatch(Entry& entry);
    // True when the innermost loop, frame, must end.
    bool LoopEnds(size_t frame) const;

    std::unique_ptr<WindowHost> ownedHost_;
    WindowHost& host_;
    const std::thread::id uiThread_;

    mutable std::mutex mutex_;
    std::condition_variable queued_;
    std::condition_variable closureDone_;
    std::deque<Entry> queue_;

    std::vector<ModalFrame> modalFrames_;
    bool quitPending_ = false;  // a quit request was taken off the queue
};
