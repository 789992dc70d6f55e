// Small vector shapes used across several pictures.
#pragma once

#include <utility>
#include <vector>

#include "skins/generator/Canvas.h"

namespace skingen {

using Points = std::vector<std::pair<double, double>>;

// Closed polygon path whose corners are rounded with radius r (convex and
// concave corners alike).
void RoundedPolygon(cairo_t* cr, const Points& pts, double r);

// Fills a closed path and draws a crisp 1 px border on the inside of it.
void FillPathWithInnerBorder(cairo_t* cr, Rgba top, Rgba bottom, double y0, double y1, Rgba border);

// The inner shadow of a pressed button of w x h: black of the given alpha at
// its top, fading out over depth pixels, clipped to the outline one pixel in
// from the button's edge, whose corners have innerRadius.
void DrawPressedShadow(cairo_t* cr, double w, double h, double innerRadius, double depth, double alpha);

// Icons, drawn centred on (cx, cy) inside a box of about size x size.
void DrawPowerIcon(cairo_t* cr, double cx, double cy, double size, Rgba c);
void DrawRefreshIcon(cairo_t* cr, double cx, double cy, double size, Rgba c);
void DrawGearIcon(cairo_t* cr, double cx, double cy, double size, Rgba c);
void DrawCheckIcon(cairo_t* cr, double cx, double cy, double size, Rgba c, double lineWidth);

// A flat-panel monitor whose screen is exactly `screen` (x, y, w, h) with a
// bezel of the given width; `stand` adds a neck and foot under it.
struct MonitorStyle {
    Rgba bezelTop, bezelBottom, bezelBorder, screen;
};
MonitorStyle DefaultMonitorStyle();
void DrawMonitor(cairo_t* cr, double x, double y, double w, double h, double bezel, const MonitorStyle& s);
void DrawStand(cairo_t* cr, double cx, double top, double neckH, double footW, const MonitorStyle& s);

}  // namespace skingen
