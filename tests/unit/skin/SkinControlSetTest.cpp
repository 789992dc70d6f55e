// A window's control set: groups in layout order, runs of like records, which
// records are shown, and the press/release/move/enable loops over them.
#include <gtest/gtest.h>
#include "tests/support/TestPlatform.h"

#include <utility>
#include <vector>

#include "skin/SkinControlSet.h"
#include "skin/SkinSurface.h"
#include "tests/unit/skin/SkinTestSupport.h"

namespace {

constexpr uint32_t kWmUser = 0x400;
constexpr int32_t kRateSelector = 0;
constexpr int32_t kPageSelector = 1;

enum : size_t { kTitle, kModes, kRates, kSliders60, kSliders120, kPages, kExit, kPanel, kDrawn, kCount };

constexpr SkinGroupLayout kLayout[] = {
    {SkinGroupKind::Labels, 1, {}, true, 0},
    {SkinGroupKind::Radios, 3, {}, false, 0},
    {SkinGroupKind::Radios, 2, {}, false, 0},
    {SkinGroupKind::Sliders, 2, {kRateSelector, 0, false}, false, 0},
    {SkinGroupKind::Sliders, 2, {kRateSelector, 1, false}, false, 2, true},
    {SkinGroupKind::Buttons, 3, {kPageSelector, 0, true}, false, 0},
    {SkinGroupKind::Buttons, 1, {}, true, 0},
    {SkinGroupKind::Buttons, 2, {}, false, 1},
    {SkinGroupKind::Drawn, 0, {kRateSelector, 1, false}, false, 0},
};
static_assert(std::size(kLayout) == kCount);

SkinRect Row(int32_t left, size_t k)
{
    const int32_t top = 24 * static_cast<int32_t>(k);
    return {left, top, left + 18, top + 19};
}

// Radios in two columns, the slider pairs of both rates on one place, three
// buttons of which only one page's is shown, Exit and two panel buttons.
struct SetFixture {
    SkinControlSet set;
    int32_t rate = 0;
    int32_t page = 0;
    int drawn = 0;
    std::vector<std::pair<uint32_t, uint32_t>> posted;

    SetFixture()
    {
        set.Declare(kLayout);
        set.SetSelectorSource([this](int32_t s) { return s == kRateSelector ? rate : page; });
        set.SetDrawing(kDrawn, [this](SkinSurface&) { ++drawn; });
        set.Labels(kTitle)[0].visible = true;
        for (size_t g : {kModes, kRates}) {
            const std::span<SkinCheck> radios = set.Checks(g);
            for (size_t k = 0; k < radios.size(); ++k) {
                radios[k].rect = Row(g == kModes ? 0 : 100, k);
                radios[k].visible = true;
                radios[k].message = kWmUser + (g == kModes ? 301 : 303);
                radios[k].SetState(k == 0 ? CheckState::On : CheckState::Off);
            }
        }
        for (SkinSlider& slider : set.Sliders(kSliders60, kSliders120))
            slider = skintest::StripSlider({200, 0, 220, 10}, {200, 20, 500, 30}, 200, 500, kWmUser + 401);
        const std::span<SkinButton> pages = set.Buttons(kPages);
        for (size_t k = 0; k < pages.size(); ++k) {
            pages[k].rect = {600, 0, 650, 20};  // one place, one page's button at a time
            pages[k].visible = true;
            pages[k].message = kWmUser + 501;
        }
        const std::span<SkinButton> buttons = set.Buttons(kExit, kPanel);
        for (size_t k = 0; k < buttons.size(); ++k) {
            buttons[k].rect = {700, 30 * static_cast<int32_t>(k), 750, 30 * static_cast<int32_t>(k) + 20};
            buttons[k].visible = true;
            buttons[k].message = kWmUser + 201;
        }
    }

    SkinControlSet::Post Recorder()
    {
        return [this](const SkinControlSet::Event& e) { posted.emplace_back(e.message, e.index); };
    }
};

}  // namespace

TEST(ControlSet, RunsSpanConsecutiveGroupsOfOneRecordType)
{
    SetFixture f;
    EXPECT_EQ(f.set.Checks(kModes, kRates).size(), 5u);
    EXPECT_EQ(&f.set.Checks(kModes, kRates)[3], &f.set.Checks(kRates)[0]);
    EXPECT_EQ(f.set.Sliders(kSliders60, kSliders120).size(), 4u);
    EXPECT_TRUE(f.set.Checks(kModes, kSliders60).empty()) << "a run never mixes record types";
    EXPECT_TRUE(f.set.Labels(kModes).empty());
    EXPECT_TRUE(f.set.Buttons(kPanel, kExit).empty());
    EXPECT_TRUE(f.set.Labels(kCount).empty());
    EXPECT_EQ(f.set.GroupOf(kWmUser + 303), std::optional<size_t>(kRates));
    EXPECT_EQ(f.set.GroupOf(kWmUser + 201), std::optional<size_t>(kExit)) << "the first group posting it";
    EXPECT_EQ(f.set.GroupOf(kWmUser + 999), std::nullopt);
}

TEST(ControlSet, PressesGoToShownGroupsAndCountFromEachGroupsFirstIndex)
{
    SetFixture f;
    f.set.Press(105, 30, f.Recorder());
    f.set.Press(5, 5, f.Recorder());  // already selected: nothing
    EXPECT_TRUE(f.set.Checks(kRates)[1].IsSelected());
    EXPECT_EQ(f.set.Checks(kModes)[1].State(), CheckState::Off) << "other groups keep their buttons";

    // At rate 0 the first pair takes the press; at rate 1 the second pair,
    // posting 2 and up.
    f.set.Press(305, 25, f.Recorder());
    EXPECT_TRUE(f.set.Sliders(kSliders60)[0].IsDragging());
    f.set.Release(0, 0, f.Recorder());
    f.set.Sliders(kSliders60)[0].pending = false;
    f.rate = 1;
    f.set.Press(305, 25, f.Recorder());
    EXPECT_FALSE(f.set.Sliders(kSliders60)[0].IsDragging());
    EXPECT_TRUE(f.set.Sliders(kSliders120)[0].IsDragging());

    const std::vector<std::pair<uint32_t, uint32_t>> expected = {
        {kWmUser + 303, 1}, {kWmUser + 401, 0}, {kWmUser + 401, 2}};
    EXPECT_EQ(f.posted, expected);
}

TEST(ControlSet, PerRecordGroupsShowOnlyTheSelectedRecord)
{
    SetFixture f;
    f.page = 2;
    EXPECT_TRUE(f.set.IsOverPressable(610, 5));
    f.set.Press(610, 5, f.Recorder());
    EXPECT_TRUE(f.set.Buttons(kPages)[2].IsPressed());
    EXPECT_FALSE(f.set.Buttons(kPages)[0].IsPressed()) << "the hidden pages' buttons sit on the same place";
    f.set.Release(610, 5, f.Recorder());
    ASSERT_EQ(f.posted.size(), 1u);
    EXPECT_EQ(f.posted[0], std::make_pair(kWmUser + 501, 2u));

    f.page = 7;  // no such record: nothing is shown
    EXPECT_FALSE(f.set.IsOverPressable(610, 5));
}

TEST(ControlSet, ReleaseLetsGoOfAHeldRecordWhoseGroupWasHiddenSincePress)
{
    SetFixture f;
    f.set.Press(305, 25, f.Recorder());
    f.set.Sliders(kSliders60)[0].pending = false;
    f.rate = 1;
    f.set.Release(0, 0, f.Recorder());
    EXPECT_FALSE(f.set.Sliders(kSliders60)[0].IsDragging());
    EXPECT_EQ(f.posted.back(), std::make_pair(kWmUser + 401, 0u));

    f.set.Press(710, 35, f.Recorder());  // the first panel button, index 1 after Exit
    f.set.Release(710, 35, f.Recorder());
    EXPECT_EQ(f.posted.back(), std::make_pair(kWmUser + 201, 1u));
}

// Both rates' sliders held at once (the rate changed between two presses
// while the first release was ignored): the release reports only the first
// held one in layout order, whether its group is shown or not, and lets the
// other go without a report, so neither stays grabbed.
TEST(ControlSet, ReleaseReportsOneSliderOfARunAndLetsTheOthersGoSilently)
{
    for (const int32_t rateAtRelease : {0, 1}) {
        SetFixture f;
        f.set.Press(305, 25, f.Recorder());  // DP1 at 60 Hz
        f.rate = 1;
        f.set.Press(405, 25, f.Recorder());  // DP1 at 120 Hz
        for (SkinSlider& slider : f.set.Sliders(kSliders60, kSliders120))
            slider.pending = false;
        f.posted.clear();
        f.rate = rateAtRelease;

        f.set.Release(0, 0, f.Recorder());
        EXPECT_EQ(f.posted, (std::vector<std::pair<uint32_t, uint32_t>>{{kWmUser + 401, 0u}}))
            << "rate at release " << rateAtRelease;
        for (const SkinSlider& slider : f.set.Sliders(kSliders60, kSliders120))
            EXPECT_FALSE(slider.IsDragging());
        f.set.Release(0, 0, f.Recorder());
        EXPECT_EQ(f.posted.size(), 1u) << "nothing is left held to report later";
    }
}

TEST(ControlSet, MoveReportsTheShownSliderGroupAndItsIndex)
{
    SetFixture f;
    f.rate = 1;
    f.set.Press(205, 25, f.Recorder());
    f.set.Sliders(kSliders120)[0].pending = false;
    const SkinControlSet::MoveResult moved = f.set.Move(400, 25);
    EXPECT_EQ(moved.group, kSliders120);
    EXPECT_EQ(moved.action.index, 2);
    EXPECT_TRUE(moved.action.post);
    EXPECT_EQ(moved.action.wParam, 2u);
    EXPECT_EQ(f.set.Move(900, 900).action.index, 2) << "a dragged slider follows the pointer anywhere";
    f.set.Release(900, 900, f.Recorder());
    EXPECT_EQ(f.set.Move(900, 900).action.index, -1);
}

TEST(ControlSet, EnablingSkipsGroupsThatKeepTheirStateAndDrawnGroupsFollowTheirSelector)
{
    SetFixture f;
    f.set.SetEnabled(false);
    EXPECT_FALSE(f.set.Labels(kTitle)[0].greyed);
    EXPECT_TRUE(f.set.Buttons(kExit)[0].IsEnabled());
    EXPECT_FALSE(f.set.Buttons(kPanel)[0].IsEnabled());
    EXPECT_EQ(f.set.Checks(kModes)[0].State(), CheckState::OnDisabled);
    EXPECT_FALSE(f.set.Sliders(kSliders120)[1].IsEnabled()) << "hidden groups are disabled too";
    EXPECT_FALSE(f.set.IsOverPressable(5, 53));
    f.set.Press(5, 53, f.Recorder());
    EXPECT_TRUE(f.posted.empty());

    f.set.SetEnabled(true);
    EXPECT_EQ(f.set.Checks(kModes)[0].State(), CheckState::On);
    EXPECT_TRUE(f.set.Sliders(kSliders120)[1].IsEnabled());

    SkinSurface surface(ztest::Drawing());
    f.set.Draw(surface);
    EXPECT_EQ(f.drawn, 0);
    f.rate = 1;
    f.set.Draw(surface);
    EXPECT_EQ(f.drawn, 1);
}

// Composed through a frame cache, the set's groups are steps: an unchanged
// frame draws nothing, a changed group draws from itself on, and a drawing
// that gives no look is drawn at every frame.
TEST(ControlSet, FrameCacheDrawsFromTheFirstChangedGroupOn)
{
    SetFixture f;
    f.rate = 1;  // the drawing is shown
    SkinSurface surface(ztest::Drawing());
    surface.Create(0, 0, 800, 200);
    SkinFrameCache cache;
    auto compose = [&] {
        std::vector<SkinFrameCache::Step> steps;
        f.set.AppendSteps(steps);
        ASSERT_EQ(steps.size(), size_t(kCount));
        cache.Compose(surface, steps);
    };
    compose();
    EXPECT_EQ(cache.StepsDrawn(), size_t(kCount));
    compose();  // keeps the pixels before the drawing
    compose();
    EXPECT_EQ(cache.StepsDrawn(), 1u);
    EXPECT_EQ(f.drawn, 3);

    f.set.SetDrawing(
        kDrawn, [&f](SkinSurface&) { ++f.drawn; }, [](SkinLook& look) { look.Add(7); });
    compose();
    compose();
    EXPECT_EQ(cache.StepsDrawn(), 0u);
    EXPECT_EQ(f.drawn, 4);

    f.set.Checks(kRates)[1].SetChecked(true);
    compose();
    EXPECT_EQ(cache.StepsDrawn(), size_t(kCount));
    compose();
    // The kept pixels go with the frame: before the rates, then before the
    // sliders once they changed over two frames.
    f.set.Sliders(kSliders120)[0].visible = false;
    compose();
    EXPECT_EQ(cache.StepsDrawn(), size_t(kCount - kRates));
    f.set.Sliders(kSliders120)[0].visible = true;
    compose();
    EXPECT_EQ(cache.StepsDrawn(), size_t(kCount - kSliders120));
}

// A report goes to its record's handler: in its own group, or in a later group
// that continues its group's numbering (the 120 Hz sliders after the 60 Hz
// ones, the panel buttons after Exit), never in a group that counts anew.
TEST(ControlSet, AReportRunsItsRecordsHandler)
{
    SetFixture f;
    std::vector<std::pair<size_t, uint32_t>> ran;
    const auto recorder = [&](size_t group) {
        return [&ran, group](uint32_t i) { ran.emplace_back(group, i); };
    };
    f.set.SetHandler(kModes, recorder(kModes));
    f.set.SetHandler(kRates, recorder(kRates));
    f.set.SetHandler(kSliders60, recorder(kSliders60));
    f.set.SetHandler(kSliders120, 3, recorder(kSliders120));
    f.set.SetHandler(kExit, recorder(kExit));
    f.set.SetHandler(kPanel, 2, recorder(kPanel));

    struct Case {
        SkinControlSet::Event event;
        bool handled;
        std::pair<size_t, uint32_t> ran;
    };
    const Case cases[] = {
        {{kModes, 2}, true, {kModes, 2}},
        {{kModes, 3}, false, {}},  // the rates' radios count from 0 again
        {{kSliders60, 1}, true, {kSliders60, 1}},
        {{kSliders60, 3}, true, {kSliders120, 3}},
        {{kSliders60, 2}, false, {}},  // a record without a handler
        {{kSliders60, 4}, false, {}},
        {{kExit, 2}, true, {kPanel, 2}},
        {{kPanel, 0}, false, {}},  // below the group's first index
        {{kCount, 0}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.event.group << "/" << c.event.index);
        ran.clear();
        EXPECT_EQ(f.set.Handle(c.event), c.handled);
        if (c.handled)
            EXPECT_EQ(ran, (std::vector<std::pair<size_t, uint32_t>>{c.ran}));
        else
            EXPECT_TRUE(ran.empty());
    }
}

// A press or release reports the group of the record that acted.
TEST(ControlSet, AReportNamesTheGroupOfTheRecordThatActed)
{
    SetFixture f;
    f.rate = 1;
    std::vector<SkinControlSet::Event> events;
    const SkinControlSet::Post record = [&](const SkinControlSet::Event& e) { events.push_back(e); };
    f.set.Press(105, 30, record);  // the second rate
    f.set.Press(405, 25, record);  // DP1 at 120 Hz
    f.set.Release(0, 0, record);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].group, size_t(kRates));
    EXPECT_EQ(events[0].index, 1u);
    EXPECT_EQ(events[1].group, size_t(kSliders120));
    EXPECT_EQ(events[1].index, 2u);
}
