#pragma once
#include <optional>
#include <string>

#include "device/BoxPacket.h"

// The wall a box's record describes: how its panels are arranged and the
// size in pixels of the whole stretched picture, from the display mode and
// the DP1 list entry ("3840 x 1080" in Stretch 1 x 2: two panels of 1920).
struct WallLayout {
    int columns = 1;
    int rows = 1;
    int width = 0;  // the stretched picture; 0 when the DP1 position names no entry
    int height = 0;

    int Panels() const { return columns * rows; }
    int PanelWidth() const { return width / columns; }
};

// The arrangement of the record's stretch; none for Clone (no seam) and the
// unused layout.
std::optional<WallLayout> WallLayoutFor(const BoxPacket& record);

// Why a box cannot be aligned, and the zentilectl command that makes its
// bezel offered; empty when it can. An H limit of 0 is no reason: the keys
// raise it.
struct AlignRefusal {
    std::string reason;   // "COM3 shows Clone, which has no seam"
    std::string command;  // "zentilectl set --com 3 --mode 1x2"
    bool Any() const { return !reason.empty(); }
    // The one stderr line: "<reason>; <what the command does>: <command>".
    std::string Line() const;
};
AlignRefusal RefusalFor(const BoxPacket& record, int com);

// The H bezel that hides gapMm between two panels whose visible picture is
// panelWidthMm wide: gap x panel pixels / width, rounded to the nearest whole
// value, within 0 and the limit.
int BezelForGap(double gapMm, double panelWidthMm, int panelPixels, int limit);
