// Handlers of the controls that edit the working record: display mode, clock
// sync, frame rate, resolutions, bezel limits and values. The panel's
// settings model makes each edit; Show shows what it changed, with the
// window's own timing: sliders report after the event that moved them and
// the frame follows the release.
#include <cwchar>

#include "device/SettingsRecord.h"
#include "mainwindow/ClearPending.h"
#include "mainwindow/MainControlRuns.h"
#include "mainwindow/PanelView.h"

namespace {

constexpr size_t kBezelLabelChars = 127;

bool IsDp1Slider(uint32_t index)
{
    return index == MainCtrl::kSldDp1At60 || index == MainCtrl::kSldDp1At120;
}

bool IsDp2Slider(uint32_t index)
{
    return index == MainCtrl::kSldDp2At60 || index == MainCtrl::kSldDp2At120;
}

int Choice(uint32_t k)
{
    return k < 64 ? static_cast<int>(k) : -1;
}

// The frame rate whose pair a resolution slider belongs to (0: 60 Hz).
int SliderRate(uint32_t index)
{
    return index == MainCtrl::kSldDp1At120 || index == MainCtrl::kSldDp2At120 ? 1 : 0;
}

}  // namespace

// --- radio groups and resolutions --------------------------------

void PanelView::ApplyRadioGroupRule(SettingGroup name, uint32_t k)
{
    const std::span<SkinCheck> group = MainRuns::Radios(controls_, name);
    if (k < group.size()) {
        for (size_t i = 0; i < group.size(); ++i) {
            group[i].SetCheckedIfEnabled(i == k);
        }
        group[k].pending = false;
    }
    window_.compose();
}

// A settings radio group's report: the group rule, then the model's edit of
// that group. The frame composed by the group rule still shows the old
// choice; new lists, pictures and enablement appear with the release that
// follows. The device ID reaches the working record when the settings are
// applied.
void PanelView::OnSettingChoice(SettingGroup group, uint32_t k)
{
    ApplyRadioGroupRule(group, k);
    Show(model_.Select(group, Choice(k)));
}

// A DP2 slider that follows DP1 moves without reporting: byte 9 changes only
// when the DP2 slider itself reports or at apply time. A slider of the pair
// not shown reports only when it was held while the frame rate changed; its
// stop stays with its own rate. No frame here: the mouse handler that posted
// composes.
void PanelView::OnDp1Resolution(uint32_t index)
{
    if (IsDp1Slider(index))
        Show(model_.MoveDp1(SliderRate(index), MainRuns::ResolutionSliders(controls_)[index].GetStopIndex()));
    ClearPending(MainRuns::ResolutionSliders(controls_), index);
}

void PanelView::OnDp2Resolution(uint32_t index)
{
    if (IsDp2Slider(index))
        model_.MoveDp2(SliderRate(index), MainRuns::ResolutionSliders(controls_)[index].GetStopIndex());
    ClearPending(MainRuns::ResolutionSliders(controls_), index);
}

// --- bezel values ----------------------------------------------------------

namespace {

// The label of a bezel value; a thumb on no stop reads 255.
void LabelBezel(uint8_t value, SkinLabel& label, const wchar_t* format)
{
    wchar_t text[kBezelLabelChars] = {};
    std::swprintf(text, kBezelLabelChars, format, int(value));
    label.text = text;
}

}  // namespace

void PanelView::OnHBezel(uint32_t index)
{
    if (index < MainRuns::BezelSliders(controls_).size()) {
        model_.MoveHBezel(MainRuns::BezelSliders(controls_)[index].GetStopIndex());
        LabelBezel(model_.Working()[Record::kHBezel], MainRuns::BezelLabels(controls_)[MainCtrl::kSldHBezel],
                   L"HBezel = %d");
        window_.compose();
    }
    ClearPending(MainRuns::BezelSliders(controls_), index);
}

void PanelView::OnVBezel(uint32_t index)
{
    if (index < MainRuns::BezelSliders(controls_).size()) {
        model_.MoveVBezel(MainRuns::BezelSliders(controls_)[index].GetStopIndex());
        LabelBezel(model_.Working()[Record::kVBezel], MainRuns::BezelLabels(controls_)[MainCtrl::kSldVBezel],
                   L"VBezel = %d");
        window_.compose();
    }
    ClearPending(MainRuns::BezelSliders(controls_), index);
}
