#pragma once
#include <atomic>
#include <cstdint>
#include <thread>

#include "platform/KeySource.h"

// Global keys on Windows: a WH_KEYBOARD_LL hook on a thread of the source's
// own, which pumps its own messages as a low-level hook needs. The hook
// procedure never waits for the user-interface thread: it posts each event to
// a message-only window made on the user-interface thread by Subscribe, whose
// window procedure calls the sink. A message-only window also receives its
// messages inside the modal loops of message boxes and pop-up menus. Every
// key is passed on down the hook chain.
//
// Under Wine the hook sees keys only while a Wine window has the focus.
class LowLevelKeySource : public KeySource {
public:
    LowLevelKeySource() = default;
    ~LowLevelKeySource() override;
    LowLevelKeySource(const LowLevelKeySource&) = delete;
    LowLevelKeySource& operator=(const LowLevelKeySource&) = delete;

    bool Subscribe(KeySink& sink) override;
    void Unsubscribe() override;

    // The message the hook posts to the window: wParam the virtual-key code,
    // lParam the transition in its low two bits and the subscription's
    // generation above them. Public for the window procedure.
    static constexpr unsigned kKeyMessage = 0x0400 + 0x7A1;  // WM_USER + n

    // Delivers a posted event when it belongs to the current subscription.
    void Deliver(uintptr_t wParam, intptr_t lParam);

private:
    void HookThread(intptr_t generation, void* window, void* ready, bool* installed);

    KeySink* sink_ = nullptr;
    void* window_ = nullptr;  // HWND of the message-only window
    std::thread thread_;
    unsigned long threadId_ = 0;
    // Bumped by every Subscribe and Unsubscribe: an event posted under an
    // earlier subscription is dropped on arrival.
    intptr_t generation_ = 0;
};
