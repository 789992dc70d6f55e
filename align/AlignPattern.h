#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "device/SettingsModel.h"

class DrawingSurface;

// What the alignment pattern shows besides its lines.
struct AlignPatternInfo {
    int columns = 2;  // panels side by side
    int rows = 1;     // panels one above the other
    int com = 0;
    int boxId = 0;
    int hLimit = 0, vLimit = 0, hBezel = 0, vBezel = 0;
    BezelsOffered offered;
    std::wstring modeName;        // "Stretch 1 x 2"
    std::optional<double> gapMm;  // with panelWidthMm: the start value in millimetres
    std::optional<double> panelWidthMm;
    int panelPixels = 0;  // a panel's width in pixels, for the millimetres line
    std::wstring status;  // "applying ...", a failure and what Esc does
    bool failed = false;
    std::wstring monitorNote;  // why this monitor was taken, when it was not chosen by size
    std::wstring fontFamily = L"Arial";
    double textScale = 1;  // the monitor's scale: the smallest text is this many times larger
};

// The words on every panel: the bezels with their limits, where a gap in
// millimetres started, the status, and the keys that act on these settings.
std::wstring AlignPatternText(const AlignPatternInfo& info);

// Draws the full-screen pattern over the whole surface, split into
// columns x rows panels: a grid of 1-pixel lines on whole pixels and a frame
// around every panel, diagonals in distinct colours crossing every seam,
// circles centred on every seam and crossing of seams, marks pointing at the
// seams, and on every panel the box, the panel's place, the bezels with their
// limits, the status and the keys in text large enough to read across a room.
// Lines are written pixel by pixel, never smoothed, so a soft line on the wall
// shows that something in the chain scales the picture.
void DrawAlignPattern(DrawingSurface& surface, const AlignPatternInfo& info);

// The list of boxes to choose from when several are found: one line per box,
// chosen by the digit in front of it. Its smallest text is textScale times
// larger, the monitor's scale.
void DrawBoxChoice(DrawingSurface& surface, const std::vector<std::wstring>& boxes,
                   const std::wstring& fontFamily, double textScale = 1);

// A plain screen with one notice in its middle ("asking COM3 ..."), shown
// before the box's picture, and so the pattern's lines, are known.
void DrawAlignNotice(DrawingSurface& surface, const std::wstring& text, const std::wstring& fontFamily,
                     double textScale = 1);
