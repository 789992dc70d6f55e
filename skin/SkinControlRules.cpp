/*
 * Mouse rules for skin controls. Each function scans one group in order, acts on the first record
 * that qualifies, and returns a ControlAction with its index, whether to post and whether to
 * compose a frame. ActOn is the one place that posts, and it keeps to the pending flag. Toggle
 * serves both check boxes and switches. Presses set Pressed or Dragging, MoveSliders tracks the
 * drag, and the release rules return records to Normal.
 */
#include "skin/SkinControlRules.h"

namespace {

// Marks an action on record `index`, posting its message unless one is
// already pending for it.
template <typename Record>
ControlAction ActOn(Record& record, size_t index)
{
    // changed is always set. post, message and wParam (the index) are filled only when nothing is
    // pending, so repeated actions before the handler runs give a single message.
    ControlAction action;
    action.index = static_cast<int32_t>(index);
    action.changed = true;
    if (!record.pending) {
        record.pending = true;
        action.post = true;
        action.message = record.message;
        action.wParam = static_cast<uint32_t>(index);
    }
    return action;
}

// Check boxes and switches: the first record under the pointer that is enabled
// flips between off and on, then posts.
template <typename Record, typename Shown>
ControlAction Toggle(std::span<Record> records, int32_t x, int32_t y, Shown shown)
{
    for (size_t i = 0; i < records.size(); ++i) {
        Record& record = records[i];
        // Disabled or hidden records under the pointer are passed over, so a later overlapping
        // record can still act.
        if (!shown(record) || !record.rect.Contains(x, y) || !record.IsEnabled())
            continue;
        record.Toggle();
        return ActOn(record, i);
    }
    return {};
}

}  // namespace

// A press only shows the pressed state and never posts. The post comes from ReleaseButtons.
ControlAction PressButtons(std::span<SkinButton> buttons, int32_t x, int32_t y)
{
    for (size_t i = 0; i < buttons.size(); ++i) {
        SkinButton& button = buttons[i];
        if (button.visible && button.rect.Contains(x, y) && button.IsEnabled()) {
            button.SetState(ButtonState::Pressed);
            ControlAction action;
            action.index = static_cast<int32_t>(i);
            action.changed = true;
            return action;
        }
    }
    return {};
}

ControlAction PressCheckBoxes(std::span<SkinCheck> checks, int32_t x, int32_t y)
{
    return Toggle(checks, x, y, [](const SkinCheck& c) { return c.visible; });
}

ControlAction PressSwitches(std::span<SkinSwitch> switches, int32_t x, int32_t y)
{
    // Switches are treated as always shown here, with no visible test.
    return Toggle(switches, x, y, [](const SkinSwitch&) { return true; });
}

ControlAction PressRadioButtons(std::span<SkinCheck> radios, int32_t x, int32_t y)
{
    for (size_t i = 0; i < radios.size(); ++i) {
        SkinCheck& radio = radios[i];
        // Only a radio that is Off reacts. Pressing one already On returns no action.
        if (radio.visible && radio.rect.Contains(x, y) && radio.State() == CheckState::Off) {
            radio.SetState(CheckState::On);
            return ActOn(radio, i);
        }
    }
    return {};
}

ControlAction PressSliders(std::span<SkinSlider> sliders, int32_t x, int32_t y)
{
    for (size_t i = 0; i < sliders.size(); ++i) {
        SkinSlider& slider = sliders[i];
        if (slider.visible && (slider.thumbRect.Contains(x, y) || slider.barRect.Contains(x, y)) &&
            slider.IsEnabled()) {
            // The drag starts and the slider tracks the press point at once, posting like a move.
            slider.SetState(SliderState::Dragging);
            slider.Track(x, y);
            return ActOn(slider, i);
        }
    }
    return {};
}

ControlAction MoveSliders(std::span<SkinSlider> sliders, int32_t x, int32_t y)
{
    for (size_t i = 0; i < sliders.size(); ++i) {
        SkinSlider& slider = sliders[i];
        // The thumb is compared before and after, so changed is true only when its left or top
        // edge actually moved.
        const SkinRect before = slider.thumbRect;
        if (!slider.Track(x, y))
            continue;
        const bool moved = before.left != slider.thumbRect.left || before.top != slider.thumbRect.top;
        // A slider being dragged posts. One that is not gives only its index, without posting,
        // which the pointer-shape test uses.
        if (slider.IsDragging()) {
            ControlAction action = ActOn(slider, i);
            action.changed = moved;
            return action;
        }
        ControlAction action;
        action.index = static_cast<int32_t>(i);
        action.changed = moved;
        return action;
    }
    return {};
}

ControlAction ReleaseButtons(std::span<SkinButton> buttons, int32_t x, int32_t y)
{
    // Every pressed button springs back; only the one under the pointer posts,
    // so a press released outside its button does nothing.
    ControlAction result;
    // With two pressed buttons and the pointer over the second, both go back to Normal and the
    // second posts. If the pointer is over neither, only changed is reported.
    for (size_t i = 0; i < buttons.size(); ++i) {
        SkinButton& button = buttons[i];
        if (!button.visible || !button.IsPressed())
            continue;
        button.SetState(ButtonState::Normal);
        result.changed = true;
        if (button.rect.Contains(x, y))
            return ActOn(button, i);
    }
    return result;
}

ControlAction ReleaseSliders(std::span<SkinSlider> sliders, bool mayReport)
{
    ControlAction reported;
    for (size_t i = 0; i < sliders.size(); ++i) {
        SkinSlider& slider = sliders[i];
        if (!slider.IsDragging())
            continue;
        // Every held slider lets go, so none stays grabbed; only the first
        // shown one reports where it was let go.
        slider.SetState(SliderState::Normal);
        // reported.index stays -1 until the first shown slider reports, so later held sliders let
        // go without reporting.
        if (mayReport && reported.index < 0 && slider.visible)
            reported = ActOn(slider, i);
    }
    return reported;
}

bool IsOverClickable(std::span<const SkinButton> buttons, int32_t x, int32_t y)
{
    for (const SkinButton& button : buttons) {
        if (button.visible && button.rect.Contains(x, y) && button.IsEnabled())
            return true;
    }
    return false;
}

bool IsOverClickable(std::span<const SkinCheck> checks, int32_t x, int32_t y)
{
    for (const SkinCheck& check : checks) {
        if (check.visible && check.rect.Contains(x, y) && check.IsEnabled())
            return true;
    }
    return false;
}

// Switches count as clickable without a visible test, matching PressSwitches.
bool IsOverClickable(std::span<const SkinSwitch> switches, int32_t x, int32_t y)
{
    for (const SkinSwitch& sw : switches) {
        if (sw.rect.Contains(x, y) && sw.IsEnabled())
            return true;
    }
    return false;
}
