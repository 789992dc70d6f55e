// Colours of the Zentile look: a calm dark panel with one blue accent.
#pragma once

#include "skins/generator/Canvas.h"

namespace skingen::pal {

// The window's background gradient, top and bottom, and its outer border.
inline const Rgba kWindowTop = Hex(0x191d22);
inline const Rgba kWindowBottom = Hex(0x121518);
inline const Rgba kWindowBorder = Hex(0x3b434d);

// Gradient of the title bar.
inline const Rgba kTitleTop = Hex(0x2c323a);
inline const Rgba kTitleBottom = Hex(0x20252b);

// Panels, the bands and lines laid over them, and the sunken wells.
inline const Rgba kPanelTop = Hex(0x21262c);
inline const Rgba kPanelBottom = Hex(0x1c2025);
inline const Rgba kPanelBorder = Hex(0x313842);
inline const Rgba kBand = Hex(0x282e36);
inline const Rgba kBandLine = Hex(0x363e48);
inline const Rgba kWell = Hex(0x15181c);
inline const Rgba kWellBorder = Hex(0x2a3038);

// The single blue accent and its lighter, deeper and muted variants. The slider grooves use
// kAccent for the line drawn in the held frame.
inline const Rgba kAccent = Hex(0x2e9bf0);
inline const Rgba kAccentLight = Hex(0x8ccfff);
inline const Rgba kAccentDeep = Hex(0x1c6fc0);
inline const Rgba kAccentMuted = Hex(0x2a4a66);

// Text colours, from full brightness down to the colour of switched-off text.
inline const Rgba kText = Hex(0xf0f3f6);
inline const Rgba kTextSoft = Hex(0xc9cfd6);
inline const Rgba kTextDim = Hex(0x8d96a0);
inline const Rgba kTextOff = Hex(0x5b636d);

// Ordinary controls and their disabled counterparts.
inline const Rgba kControlTop = Hex(0x3a424c);
inline const Rgba kControlBottom = Hex(0x2a3038);
inline const Rgba kControlBorder = Hex(0x4d5764);
inline const Rgba kDisabledTop = Hex(0x23272d);
inline const Rgba kDisabledBottom = Hex(0x1f2328);
inline const Rgba kDisabledBorder = Hex(0x2d333b);

// Red used for dangerous actions.
inline const Rgba kDanger = Hex(0xd2453f);
inline const Rgba kDangerDeep = Hex(0x9c2a27);

}  // namespace skingen::pal
