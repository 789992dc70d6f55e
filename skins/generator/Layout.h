// Geometry of the control centre's main window (shared with the window, in
// mainwindow/MainWindowLayout.h) and of the launcher and splash windows, in
// window pixels (left, top, right, bottom). The skin pictures are drawn to
// these sizes 1:1, the background's panels are placed around them, and the
// preview composes everything at these places.
#pragma once

#include "mainwindow/MainWindowLayout.h"

namespace skingen {

using Rect = LayoutRect;

namespace mainwin {
using namespace ::MainLayout;
}  // namespace mainwin

namespace launcher {
inline constexpr int kWidth = 620;
inline constexpr int kHeight = 404;
inline constexpr Rect kTitleLabel{9, 7, 344, 27};
inline constexpr Rect kClose{562, 5, 610, 29};
inline constexpr Rect kControlCenter{274, 100, 580, 157};
inline constexpr Rect kDriver{334, 213, 582, 273};
}  // namespace launcher

namespace splash {
inline constexpr int kWidth = 520;
inline constexpr int kHeight = 340;
inline constexpr Rect kVersionText{6, 313, 264, 330};
}  // namespace splash

// setup.exe's pictures, at the sizes its wizard pages show them 1:1 at 100 %.
namespace setup {
inline constexpr int kSideWidth = 164;
inline constexpr int kSideHeight = 314;
inline constexpr int kHeaderWidth = 150;
inline constexpr int kHeaderHeight = 57;
inline constexpr int kHeaderIconSize = 48;
}  // namespace setup

}  // namespace skingen
