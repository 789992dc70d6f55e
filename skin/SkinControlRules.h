#pragma once
#include <cstdint>
#include <span>

#include "skin/SkinControls.h"

// Mouse interaction rules shared by every window. A window calls these from its
// own mouse handlers (after its own drag-area and busy tests) with one group of
// like records at a time, and posts what they report to itself as
// (message, wParam = index in the group, lParam = 0).
//
// Posting follows the pending flag: a rule that wants to post posts only when
// the record's pending flag is clear, and then sets it; the message's handler
// clears it. While the flag is set the record's state still changes.

struct ControlAction {
    int32_t index = -1;  // record the rule acted on within the group, -1 none
    bool post = false;   // post (message, wParam) to the window
    uint32_t message = 0;
    uint32_t wParam = 0;
    bool changed = false;  // a state or the thumb moved: compose a frame
};

// Mouse button down at (x, y).
ControlAction PressButtons(std::span<SkinButton> buttons, int32_t x, int32_t y);
ControlAction PressCheckBoxes(std::span<SkinCheck> checks, int32_t x, int32_t y);
ControlAction PressRadioButtons(std::span<SkinCheck> radios, int32_t x, int32_t y);
ControlAction PressSwitches(std::span<SkinSwitch> switches, int32_t x, int32_t y);
ControlAction PressSliders(std::span<SkinSlider> sliders, int32_t x, int32_t y);

// Pointer move to (x, y): Track on each slider until one returns true (index),
// posting when that slider is being dragged.
ControlAction MoveSliders(std::span<SkinSlider> sliders, int32_t x, int32_t y);

// Mouse button up at (x, y).
ControlAction ReleaseButtons(std::span<SkinButton> buttons, int32_t x, int32_t y);
// Every held slider goes back to its normal state; the first shown one acts
// (and posts) unless mayReport is false, when all of them let go silently.
ControlAction ReleaseSliders(std::span<SkinSlider> sliders, bool mayReport = true);

// Pointer shape: true when (x, y) is over an enabled clickable record of the
// group (the window shows the hand then, else the arrow). For sliders use the
// index reported by MoveSliders.
bool IsOverClickable(std::span<const SkinButton> buttons, int32_t x, int32_t y);
bool IsOverClickable(std::span<const SkinCheck> checks, int32_t x, int32_t y);
bool IsOverClickable(std::span<const SkinSwitch> switches, int32_t x, int32_t y);
