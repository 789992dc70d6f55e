// Between the panel's radio groups and sliders and the working record: packing
// what the user chose before an apply, and loading a record a box reported.
// The settings model maps choices and record both ways; the window reads and
// sets its controls.
#include "device/SettingsModel.h"
#include "device/SettingsRecord.h"
#include "mainwindow/MainWindow.h"

namespace {

// The first selected button of the group in the model's packing order.
std::optional<int> FirstSelected(std::span<const SkinCheck> group, SettingGroup name)
{
    for (int k : SettingsModel::PackOrder(name)) {
        if (static_cast<size_t>(k) < group.size() && group[static_cast<size_t>(k)].IsSelected())
            return k;
    }
    return std::nullopt;
}

// Every usable button off, then the choice on when it is usable; a disabled
// button keeps its state whatever the record says. No choice selects none.
void LoadGroup(std::span<SkinCheck> group, std::optional<int> choice)
{
    for (SkinCheck& radio : group)
        radio.SetCheckedIfEnabled(false);
    if (choice && *choice >= 0 && static_cast<size_t>(*choice) < group.size())
        group[static_cast<size_t>(*choice)].SetCheckedIfEnabled(true);
}

}  // namespace

void MainWindow::PackSelections()
{
    PanelChoices c;
    for (SettingGroup group : kSettingGroups)
        c.Of(group) = FirstSelected(Radios(group), group);
    c.dp1 = {ResolutionSliders()[MainCtrl::kSldDp1At60].GetStopIndex(),
             ResolutionSliders()[MainCtrl::kSldDp1At120].GetStopIndex()};
    c.dp2 = {ResolutionSliders()[MainCtrl::kSldDp2At60].GetStopIndex(),
             ResolutionSliders()[MainCtrl::kSldDp2At120].GetStopIndex()};
    SettingsModel::Pack(c, m_session.Working());
}

// The bezel sliders are rebuilt for the record's limits before they take its
// values; their posted reports then carry the loaded values into the labels.
// A resolution or bezel value beyond a slider's stops (0xFF included) leaves
// that slider where it is.
void MainWindow::LoadSelections()
{
    const BoxPacket& r = m_session.Working();
    const PanelChoices c = SettingsModel::ChoicesFor(r);

    for (SettingGroup group : kSettingGroups)
        LoadGroup(Radios(group), c.Of(group));

    UpdateResolutionLabels(r);
    RebuildHBezelSlider(r[Record::kHLimit]);
    RebuildVBezelSlider(r[Record::kVLimit]);

    ResolutionSliders()[MainCtrl::kSldDp1At60].MoveToStop(c.dp1[0]);
    ResolutionSliders()[MainCtrl::kSldDp1At120].MoveToStop(c.dp1[1]);
    ResolutionSliders()[MainCtrl::kSldDp2At60].MoveToStop(c.dp2[0]);
    ResolutionSliders()[MainCtrl::kSldDp2At120].MoveToStop(c.dp2[1]);
    BezelSliders()[MainCtrl::kSldHBezel].MoveToStop(c.hBezel);
    BezelSliders()[MainCtrl::kSldVBezel].MoveToStop(c.vBezel);
}
