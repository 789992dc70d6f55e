// The panel's controls as a view of the window's settings model: radio
// groups, resolution and bezel sliders, the resolution labels and which
// controls accept input. The model holds the choices and the working record;
// this file only shows them. Nothing here composes a frame; the caller does.
#include "device/SettingsModel.h"
#include "device/SettingsRecord.h"
#include "mainwindow/MainWindow.h"

namespace {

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

void MainWindow::LoadPanel()
{
    ShowPanel(m_panel.Load(m_session.Working()));
}

// What an edit or a load changed, on the controls: labels, bezel values put
// back to 0 (the slider moves and reports), rebuilt bezel sliders (they
// report too: their reports carry the values into the labels), the
// choices and positions after a load (a position beyond a slider's stops
// leaves it where it is), and the enablement.
void MainWindow::ShowPanel(const SettingsEffect& effect)
{
    const BoxPacket& working = m_panel.Working();
    if (effect.relabel)
        UpdateResolutionLabels(working);
    const auto bezelToZero = [this](uint32_t slider) {
        SkinSlider& bezel = BezelSliders()[slider];
        if (bezel.GetStopIndex() != 0) {
            bezel.MoveToStop(0);
            ReportLater({MainGroup::kBezelSliders, slider});
        }
    };
    if (effect.hBezelToZero)
        bezelToZero(MainCtrl::kSldHBezel);
    if (effect.vBezelToZero)
        bezelToZero(MainCtrl::kSldVBezel);
    if (effect.newHLimit)
        RebuildHBezelSlider(working[Record::kHLimit]);
    if (effect.newVLimit)
        RebuildVBezelSlider(working[Record::kVLimit]);
    if (effect.choices) {
        const PanelChoices& c = m_panel.Choices();
        for (SettingGroup group : kSettingGroups)
            ShowChoice(Radios(group), c.Of(group));
        const std::span<SkinSlider> res = ResolutionSliders();
        res[MainCtrl::kSldDp1At60].MoveToStop(c.dp1[0]);
        res[MainCtrl::kSldDp1At120].MoveToStop(c.dp1[1]);
        res[MainCtrl::kSldDp2At60].MoveToStop(c.dp2[0]);
        res[MainCtrl::kSldDp2At120].MoveToStop(c.dp2[1]);
        BezelSliders()[MainCtrl::kSldHBezel].MoveToStop(c.hBezel);
        BezelSliders()[MainCtrl::kSldVBezel].MoveToStop(c.vBezel);
    }
    if (effect.bezelOffer)
        ShowBezelOffer(working);
    if (effect.resolutionOffer)
        ShowResolutionOffer(working);
}

void MainWindow::ShowBezelOffer(const BoxPacket& record)
{
    const BezelsOffered enabled = SettingsModel::OfferedBezels(record);
    SetSliderEnabled(BezelSliders()[MainCtrl::kSldHBezel], enabled.h);
    SetSliderEnabled(BezelSliders()[MainCtrl::kSldVBezel], enabled.v);
}

// Where DP2 follows DP1 its slider is held on DP1's stop and its labels are
// greyed. Only the controls of the record's frame rate change. A DP2 slider
// moved here does not report: byte 9 follows when it reports itself or when
// the panel is packed.
void MainWindow::ShowResolutionOffer(const BoxPacket& record)
{
    const bool independent = !SettingsModel::Dp2FollowsDp1(record);
    const bool at120 = Record::FrameRateBit(record) != 0;
    const std::span<SkinSlider> sliders = ResolutionSliders();
    const SkinSlider& dp1 = sliders[at120 ? MainCtrl::kSldDp1At120 : MainCtrl::kSldDp1At60];
    SkinSlider& dp2 = sliders[at120 ? MainCtrl::kSldDp2At120 : MainCtrl::kSldDp2At60];
    const std::span<SkinLabel> dp2Labels =
        ResolutionLabels(at120 ? MainGroup::kDp2Labels120 : MainGroup::kDp2Labels60);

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
