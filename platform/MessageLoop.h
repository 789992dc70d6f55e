#pragma once
#include <cstdint>
#include <functional>

#include "platform/MessageVocabulary.h"

class Clock;

// Message loop seam: the window messages of the command bus, their queue and
// the loops that dispatch them. The user-interface thread owns the loop and
// every window; other threads only post, send and hand over closures.

class MessageLoop {
public:
    virtual ~MessageLoop() = default;

    // Queues a message for the window and returns at once; the loop hands it
    // to the window on the user-interface thread, in posting order. Safe from
    // any thread. False when the window does not exist.
    virtual bool PostWindowMessage(HostWindowId window, unsigned message, WParam wParam, LParam lParam) = 0;
    // Hands the message straight to the window procedure and returns its
    // result. On another thread the call runs on the user-interface thread and
    // waits for it. 0 when the window does not exist.
    virtual LResult SendWindowMessage(HostWindowId window, unsigned message, WParam wParam,
                                      LParam lParam) = 0;
    // Queues a quit request behind the messages already posted. Safe from any
    // thread. It ends every running modal loop, innermost first.
    virtual void PostQuit(int exitCode) = 0;

    // Dispatches messages and input until a quit request is taken from the
    // queue or EndModalLoop is called for this loop. Returns the EndModalLoop
    // result, or -1 when a quit ended it. Loops nest; the outermost loop takes
    // the quit request off, so a later loop runs normally. User-interface
    // thread only.
    virtual int RunModalLoop() = 0;
    // Ends the innermost running modal loop with the given result.
    virtual void EndModalLoop(int result) = 0;

    // Blocks until at least one message or input event has been dispatched or
    // maxWaitMs have passed, whichever comes first, and dispatches what is
    // waiting. It never spins: the wait is a blocking wait with a deadline.
    // User-interface thread only.
    virtual void PumpMessages(uint32_t maxWaitMs) = 0;

    // Runs fn on the user-interface thread and returns when it has run. On the
    // user-interface thread it runs at once; from another thread it waits for
    // the loop to reach it.
    virtual void RunOnUiThread(const std::function<void()>& fn) = 0;
    virtual bool IsUiThread() const = 0;

    // The clock whose time the loop's waits follow.
    virtual Clock& GetClock() = 0;
};
