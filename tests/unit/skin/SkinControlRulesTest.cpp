// Press / move / release rules and the pending flag, on groups of records.
#include <gtest/gtest.h>
#include "tests/support/TestPlatform.h"

#include <array>

#include "skin/SkinControlRules.h"
#include "tests/unit/skin/SkinTestSupport.h"

namespace {

// This is the base the message numbers are offset from, the same value as the Windows WM_USER.
constexpr uint32_t kWmUser = 0x400;

std::array<SkinButton, 3> Buttons()
{
    std::array<SkinButton, 3> buttons;
    for (size_t i = 0; i < buttons.size(); ++i) {
        // The three buttons are 50 x 20 and 100 apart: x 0 to 50, 100 to 150, and 200 to 250. Each
        // posts its own message, from +201 to +203.
        buttons[i].rect = {static_cast<int32_t>(100 * i), 0, static_cast<int32_t>(100 * i + 50), 20};
        buttons[i].visible = true;
        buttons[i].message = kWmUser + 201 + static_cast<uint32_t>(i);
    }
    return buttons;
}

template <typename Record>
std::array<Record, 3> Toggles(uint32_t message)
{
    std::array<Record, 3> records;
    for (size_t i = 0; i < records.size(); ++i) {
        // The records are stacked 24 apart, each 18 x 19. For example, record 1 spans y 24 to 43.
        // All share one message, so only the wParam tells them apart.
        records[i].rect = {0, static_cast<int32_t>(24 * i), 18, static_cast<int32_t>(24 * i + 19)};
        records[i].message = message;
    }
    return records;
}

}  // namespace

TEST(ButtonRules, PressThenReleaseInsidePostsOnce)
{
    auto buttons = Buttons();
    // (110, 5) hits button 1. A press only changes the frame and posts nothing.
    ControlAction press = PressButtons(buttons, 110, 5);
    EXPECT_EQ(press.index, 1);
    EXPECT_FALSE(press.post);
    EXPECT_EQ(buttons[1].Frame(), 2);

    // A release inside the pressed button posts its message with the button's index as wParam, and
    // sets pending.
    ControlAction release = ReleaseButtons(buttons, 120, 10);
    EXPECT_TRUE(release.post);
    EXPECT_EQ(release.message, kWmUser + 202);
    EXPECT_EQ(release.wParam, 1u);
    EXPECT_EQ(buttons[1].Frame(), 0);
    EXPECT_TRUE(buttons[1].pending);
}

TEST(ButtonRules, ReleaseOutsideOrWhilePendingPostsNothing)
{
    auto buttons = Buttons();
    PressButtons(buttons, 10, 5);
    // Right edges are exclusive, so x 50 misses button 0. The release still clears the pressed
    // frame.
    ControlAction outside = ReleaseButtons(buttons, 50, 5);  // right edge excluded
    EXPECT_FALSE(outside.post);
    EXPECT_TRUE(outside.changed);
    EXPECT_EQ(buttons[0].Frame(), 0);
    EXPECT_FALSE(buttons[0].pending);

    // With pending set by hand, the press still shows the pressed frame, but the release posts
    // nothing.
    buttons[0].pending = true;
    PressButtons(buttons, 0, 0);  // left and top edges count
    EXPECT_EQ(buttons[0].Frame(), 2);
    ControlAction blocked = ReleaseButtons(buttons, 0, 0);
    EXPECT_FALSE(blocked.post);
    EXPECT_EQ(buttons[0].Frame(), 0);
}

TEST(ButtonRules, DisabledAndHiddenButtonsIgnorePresses)
{
    auto buttons = Buttons();
    // A disabled button shows frame 3. A hidden one keeps frame 0. Neither takes the press or
    // counts as clickable.
    buttons[0].SetState(ButtonState::Disabled);
    buttons[1].visible = false;
    EXPECT_EQ(PressButtons(buttons, 10, 5).index, -1);
    EXPECT_EQ(PressButtons(buttons, 110, 5).index, -1);
    EXPECT_EQ(buttons[0].Frame(), 3);
    EXPECT_EQ(buttons[1].Frame(), 0);
    EXPECT_FALSE(IsOverClickable(std::span<const SkinButton>(buttons), 10, 5));
    EXPECT_FALSE(IsOverClickable(std::span<const SkinButton>(buttons), 110, 5));
    EXPECT_TRUE(IsOverClickable(std::span<const SkinButton>(buttons), 210, 5));
}

TEST(CheckRules, PressTogglesEnabledBoxesOnly)
{
    struct Case {
        int32_t before, after;
        bool post;
    };
    // States 0 and 1 swap and post. States 2 and 3 neither change nor post.
    const Case cases[] = {{0, 1, true}, {1, 0, true}, {2, 2, false}, {3, 3, false}};
    for (const Case& c : cases) {
        auto checks = Toggles<SkinCheck>(kWmUser + 1);
        for (auto& check : checks)
            check.visible = true;
        checks[1].SetState(static_cast<CheckState>(c.before));
        // The point (5, 30) lies in record 1 (y 24 to 43).
        ControlAction action = PressCheckBoxes(checks, 5, 30);
        EXPECT_EQ(checks[1].Frame(), c.after) << "state " << c.before;
        EXPECT_EQ(action.post, c.post) << "state " << c.before;
        if (c.post) {
            EXPECT_EQ(action.message, kWmUser + 1);
            EXPECT_EQ(action.wParam, 1u);
        }
    }
}

TEST(CheckRules, PendingFlagBlocksTheSecondPostButNotTheToggle)
{
    auto checks = Toggles<SkinCheck>(kWmUser + 1);
    checks[0].visible = true;
    // The first press posts and sets pending. The second toggles the box back to 0 but cannot post
    // until pending is cleared.
    EXPECT_TRUE(PressCheckBoxes(checks, 5, 5).post);
    ControlAction second = PressCheckBoxes(checks, 5, 5);
    EXPECT_FALSE(second.post);
    EXPECT_EQ(checks[0].Frame(), 0);
    checks[0].pending = false;  // the handler ran
    EXPECT_TRUE(PressCheckBoxes(checks, 5, 5).post);
}

TEST(RadioRules, OnlyAnOffButtonTurnsOn)
{
    auto radios = Toggles<SkinCheck>(kWmUser + 301);
    for (auto& radio : radios)
        radio.visible = true;
    radios[0].SetState(CheckState::On);
    // Pressing a radio that is already On posts nothing and leaves it On.
    ControlAction again = PressRadioButtons(radios, 5, 5);
    EXPECT_FALSE(again.post);
    EXPECT_EQ(radios[0].Frame(), 1);

    // The point (5, 50) lies in record 2 (y 48 to 67).
    ControlAction pick = PressRadioButtons(radios, 5, 50);
    EXPECT_TRUE(pick.post);
    EXPECT_EQ(pick.wParam, 2u);
    EXPECT_EQ(radios[2].Frame(), 1);
    EXPECT_EQ(radios[0].Frame(), 1);  // the handler turns the others off

    radios[1].SetState(CheckState::OffDisabled);
    // A disabled radio and a hidden radio both ignore the press.
    EXPECT_FALSE(PressRadioButtons(radios, 5, 30).post);
    radios[1].SetState(CheckState::Off);
    radios[1].visible = false;
    EXPECT_FALSE(PressRadioButtons(radios, 5, 30).post);
}

TEST(SwitchRules, SwitchesHaveNoVisibleFlag)
{
    auto switches = Toggles<SkinSwitch>(kWmUser + 101);
    // The switches' visible flag is never set, yet the press posts.
    ControlAction action = PressSwitches(switches, 5, 5);
    EXPECT_TRUE(action.post);
    EXPECT_EQ(switches[0].Frame(), 1);
    EXPECT_TRUE(IsOverClickable(std::span<const SkinSwitch>(switches), 5, 5));
    switches[0].SetState(CheckState::OnDisabled);
    EXPECT_FALSE(IsOverClickable(std::span<const SkinSwitch>(switches), 5, 5));

    auto hidden = Toggles<SkinCheck>(kWmUser + 1);
    // The check records here are never made visible, so none is clickable.
    EXPECT_FALSE(IsOverClickable(std::span<const SkinCheck>(hidden), 5, 5));
}

TEST(SliderRules, PressDragReleasePostsThroughThePendingFlag)
{
    std::array<SkinSlider, 2> sliders;
    for (auto& slider : sliders) {
        slider = skintest::StripSlider({0, 0, 20, 10}, {100, 20, 400, 30}, 100, 400, kWmUser + 403);
        ASSERT_TRUE(slider.LoadSkinImages(ztest::Drawing()));
    }
    sliders[0].SetState(SliderState::Disabled);  // disabled: passed over, the second one is under it

    // The disabled slider 0 is skipped and slider 1 takes the press. A slider press posts at once,
    // with its index as wParam.
    ControlAction press = PressSliders(sliders, 205, 25);
    EXPECT_EQ(press.index, 1);
    EXPECT_TRUE(press.post);
    EXPECT_EQ(press.wParam, 1u);
    EXPECT_EQ(sliders[1].Frame(), 1);
    EXPECT_EQ(sliders[1].GetStopIndex(), 1);  // Track ran with the press point

    // (300, 300) is far outside the slider. It is still tracked because it is being dragged, but
    // pending blocks the post.
    ControlAction move = MoveSliders(sliders, 300, 300);
    EXPECT_EQ(move.index, 1);
    EXPECT_FALSE(move.post);  // still pending
    EXPECT_TRUE(move.changed);
    EXPECT_EQ(sliders[1].GetStopIndex(), 2);

    sliders[1].pending = false;
    // Once pending is cleared, the same position posts again.
    EXPECT_TRUE(MoveSliders(sliders, 300, 300).post);
    sliders[1].pending = false;

    ControlAction release = ReleaseSliders(sliders);
    EXPECT_EQ(release.index, 1);
    EXPECT_TRUE(release.post);
    EXPECT_EQ(sliders[1].Frame(), 0);
    // With nothing held, a second release reports index -1.
    EXPECT_EQ(ReleaseSliders(sliders).index, -1);

    // Hovering over the track reports the slider but posts nothing.
    ControlAction hover = MoveSliders(sliders, 150, 25);
    EXPECT_EQ(hover.index, 1);
    EXPECT_FALSE(hover.post);
}
