// The pictures the generator draws and the previews it composes from them.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "skins/generator/Canvas.h"

namespace skingen {

struct Picture {
    std::string relativePath;  // "GUIFrameMain/GUIFrameMainBK.qmg", "png129.png", ...
    std::unique_ptr<Strip> strip;
};

// The main window's 28 skin files, in the GUIFrameMain folder.
std::vector<Picture> DrawMainWindowSkins();
// The splash picture, in the GUIFrameSplash folder.
Picture DrawSplash();
// The launcher's PNG resources 129 to 132 and its icon.
std::vector<Picture> DrawLauncherResources();
// setup.exe's pictures, opaque, written as Windows bitmaps: the welcome and
// finish pages' side picture ("setup-side.bmp") and the header's
// ("setup-header.bmp", the program icon on white).
std::vector<Picture> DrawSetupPictures();
// The control centre's desktop icon in the hicolor theme's usual sizes
// ("16x16/apps/zentile-control-center.png" ...).
std::vector<Picture> DrawDesktopIcons();

// Window drawing shared by the pictures and the previews.
void DrawKeyboardGlyph(cairo_t* cr, double x, double y, Rgba colour);
void DrawCloseGlyph(cairo_t* cr, double cx, double cy, double half, double width, Rgba colour);

struct PreviewOptions {
    bool enabled = true;   // panel enabled (connected) or as after start-up
    bool busy = false;     // busy shade on top
    int mode = 0;          // 0 Stretch 1 x 2, 1 Stretch 1 x 4, 2 Stretch 2 x 2, 3 Clone
    bool rate120 = false;  // 120 Hz resolution sliders and lists
    int pressed = -1;      // push button index shown pressed, -1 none
};

using PictureMap = std::map<std::string, const Strip*>;

// Composes the main window the way the program does, from the pictures.
bool WriteMainPreview(const PictureMap& pictures, const PreviewOptions& options, const std::string& path);
// Composes the splash with its version text and the launcher window.
bool WriteSplashPreview(const PictureMap& pictures, const std::string& path);
bool WriteLauncherPreview(const PictureMap& pictures, const std::string& path);
// Every frame of every strip, labelled, on a neutral checkerboard.
bool WriteContactSheet(const std::vector<const Picture*>& pictures, const std::string& path);

}  // namespace skingen
