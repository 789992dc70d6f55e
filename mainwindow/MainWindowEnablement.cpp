// Which bezel sliders and which DP2 resolution controls accept input for a
// given settings record. Neither rule composes a frame; the caller does.
#include "device/SettingsModel.h"
#include "device/SettingsRecord.h"
#include "mainwindow/MainWindow.h"

namespace {

void SetSliderEnabled(SkinSlider& slider, bool enabled)
{
    enabled ? slider.Enable() : slider.Disable();
}

}  // namespace

void MainWindow::UpdateBezelEnablement(const BoxPacket& record)
{
    const BezelsOffered enabled = SettingsModel::OfferedBezels(record);
    SetSliderEnabled(BezelSliders()[MainCtrl::kSldHBezel], enabled.h);
    SetSliderEnabled(BezelSliders()[MainCtrl::kSldVBezel], enabled.v);
}

// Where DP2 follows DP1 its slider is held on DP1's stop and its labels are
// greyed. Only the controls of the record's frame rate change. A DP2 slider
// moved here does not report: byte 9 follows when it reports itself or when
// the selections are packed.
void MainWindow::UpdateResolutionEnablement(const BoxPacket& record)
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
