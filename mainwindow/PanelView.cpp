// The panel's controls as a view of its settings model: radio groups,
// resolution and bezel sliders, the resolution labels and which controls
// accept input. The model holds the choices and the working record; this
// file only shows them. Nothing here composes a frame; the caller does.
#include "mainwindow/PanelView.h"

#include "device/SettingsRecord.h"
#include "mainwindow/MainControlRuns.h"

namespace {

constexpr int32_t kLabelHeight = 19;  // a label spans its stop and the thumb's height
constexpr int32_t kDp1LabelLeft = 219;
constexpr int32_t kDp1LabelRight = 333;
constexpr int32_t kDp2LabelLeft = 385;
constexpr int32_t kDp2LabelRight = 500;

void PlaceLabels(std::span<SkinLabel> dp1, std::span<SkinLabel> dp2,
                 const std::vector<ResolutionLists::Entry>& list, const std::vector<int32_t>& stops)
{
    for (size_t i = 0; i < dp1.size() && i < dp2.size() && i < list.size() && i < stops.size(); ++i) {
        const int32_t s = stops[i];
        dp1[i].text = std::wstring(list[i].text);
        dp1[i].rect = SkinRect{kDp1LabelLeft, s, kDp1LabelRight, s + kLabelHeight};
        dp2[i].text = std::wstring(list[i].text);
        dp2[i].rect = SkinRect{kDp2LabelLeft, s, kDp2LabelRight, s + kLabelHeight};
    }
}

void SetSliderEnabled(SkinSlider& slider, bool enabled)
{
    enabled ? slider.Enable() : slider.Disable();
}

// Every usable button off, then the choice on when it is usable; a disabled
// button keeps its state whatever the model says. No choice selects none.
void ShowChoice(std::span<SkinCheck> group, std::optional<int> choice)
{
    for (SkinCheck& radio : group)
        radio.SetCheckedIfEnabled(false);
    if (choice && *choice >= 0 && static_cast<size_t>(*choice) < group.size())
        group[static_cast<size_t>(*choice)].SetCheckedIfEnabled(true);
}

}  // namespace

PanelView::PanelView(SkinControlSet& controls, BoxSession& session, Window window)
    : controls_(controls), session_(session), model_(&session.Working()), window_(std::move(window))
{}

void PanelView::Load()
{
    Show(model_.Load(session_.Working()));
}

// What an edit or a load changed, on the controls: labels, bezel values put
// back to 0 (the slider moves and reports), rebuilt bezel sliders (they
// report too: their reports carry the values into the labels), the
// choices and positions after a load (a position beyond a slider's stops
// leaves it where it is), and the enablement.
void PanelView::Show(const SettingsEffect& effect)
{
    const BoxPacket& working = model_.Working();
    if (effect.relabel)
        UpdateResolutionLabels(working);
    const auto bezelToZero = [this](uint32_t slider) {
        SkinSlider& bezel = MainRuns::BezelSliders(controls_)[slider];
        if (bezel.GetStopIndex() != 0) {
            bezel.MoveToStop(0);
            window_.reportLater({MainGroup::kBezelSliders, slider});
        }
    };
    if (effect.hBezelToZero)
        bezelToZero(MainCtrl::kSldHBezel);
    if (effect.vBezelToZero)
        bezelToZero(MainCtrl::kSldVBezel);
    if (effect.newHLimit)
        window_.rebuildBezel(MainCtrl::kSldHBezel, working[Record::kHLimit]);
    if (effect.newVLimit)
        window_.rebuildBezel(MainCtrl::kSldVBezel, working[Record::kVLimit]);
    if (effect.choices) {
        const PanelChoices& c = model_.Choices();
        for (SettingGroup group : kSettingGroups)
            ShowChoice(MainRuns::Radios(controls_, group), c.Of(group));
        const std::span<SkinSlider> res = MainRuns::ResolutionSliders(controls_);
        res[MainCtrl::kSldDp1At60].MoveToStop(c.dp1[0]);
        res[MainCtrl::kSldDp1At120].MoveToStop(c.dp1[1]);
        res[MainCtrl::kSldDp2At60].MoveToStop(c.dp2[0]);
        res[MainCtrl::kSldDp2At120].MoveToStop(c.dp2[1]);
        MainRuns::BezelSliders(controls_)[MainCtrl::kSldHBezel].MoveToStop(c.hBezel);
        MainRuns::BezelSliders(controls_)[MainCtrl::kSldVBezel].MoveToStop(c.vBezel);
    }
    if (effect.bezelOffer)
        ShowBezelOffer(working);
    if (effect.resolutionOffer)
        ShowResolutionOffer(working);
}

void PanelView::ShowBezelOffer(const BoxPacket& record)
{
    const BezelsOffered enabled = SettingsModel::OfferedBezels(record);
    SetSliderEnabled(MainRuns::BezelSliders(controls_)[MainCtrl::kSldHBezel], enabled.h);
    SetSliderEnabled(MainRuns::BezelSliders(controls_)[MainCtrl::kSldVBezel], enabled.v);
}

// Where DP2 follows DP1 its slider is held on DP1's stop and its labels are
// greyed. Only the controls of the record's frame rate change. A DP2 slider
// moved here does not report: byte 9 follows when it reports itself or when
// the panel is packed.
void PanelView::ShowResolutionOffer(const BoxPacket& record)
{
    const bool independent = !SettingsModel::Dp2FollowsDp1(record);
    const bool at120 = Record::FrameRateBit(record) != 0;
    const std::span<SkinSlider> sliders = MainRuns::ResolutionSliders(controls_);
    const SkinSlider& dp1 = sliders[at120 ? MainCtrl::kSldDp1At120 : MainCtrl::kSldDp1At60];
    SkinSlider& dp2 = sliders[at120 ? MainCtrl::kSldDp2At120 : MainCtrl::kSldDp2At60];
    const std::span<SkinLabel> dp2Labels =
        MainRuns::ResolutionLabels(controls_, at120 ? MainGroup::kDp2Labels120 : MainGroup::kDp2Labels60);

    if (independent) {
        dp2.Enable();
    } else {
        dp2.Disable();
        if (const auto stop = SettingsModel::FollowingDp2(record, dp1.GetStopIndex()))
            dp2.MoveToStop(*stop);
    }
    for (SkinLabel& label : dp2Labels)
        label.greyed = !independent;
}

void PanelView::BuildResolutionLists()
{
    for (int list = 0; list < ResolutionLists::kListCount; ++list) {
        for (size_t position = 0; position < ResolutionLists::Size(list); ++position) {
            if (const ResolutionLists::Entry* entry = ResolutionLists::At(list, position))
                resolutionLists_[static_cast<size_t>(list)].push_back(*entry);
        }
    }
}

// Only the label set of the record's frame rate changes; the other keeps
// what it held and is not drawn.
void PanelView::UpdateResolutionLabels(const BoxPacket& record)
{
    MainRuns::ResolutionSliders(controls_)[MainCtrl::kSldDp1At60].CopyStops(stops60_);
    MainRuns::ResolutionSliders(controls_)[MainCtrl::kSldDp1At120].CopyStops(stops120_);
    const auto& list = resolutionLists_[static_cast<size_t>(SettingsModel::ResolutionList(record))];
    if (SettingsModel::FrameRateIndex(record) != 0)
        PlaceLabels(MainRuns::ResolutionLabels(controls_, MainGroup::kDp1Labels120),
                    MainRuns::ResolutionLabels(controls_, MainGroup::kDp2Labels120), list, stops120_);
    else
        PlaceLabels(MainRuns::ResolutionLabels(controls_, MainGroup::kDp1Labels60),
                    MainRuns::ResolutionLabels(controls_, MainGroup::kDp2Labels60), list, stops60_);
}
