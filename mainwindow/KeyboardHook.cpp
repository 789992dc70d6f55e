#include "mainwindow/KeyboardHook.h"

#include <utility>

#include "mainwindow/MainWindow.h"

KeyboardHook::KeyboardHook(const BusyGate& gate, HasWindowFn hasWindow, PostFn post)
    : gate_(gate), hasWindow_(std::move(hasWindow)), post_(std::move(post))
{}

KeyboardHook::~KeyboardHook()
{
    Uninstall();
}

void KeyboardHook::SetSource(KeySource* source)
{
    if (source == source_)
        return;
    const bool wasInstalled = subscribed_;
    Uninstall();
    source_ = source;
    if (wasInstalled)
        Install();
}

bool KeyboardHook::Install()
{
    if (!subscribed_ && source_)
        subscribed_ = source_->Subscribe(*this);
    return subscribed_;
}

void KeyboardHook::Uninstall()
{
    if (subscribed_)
        source_->Unsubscribe();
    subscribed_ = false;
}

void KeyboardHook::Rearm()
{
    latch_ = kNoKey;
    armed_ = true;
}

bool KeyboardHook::MessageForKey(uint32_t virtualKey, unsigned& message, WParam& wParam)
{
    if (virtualKey == VirtualKey::kEscape) {
        message = MainMsg::kEscapeHotKey;
        wParam = 0;
    } else if (virtualKey >= VirtualKey::kDigit0 + 1 && virtualKey <= VirtualKey::kDigit0 + 6) {
        message = MainMsg::kPatternHotKey;
        wParam = virtualKey;
    } else if (virtualKey >= VirtualKey::kF1 && virtualKey <= VirtualKey::kF1 + 5) {
        message = MainMsg::kRgbwHotKey;
        wParam = virtualKey;
    } else if (virtualKey == VirtualKey::kF12) {
        message = MainMsg::kHardwareReset;
        // F12 acts exactly as a click on the hardware-reset button.
        wParam = MainCtrl::kBtnHwReset;
    } else {
        return false;
    }
    return true;
}

void KeyboardHook::OnGlobalKey(const KeyEvent& event)
{
    // The release of the latched key re-arms the hook even while it is
    // silenced. A hot key that starts an operation (F12, ESC, a pattern key)
    // is nearly always released while that operation runs; passing the
    // release over would leave every hot key dead until that same key was
    // pressed again.
    if (event.transition == KeyTransition::Up) {
        if (event.virtualKey == latch_)
            Rearm();
        return;
    }
    // Silenced: a key pressed now is passed over and the latch stays as it is.
    if (gate_.SilencesHotKeys())
        return;

    switch (event.transition) {
        case KeyTransition::Down:
            if (armed_ && hasWindow_()) {
                unsigned message = 0;
                WParam wParam = 0;
                if (MessageForKey(event.virtualKey, message, wParam))
                    post_(message, wParam, 0);
                latch_ = event.virtualKey;
            }
            armed_ = false;
            break;
        case KeyTransition::Up:
        case KeyTransition::SysDown:
        case KeyTransition::SysUp:
            break;
    }
}
