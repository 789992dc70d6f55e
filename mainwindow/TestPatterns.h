#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

#include "device/BoxSession.h"
#include "mainwindow/BusyGate.h"
#include "mainwindow/KeyboardHook.h"
#include "mainwindow/PanelView.h"
#include "skin/SkinControlSet.h"

// The test patterns: the Pattern and RGBW switches, which light a pattern on
// the selected box and lock the window down to that switch while it is on,
// and the global hot keys, which light a pattern on the box at a list
// position or clear it on every box. All of it runs on the window's thread.
// It borrows the window's session, gate, controls and panel, which outlive
// it, and owns the hot keys' hook.
class TestPatterns {
public:
    // What the patterns ask of their window: a frame composed; the panel
    // enabled or disabled; an error message of the error table shown.
    struct Window {
        std::function<void()> compose;
        std::function<void(bool enable)> setPanelEnabled;
        std::function<void(size_t error)> showError;
    };

    TestPatterns(BoxSession& session, BusyGate& gate, SkinControlSet& controls, PanelView& panel,
                 KeyboardHook::HasWindowFn hasWindow, KeyboardHook::PostFn post, Window window);

    // Global hot keys: one subscription to the key source from a successful
    // start-up until the window is destroyed. Rearm at Serial COM off only
    // returns the hook to its start state; the hook stays silent while no
    // connection is up and answers again after every connection.
    KeyboardHook& Hook() { return hook_; }

    // The switches' handlers and the hot keys' (which carry no pending flag).
    void OnPatternSwitch(uint32_t index);
    void OnRgbwSwitch(uint32_t index);
    void OnPatternHotKey(WParam virtualKey);
    void OnRgbwHotKey(WParam virtualKey);
    void OnEscapeHotKey();

private:
    // Pattern or RGBW switch (switchIndex) turned on or off by a click.
    void Switch(int switchIndex, uint8_t onCode, uint32_t index);
    // Pattern (or RGBW) on for the box at a list position; pattern off on
    // every box.
    void OnListedBox(WParam virtualKey, WParam firstKey, uint8_t onCode);
    void OffEveryBox();
    // Runs a hot key's sequence, whose read-back of the selected box leaves
    // the working record as the panel made it.
    void KeepingThePanel(const std::function<void()>& sequence);

    BoxSession& session_;
    BusyGate& gate_;
    SkinControlSet& controls_;
    PanelView& panel_;
    Window window_;
    KeyboardHook hook_;
};
