#pragma once
#include <cstdint>

// Global keyboard seam: every key press and release of the user's session,
// whichever program has the focus, as Windows virtual-key codes. A source only
// watches; the keys still reach the program that has the focus.

// How a key changed. With an Alt key held (and no Ctrl key, which turns Alt
// into AltGr) a key is a system key: its press and release come as SysDown and
// SysUp, the Alt key's own press included.
enum class KeyTransition : uint8_t { Down, Up, SysDown, SysUp };

struct KeyEvent {
    // Virtual-key code. Keys that have no layout-independent code come with a
    // code above 0xFF that is unique per physical key, so that the press and
    // the release of such a key still pair up.
    uint32_t virtualKey = 0;
    KeyTransition transition = KeyTransition::Down;
};

// Virtual-key codes used by the hot keys and the Alt rule.
namespace VirtualKey {
constexpr uint32_t kEscape = 0x1B;
constexpr uint32_t kDigit0 = 0x30;   // main keyboard row '0'..'9': 0x30..0x39
constexpr uint32_t kNumpad0 = 0x60;  // keypad digits: 0x60..0x69
constexpr uint32_t kF1 = 0x70;       // F1..F24: 0x70..0x87
constexpr uint32_t kF12 = 0x7B;
constexpr uint32_t kLeftShift = 0xA0;
constexpr uint32_t kRightShift = 0xA1;
constexpr uint32_t kLeftControl = 0xA2;
constexpr uint32_t kRightControl = 0xA3;
constexpr uint32_t kLeftAlt = 0xA4;
constexpr uint32_t kRightAlt = 0xA5;
}  // namespace VirtualKey

// Receives the events of a source, on the user-interface thread.
class KeySink {
public:
    virtual ~KeySink() = default;
    virtual void OnGlobalKey(const KeyEvent& event) = 0;
};

class KeySource {
public:
    virtual ~KeySource() = default;

    // Delivers every key event from now on to sink, on the user-interface
    // thread, in the order the keys changed; the thread that watches the
    // keyboard never waits for the user-interface thread. One sink at a time:
    // a second call replaces the first sink. False when the keyboard cannot be
    // watched; the program then runs without global keys. User-interface
    // thread only.
    virtual bool Subscribe(KeySink& sink) = 0;
    // Ends the delivery: no event reaches the sink after this returns, not
    // even one that was already on its way. User-interface thread only.
    virtual void Unsubscribe() = 0;
};

// Turns plain presses and releases into the four transitions by following the
// Alt and Ctrl keys, for a source whose platform does not tell system keys
// apart. One instance per keyboard stream; not thread-safe.
class SystemKeyTracker {
public:
    KeyTransition Press(uint32_t virtualKey)
    {
        Set(virtualKey, true);
        return AltActive() ? KeyTransition::SysDown : KeyTransition::Down;
    }
    KeyTransition Release(uint32_t virtualKey)
    {
        Set(virtualKey, false);
        return AltActive() ? KeyTransition::SysUp : KeyTransition::Up;
    }

private:
    void Set(uint32_t virtualKey, bool down)
    {
        const uint8_t bit = virtualKey == VirtualKey::kLeftAlt        ? 1
                            : virtualKey == VirtualKey::kRightAlt     ? 2
                            : virtualKey == VirtualKey::kLeftControl  ? 4
                            : virtualKey == VirtualKey::kRightControl ? 8
                                                                      : 0;
        held_ = down ? uint8_t(held_ | bit) : uint8_t(held_ & ~bit);
    }
    bool AltActive() const { return (held_ & 3) != 0 && (held_ & 12) == 0; }

    uint8_t held_ = 0;
};
