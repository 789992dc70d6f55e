// The control centre's main window: its skin files, by name.
#include "skins/generator/Art.h"
#include "skins/generator/MainWindowParts.h"

namespace skingen {

using namespace mainart;

std::vector<Picture> DrawMainWindowSkins()
{
    std::vector<Picture> out;
    // Each entry gets the folder prefix and takes ownership of its strip. The order of the calls
    // below is the order of the returned list.
    auto add = [&](const std::string& name, std::unique_ptr<Strip> strip) {
        out.push_back(Picture{"GUIFrameMain/" + name, std::move(strip)});
    };
    add("GUIFrameMainBK.qmg", DrawBackground());
    add("GUIFrameMainBKShadow.qmg", DrawBusyShade());
    add("GUIFrameMainStcImage_HotKeyInfo.qmg", DrawHotKeyInfo());
    // The index passed to DrawModePicture follows the file names: 0 for 1x2, 1 for 1x4, 2 for 2x2
    // and 3 for Clone.
    add("GUIFrameMainStcImage_Stretch_1x2.qmg", DrawModePicture(0));
    add("GUIFrameMainStcImage_Stretch_1x4.qmg", DrawModePicture(1));
    add("GUIFrameMainStcImage_Stretch_2x2.qmg", DrawModePicture(2));
    add("GUIFrameMainStcImage_Clone.qmg", DrawModePicture(3));
    add("GUIFrameMainStcImage_Bezel_1x2.qmg", DrawBezelPicture(0, false));
    add("GUIFrameMainStcImage_Bezel_1x4.qmg", DrawBezelPicture(1, false));
    add("GUIFrameMainStcImage_Bezel_2x2.qmg", DrawBezelPicture(2, false));
    // The clone bezel picture reuses layout index 2 with the flag set.
    add("GUIFrameMainStcImage_Bezel_Clone.qmg", DrawBezelPicture(2, true));
    add("GUIFrameMainCtrlRdoBtn_DeviceBox.qmg", DrawDeviceRadio());
    add("GUIFrameMainCtrlChkBox_STD.qmg", DrawCheckBox());
    add("GUIFrameMainCtrlSwitch_SerialCOM.qmg", DrawSwitch("Serial COM"));
    add("GUIFrameMainCtrlSwitch_Pattern.qmg", DrawSwitch("Pattern"));
    add("GUIFrameMainCtrlSwitch_RGBW.qmg", DrawSwitch("RGBW"));
    add("GUIFrameMainCtrlBtn_Exit.qmg", DrawExitButton());
    // The four push buttons differ only in caption, icon and final flag, which is set for Apply
    // alone.
    add("GUIFrameMainCtrlBtn_HWReset.qmg", DrawPushButton("HW Reset", Icon::Power, false));
    add("GUIFrameMainCtrlBtn_SWReset.qmg", DrawPushButton("SW Reset", Icon::Refresh, false));
    add("GUIFrameMainCtrlBtn_AdvanceSetting.qmg", DrawPushButton("Advance Setting", Icon::Gear, false));
    add("GUIFrameMainCtrlBtn_Apply.qmg", DrawPushButton("Apply", Icon::Check, true));
    add("GUIFrameMainCtrlRdoBtn_STD.qmg", DrawRadioButton());
    // The resolution slider and the vertical bezel slider use the same thumb and bar drawings, so
    // their files come out identical; the horizontal bezel slider has its own pair.
    add("GUIFrameMainCtrlSlider_ResolutionBtn.qmg", DrawVerticalThumb());
    add("GUIFrameMainCtrlSlider_ResolutionBar.qmg", DrawVerticalBar());
    add("GUIFrameMainCtrlSlider_BezelHBtn.qmg", DrawHorizontalThumb());
    add("GUIFrameMainCtrlSlider_BezelHBar.qmg", DrawHorizontalBar());
    add("GUIFrameMainCtrlSlider_BezelVBtn.qmg", DrawVerticalThumb());
    add("GUIFrameMainCtrlSlider_BezelVBar.qmg", DrawVerticalBar());
    return out;
}

}  // namespace skingen
