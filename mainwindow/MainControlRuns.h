#pragma once
// The runs of the main window's control set, by the names the window's parts
// use (MainGroup's groups, indexed by MainCtrl's positions).
#include <span>

#include "device/SettingsTable.h"
#include "mainwindow/MainWindowIds.h"
#include "skin/SkinControlSet.h"

namespace MainRuns {

inline std::span<SkinLabel> FixedLabels(SkinControlSet& c)
{
    return c.Labels(MainGroup::kTitle, MainGroup::kCaptions);
}
inline std::span<SkinLabel> DeviceLabels(SkinControlSet& c)
{
    return c.Labels(MainGroup::kDeviceLabels);
}
inline std::span<SkinCheck> DeviceRadios(SkinControlSet& c)
{
    return c.Checks(MainGroup::kDeviceRadios);
}
inline std::span<SkinCheck> SyncCheck(SkinControlSet& c)
{
    return c.Checks(MainGroup::kSyncCheck);
}
inline std::span<SkinSwitch> Switches(SkinControlSet& c)
{
    return c.Switches(MainGroup::kSerialComSwitch, MainGroup::kPatternSwitches);
}
inline std::span<SkinButton> Buttons(SkinControlSet& c)
{
    return c.Buttons(MainGroup::kExitButton, MainGroup::kPanelButtons);
}
// A settings radio group's buttons.
inline std::span<SkinCheck> Radios(SkinControlSet& c, SettingGroup group)
{
    return c.Checks(MainGroup::kModeRadios + static_cast<size_t>(group));
}
// All four, MainCtrl::kSldDp1At60 first.
inline std::span<SkinSlider> ResolutionSliders(SkinControlSet& c)
{
    return c.Sliders(MainGroup::kSliders60, MainGroup::kSliders120);
}
inline std::span<SkinLabel> ResolutionLabels(SkinControlSet& c, size_t group)
{
    return c.Labels(group);
}
inline std::span<SkinLabel> BezelLabels(SkinControlSet& c)
{
    return c.Labels(MainGroup::kBezelLabels);
}
inline std::span<SkinSlider> BezelSliders(SkinControlSet& c)
{
    return c.Sliders(MainGroup::kBezelSliders);
}

}  // namespace MainRuns
