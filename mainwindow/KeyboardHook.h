#pragma once
#include <cstdint>
#include <functional>

#include "mainwindow/BusyGate.h"
#include "platform/KeySource.h"
#include "platform/MessageLoop.h"

// The control centre's global hot keys: a key press seen on the key source
// becomes one command-bus message posted to the main window.
//
//   ESC        WM_USER+502, wParam 0      (all patterns off)
//   '1'..'6'   WM_USER+500, wParam code   (test pattern on box n)
//   F1..F6     WM_USER+501, wParam code   (RGBW pattern on box n)
//   F12        WM_USER+201, wParam 1      (hardware reset, as its button)
//
// A held key is reported once: the first press posts and disarms the hook,
// repeats and any other key pressed meanwhile post nothing, and the release of
// the latched key arms it again. While no connection is up, or while a worker,
// a switched-on pattern or the ESC operation runs, the hook posts nothing and
// latches nothing; only the release of the latched key still re-arms it, so a
// hot key that started an operation leaves the hook ready once it is over.
// System keys (Alt held) are ignored.
//
// The hook holds at most one subscription to its key source, whatever it
// handles. Runs on the user-interface thread.
class KeyboardHook : public KeySink {
public:
    static constexpr uint32_t kNoKey = 0xFF;

    // gate: the main window's, which says when the hook is silenced.
    // hasWindow: whether the main window has a native window to post to.
    // post: posts a message to the main window.
    using HasWindowFn = std::function<bool()>;
    using PostFn = std::function<void(unsigned message, WParam wParam, LParam lParam)>;

    KeyboardHook(const BusyGate& gate, HasWindowFn hasWindow, PostFn post);
    ~KeyboardHook() override;
    KeyboardHook(const KeyboardHook&) = delete;
    KeyboardHook& operator=(const KeyboardHook&) = delete;

    // The source to subscribe to (null: none, no hot keys). Moves a held
    // subscription over to the new source.
    void SetSource(KeySource* source);
    // Subscribes to the source unless a subscription is held already; true
    // when one is held afterwards.
    bool Install();
    void Uninstall();
    bool Installed() const { return subscribed_; }
    // Back to the start state: no key latched, armed.
    void Rearm();

    uint32_t Latch() const { return latch_; }
    bool Armed() const { return armed_; }

    void OnGlobalKey(const KeyEvent& event) override;

    // The message and wParam a key posts; false for a key that posts nothing.
    static bool MessageForKey(uint32_t virtualKey, unsigned& message, WParam& wParam);

private:
    const BusyGate& gate_;
    HasWindowFn hasWindow_;
    PostFn post_;
    KeySource* source_ = nullptr;
    bool subscribed_ = false;
    uint32_t latch_ = kNoKey;
    bool armed_ = true;
};
