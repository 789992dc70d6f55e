// The pieces of the main window's skin, each drawn by the file of its kind:
// background, buttons, choices, sliders and pictures.
#pragma once

#include <memory>
#include <string>

#include "skins/generator/Canvas.h"

namespace skingen::mainart {

constexpr double kWindowRadius = 10;

// Frame meaning of the 4-frame controls that can be on or off.
inline bool FrameIsOn(int f)
{
    return f == 1 || f == 3;
}
inline bool FrameIsDisabled(int f)
{
    return f >= 2;
}

// Engraved line: a dark pixel row with a faint light one beside it.
void HorizontalDivider(cairo_t* cr, int left, int right, int y);

std::unique_ptr<Strip> DrawBackground();

enum class Icon { None, Power, Refresh, Gear, Check };
std::unique_ptr<Strip> DrawSwitch(const std::string& caption);
std::unique_ptr<Strip> DrawPushButton(const std::string& caption, Icon icon, bool primary);
std::unique_ptr<Strip> DrawExitButton();

std::unique_ptr<Strip> DrawCheckBox();
std::unique_ptr<Strip> DrawRadioButton();
std::unique_ptr<Strip> DrawDeviceRadio();

std::unique_ptr<Strip> DrawVerticalThumb();
std::unique_ptr<Strip> DrawVerticalBar();
std::unique_ptr<Strip> DrawHorizontalThumb();
std::unique_ptr<Strip> DrawHorizontalBar();

std::unique_ptr<Strip> DrawHotKeyInfo();
// layout 0 is 1 x 2, 1 is 1 x 4, 2 is 2 x 2; clone puts the copy badge on it.
std::unique_ptr<Strip> DrawBezelPicture(int layout, bool clone);
// mode 0 Stretch 1 x 2, 1 Stretch 1 x 4, 2 Stretch 2 x 2, 3 Clone.
std::unique_ptr<Strip> DrawModePicture(int mode);
std::unique_ptr<Strip> DrawBusyShade();

}  // namespace skingen::mainart
