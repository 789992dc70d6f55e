/*
 * Builds cairo paths and fills for the skin pictures: polygons with rounded corners, shapes with a
 * gradient fill and an inner border, the pressed-button shadow, four small icons, and a monitor
 * with its stand. Callers first put an outline on the current path, for example with
 * RoundedPolygon, and then call FillPathWithInnerBorder. That function copies the outline, fills
 * it with a vertical gradient, and then strokes the same outline inside a clip. The icon functions
 * save the cairo state, set their own stroke or fill settings and restore the state afterwards.
 * The monitor and stand functions leave colour and line width changed.
 */
#include "skins/generator/Shapes.h"

#include <algorithm>
#include <cmath>

namespace skingen {

// For each vertex it cuts back along both edges by rr, draws a straight line to the first cut,
// then a curve around the corner to the second cut. rr is at most half of either edge, so the cuts
// of two neighbouring corners can meet but never cross. With an edge of length 4 and r = 2.5, rr
// becomes 2.
void RoundedPolygon(cairo_t* cr, const Points& pts, double r)
{
    const size_t n = pts.size();
    cairo_new_sub_path(cr);
    for (size_t i = 0; i < n; ++i) {
        // Wraps the indices so that vertex 0 uses vertex n-1 as its previous point and the last
        // vertex uses vertex 0 as its next.
        const auto [px, py] = pts[(i + n - 1) % n];
        const auto [vx, vy] = pts[i];
        const auto [nx, ny] = pts[(i + 1) % n];
        const double lp = std::hypot(px - vx, py - vy), ln = std::hypot(nx - vx, ny - vy);
        const double rr = std::min({r, lp / 2, ln / 2});
        const double ax = vx + (px - vx) / lp * rr, ay = vy + (py - vy) / lp * rr;
        const double bx = vx + (nx - vx) / ln * rr, by = vy + (ny - vy) / ln * rr;
        if (i == 0) {
            // Only the first corner's entry point starts the sub-path. cairo_close_path later
            // draws the edge from the last corner back to this point.
            cairo_move_to(cr, ax, ay);
        } else {
            cairo_line_to(cr, ax, ay);
        }
        // A cubic with both handles two thirds of the way to the corner is
        // the usual quadratic corner rounding.
        cairo_curve_to(cr, ax + (vx - ax) * 2 / 3, ay + (vy - ay) * 2 / 3, bx + (vx - bx) * 2 / 3,
                       by + (vy - by) * 2 / 3, bx, by);
    }
    cairo_close_path(cr);
}

void FillPathWithInnerBorder(cairo_t* cr, Rgba top, Rgba bottom, double y0, double y1, Rgba border)
{
    // Keeps a copy of the outline so that the border can use the same outline after the fill. The
    // copy is freed at the end of the function.
    cairo_path_t* path = cairo_copy_path(cr);
    FillVertical(cr, y0, y1, top, bottom);
    cairo_save(cr);
    cairo_append_path(cr, path);
    // Keeps the path after clipping so that the stroke can use it, and limits that stroke to the
    // inside of the shape.
    cairo_clip_preserve(cr);
    // A 2 px stroke centred on the outline, clipped to the inside, leaves a
    // 1 px border that sits exactly on the shape's outer pixels.
    cairo_set_line_width(cr, 2);
    SetColour(cr, border);
    cairo_stroke(cr);
    cairo_restore(cr);
    cairo_path_destroy(path);
}

void DrawPressedShadow(cairo_t* cr, double w, double h, double innerRadius, double depth, double alpha)
{
    cairo_save(cr);
    // The clip is inset 1 px so the shadow stays inside the button's own border line.
    RoundedRect(cr, 1, 1, w - 2, h - 2, innerRadius);
    cairo_clip(cr);
    cairo_rectangle(cr, 1, 1, w - 2, depth);
    FillVertical(cr, 1, 1 + depth, WithAlpha(Hex(0x000000), alpha), WithAlpha(Hex(0x000000), 0));
    cairo_restore(cr);
}

namespace {

// Saves the state and sets a round-capped line in c whose width follows the
// icon's size; the icon restores the state when done.
void BeginIconStroke(cairo_t* cr, Rgba c, double size)
{
    cairo_save(cr);
    SetColour(cr, c);
    // Line width is 14% of the icon size, but never less than 1.6. Size 20 gives 2.8; size 10
    // gives 1.6.
    cairo_set_line_width(cr, std::max(1.6, size * 0.14));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
}

}  // namespace

void DrawPowerIcon(cairo_t* cr, double cx, double cy, double size, Rgba c)
{
    const double r = size * 0.40;
    BeginIconStroke(cr, c, size);
    // The ring leaves a 1.5 rad gap centred on the top, where the vertical bar of the power symbol
    // goes. The ring's centre sits 5% of the size below cy.
    cairo_arc(cr, cx, cy + size * 0.05, r, -M_PI / 2 + 0.75, -M_PI / 2 - 0.75 + 2 * M_PI);
    cairo_stroke(cr);
    cairo_move_to(cr, cx, cy - size * 0.48);
    cairo_line_to(cr, cx, cy - size * 0.02);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void DrawRefreshIcon(cairo_t* cr, double cx, double cy, double size, Rgba c)
{
    const double r = size * 0.38;
    BeginIconStroke(cr, c, size);
    // The arc starts 0.5 rad clockwise from the top and runs 2π − 1.3 rad. This leaves a 1.3 rad
    // gap between the arrow head and the arc's start.
    const double a0 = -M_PI / 2 + 0.5, a1 = a0 + 2 * M_PI - 1.3;
    cairo_arc(cr, cx, cy, r, a0, a1);
    cairo_stroke(cr);
    // Arrow head at the end of the arc, pointing along it.
    const double ex = cx + r * std::cos(a1), ey = cy + r * std::sin(a1);
    const double tx = -std::sin(a1), ty = std::cos(a1);  // tangent
    const double hx = std::cos(a1), hy = std::sin(a1);   // outward normal
    const double s = size * 0.28;
    // Triangle: its tip lies s ahead along the tangent, and its base runs 0.95 s to either side of
    // the arc's end along the radius.
    cairo_move_to(cr, ex + tx * s, ey + ty * s);
    cairo_line_to(cr, ex + hx * s * 0.95, ey + hy * s * 0.95);
    cairo_line_to(cr, ex - hx * s * 0.95, ey - hy * s * 0.95);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_restore(cr);
}

void DrawGearIcon(cairo_t* cr, double cx, double cy, double size, Rgba c)
{
    const int teeth = 8;
    const double ro = size * 0.48, ri = size * 0.36;
    cairo_save(cr);
    SetColour(cr, c);
    cairo_new_path(cr);
    // Sixteen arcs, each π/8 wide, alternate between the outer and inner radius. cairo joins each
    // arc to the next with a straight line, and those lines form the sides of the teeth.
    for (int i = 0; i < teeth * 2; ++i) {
        const double a0 = (i - 0.5) * M_PI / teeth, a1 = (i + 0.5) * M_PI / teeth;
        const double rr = (i % 2 == 0) ? ro : ri;
        cairo_arc(cr, cx, cy, rr, a0, a1);
    }
    cairo_close_path(cr);
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, cx, cy, size * 0.16, 2 * M_PI, 0);
    // The even-odd rule makes the small centre circle a hole, whatever direction it is drawn in.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(cr);
    cairo_restore(cr);
}

void DrawCheckIcon(cairo_t* cr, double cx, double cy, double size, Rgba c, double lineWidth)
{
    cairo_save(cr);
    SetColour(cr, c);
    cairo_set_line_width(cr, lineWidth);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, cx - size * 0.40, cy + size * 0.02);
    cairo_line_to(cr, cx - size * 0.12, cy + size * 0.30);
    cairo_line_to(cr, cx + size * 0.42, cy - size * 0.30);
    cairo_stroke(cr);
    cairo_restore(cr);
}

MonitorStyle DefaultMonitorStyle()
{
    return MonitorStyle{Hex(0x3a414a), Hex(0x262b31), Hex(0x56606c), Hex(0x07090b)};
}

void DrawMonitor(cairo_t* cr, double x, double y, double w, double h, double bezel, const MonitorStyle& s)
{
    // The bezel extends `bezel` pixels past the screen on every side. Its corner radius is at most
    // 3, and smaller for a thinner bezel.
    const double bx = x - bezel, by = y - bezel, bw = w + 2 * bezel, bh = h + 2 * bezel;
    RoundedRect(cr, bx, by, bw, bh, std::min(3.0, bezel));
    FillVertical(cr, by, by + bh, s.bezelTop, s.bezelBottom);
    // Placing the outline half a pixel inside makes the 1 px stroke cover whole pixels.
    RoundedRect(cr, bx + 0.5, by + 0.5, bw - 1, bh - 1, std::min(2.5, bezel - 0.5));
    SetColour(cr, s.bezelBorder);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // The screen, with a faint diagonal sheen so that it reads as glass where
    // the preview panels leave it uncovered.
    cairo_rectangle(cr, x, y, w, h);
    SetColour(cr, s.screen);
    // Keeps the screen rectangle so the sheen fills exactly the same area on top of the solid
    // colour.
    cairo_fill_preserve(cr);
    cairo_pattern_t* sheen = cairo_pattern_create_linear(x, y, x + w * 0.6, y + h);
    cairo_pattern_add_color_stop_rgba(sheen, 0, 1, 1, 1, 0.06);
    cairo_pattern_add_color_stop_rgba(sheen, 1, 1, 1, 1, 0);
    cairo_set_source(cr, sheen);
    cairo_fill(cr);
    cairo_pattern_destroy(sheen);
    // A 1 px dark edge drawn just inside the screen's border.
    cairo_rectangle(cr, x + 0.5, y + 0.5, w - 1, h - 1);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.8);
    cairo_stroke(cr);
}

void DrawStand(cairo_t* cr, double cx, double top, double neckH, double footW, const MonitorStyle& s)
{
    // The neck is a trapezoid 10 px wide at the top and 16 px at the bottom. The foot is 5 px tall
    // and footW wide.
    const double neckTop = 5, neckBottom = 8;
    cairo_move_to(cr, cx - neckTop, top);
    cairo_line_to(cr, cx + neckTop, top);
    cairo_line_to(cr, cx + neckBottom, top + neckH);
    cairo_line_to(cr, cx - neckBottom, top + neckH);
    cairo_close_path(cr);
    FillHorizontal(cr, cx - neckBottom, cx + neckBottom, s.bezelBottom, s.bezelTop);
    RoundedRect(cr, cx - footW / 2, top + neckH, footW, 5, 2.5);
    FillVertical(cr, top + neckH, top + neckH + 5, s.bezelTop, s.bezelBottom);
    RoundedRect(cr, cx - footW / 2 + 0.5, top + neckH + 0.5, footW - 1, 4, 2);
    SetColour(cr, s.bezelBorder);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

}  // namespace skingen
