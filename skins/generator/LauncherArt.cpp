// The splash picture, the launcher's window, buttons and icon, and setup.exe's pictures.
#include <cmath>
#include <cstdint>
#include <utility>

#include "skins/generator/Art.h"
#include "skins/generator/Layout.h"
#include "skins/generator/Palette.h"
#include "skins/generator/Shapes.h"

namespace skingen {

namespace {

// A 2 x 2 video wall showing one picture across its four screens.
void DrawVideoWall(cairo_t* cr, double x, double y, double w, double h, double gap, double bezel)
{
    const MonitorStyle style = DefaultMonitorStyle();
    // Each screen's inner size is half the wall less half the gap, less a bezel on both sides; for
    // the splash wall (w 196, h 132, gap 6, bezel 4) that gives sw = 190 / 2 - 8 = 87 and sh = 126
    // / 2 - 8 = 55.
    const double sw = (w - gap) / 2 - 2 * bezel, sh = (h - gap) / 2 - 2 * bezel;
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 2; ++c) {
            // Screen origins step by one screen, its two bezels and the gap, rounded to whole
            // pixels; on the splash wall, column 1 starts at 296 + 4 + (87 + 8 + 6) = 397.
            const double sx = std::round(x + bezel + c * (sw + 2 * bezel + gap));
            const double sy = std::round(y + bezel + r * (sh + 2 * bezel + gap));
            // The monitor gets the same rounded rectangle as the clip below, so its frame and the
            // screen's picture line up.
            DrawMonitor(cr, sx, sy, std::round(sw), std::round(sh), bezel, style);
            cairo_save(cr);
            cairo_rectangle(cr, sx, sy, std::round(sw), std::round(sh));
            // The clip is this screen's rectangle, but the fills below cover the whole wall. Each
            // screen therefore shows only its own part of one continuous picture, and the bezels
            // and gaps are left untouched.
            cairo_clip(cr);
            // One picture across the wall: a sky gradient and a ridge line.
            cairo_rectangle(cr, x, y, w, h);
            // FillVertical uses the wall rectangle added just above as its path.
            FillVertical(cr, y, y + h, Hex(0x3aa6f5), Hex(0x0f3d6b));
            // The ridge points are fractions of w and h, so the same shape fits a wall of any
            // size. The path is closed along the wall's bottom edge.
            cairo_move_to(cr, x, y + h * 0.78);
            cairo_line_to(cr, x + w * 0.22, y + h * 0.52);
            cairo_line_to(cr, x + w * 0.40, y + h * 0.66);
            cairo_line_to(cr, x + w * 0.63, y + h * 0.38);
            cairo_line_to(cr, x + w, y + h * 0.70);
            cairo_line_to(cr, x + w, y + h);
            cairo_line_to(cr, x, y + h);
            cairo_close_path(cr);
            // The gradient starts at 0.38 h, the ridge's highest point, so the peak gets the
            // lighter end.
            FillVertical(cr, y + h * 0.38, y + h, Hex(0x16324d), Hex(0x0a1624));
            // The sun's position and radius also scale with the wall.
            cairo_arc(cr, x + w * 0.78, y + h * 0.24, h * 0.07, 0, 2 * M_PI);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
            cairo_fill(cr);
            // Restoring drops this screen's clip. Without it, the next screen's clip would
            // intersect this one and leave that screen blank.
            cairo_restore(cr);
        }
    }
}

// Fine horizontal grain of brushed metal, the same on every run.
void BrushedGrain(cairo_t* cr, double w, double h, double strength)
{
    // A fixed seed makes every run produce the same rows, so regenerated pictures come out
    // identical.
    uint32_t seed = 0x2c9a5u;
    // There is one 1-pixel row per unit of height; y is compared with the double h.
    for (int y = 0; y < h; ++y) {
        // This is one linear congruential step per row; uint32_t arithmetic wraps modulo 2^32,
        // which the step relies on.
        seed = seed * 1664525u + 1013904223u;
        // Bits 8 to 15 of the state are scaled to 0..1.
        const double v = ((seed >> 8) & 0xFF) / 255.0;
        cairo_rectangle(cr, 0, y, w, 1);
        // Values above 0.5 lighten the row and values below darken it, with opacity proportional
        // to the distance from 0.5. At strength 0.05 no row exceeds an opacity of 0.025.
        if (v > 0.5) {
            cairo_set_source_rgba(cr, 1, 1, 1, (v - 0.5) * strength);
        } else {
            cairo_set_source_rgba(cr, 0, 0, 0, (0.5 - v) * strength);
        }
        cairo_fill(cr);
    }
}

std::unique_ptr<Strip> DrawSplashPicture()
{
    using namespace splash;
    // A single frame at the splash window's size from Layout.h.
    auto strip = std::make_unique<Strip>(kWidth, kHeight, 1);
    strip->DrawFrames([](cairo_t* cr, int) {
        const double w = kWidth, h = kHeight;
        // The corners outside the radius-14 body stay transparent.
        RoundedRect(cr, 0, 0, w, h, 14);
        FillVertical(cr, 0, h, Hex(0x1f252c), Hex(0x101317));
        cairo_save(cr);
        // The fill consumed the path, so it is rebuilt for the clip. The clip keeps the glow and
        // the band inside the rounded corners.
        RoundedRect(cr, 0, 0, w, h, 14);
        cairo_clip(cr);
        // Soft blue glow behind the wall.
        cairo_pattern_t* glow = cairo_pattern_create_radial(392, 150, 10, 392, 150, 200);
        // The colour is the same at both stops and only the opacity falls to 0 at radius 200, so
        // painting the whole clip only tints the area near the centre.
        cairo_pattern_add_color_stop_rgba(glow, 0, 0.18, 0.61, 0.94, 0.22);
        cairo_pattern_add_color_stop_rgba(glow, 1, 0.18, 0.61, 0.94, 0);
        cairo_set_source(cr, glow);
        cairo_paint(cr);
        cairo_pattern_destroy(glow);
        // Bottom band that carries the version text.
        cairo_rectangle(cr, 0, 296, w, h - 296);
        SetColour(cr, WithAlpha(Hex(0x000000), 0.28));
        cairo_fill(cr);
        // A 1 px light line on the band's top edge.
        cairo_rectangle(cr, 0, 296, w, 1);
        SetColour(cr, WithAlpha(Hex(0xffffff), 0.06));
        cairo_fill(cr);
        cairo_restore(cr);

        // The wall covers x 296..492 and y 58..190.
        DrawVideoWall(cr, 296, 58, 196, 132, 6, 4);
        // The controller box under the wall, cabled up to it.
        RoundedRect(cr, 360, 236, 68, 24, 4);
        FillVertical(cr, 236, 260, Hex(0x6b7580), Hex(0x3f4750));
        cairo_arc(cr, 370, 248, 2.4, 0, 2 * M_PI);
        SetColour(cr, Hex(0x47d17a));
        cairo_fill(cr);
        cairo_arc(cr, 378, 248, 2.4, 0, 2 * M_PI);
        SetColour(cr, Hex(0x4fb3ff));
        cairo_fill(cr);
        cairo_set_line_width(cr, 1.5);
        SetColour(cr, WithAlpha(pal::kAccent, 0.7));
        // The two cables rise from the box's top edge (y 236) to y 200.
        for (double cx : {384.0, 400.0}) {
            cairo_move_to(cr, cx, 236);
            cairo_line_to(cr, cx, 200);
            cairo_stroke(cr);
        }

        TextStyle brand;
        brand.sizePx = 13;
        brand.bold = true;
        brand.letterSpacing = 4;
        brand.colour = pal::kAccentLight;
        // DrawText centres each string vertically in its box, so the box heights place the lines.
        DrawText(cr, "KORVAN", 30, 56, 240, 20, brand);
        TextStyle title;
        title.sizePx = 30;
        title.bold = true;
        title.colour = pal::kText;
        DrawText(cr, "Control Center", 28, 78, 260, 40, title);
        cairo_rectangle(cr, 30, 126, 44, 3);
        SetColour(cr, pal::kAccent);
        cairo_fill(cr);
        TextStyle sub;
        sub.sizePx = 13;
        sub.colour = pal::kTextDim;
        // The explicit line break sets the two lines; width 240 would wrap anything longer.
        DrawText(cr, "Display wall control for\nZentile controller boxes", 30, 140, 240, 40, sub);

        // A rule ending where the version text (drawn by the program) ends.
        const Rect v = kVersionText;
        // The rule runs from x 30 to v.r (264), so its width is v.r - 30 = 234. It sits at v.t - 6
        // = 307, just above the version text.
        cairo_rectangle(cr, 30, v.t - 6, v.r - 30, 1);
        // The gradient goes from transparent at the left to 0.8 opacity at v.r, so the rule
        // brightens toward where the text ends.
        FillHorizontal(cr, 30, v.r, WithAlpha(pal::kAccent, 0), WithAlpha(pal::kAccent, 0.8));
        TextStyle starting;
        starting.sizePx = 12;
        starting.italic = true;
        starting.align = Align::Right;
        starting.colour = pal::kTextDim;
        // Using v.t and v.H() puts this right-aligned text on the same row as the version text,
        // within x 300..492.
        DrawText(cr, "Starting…", 300, v.t, 192, v.H(), starting);

        // The half-pixel inset with w - 1 makes the 1 px stroke cover exactly the outermost pixel
        // ring. Radius 13.5 keeps it concentric with the radius-14 fill.
        RoundedRect(cr, 0.5, 0.5, w - 1, h - 1, 13.5);
        SetColour(cr, pal::kWindowBorder);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    });
    return strip;
}

std::unique_ptr<Strip> DrawLauncherBackground()
{
    using namespace launcher;
    auto strip = std::make_unique<Strip>(kWidth, kHeight, 1);
    strip->DrawFrames([](cairo_t* cr, int) {
        const double w = kWidth, h = kHeight;
        RoundedRect(cr, 0, 0, w, h, 12);
        FillVertical(cr, 0, h, Hex(0x2b3138), Hex(0x181b1f));
        cairo_save(cr);
        RoundedRect(cr, 0, 0, w, h, 12);
        cairo_clip(cr);
        // The grain is drawn inside the clip so its full-width rows do not spill past the rounded
        // corners.
        BrushedGrain(cr, w, h, 0.05);
        // Title strip (drag area left of the close button).
        cairo_rectangle(cr, 0, 0, w, 34);
        FillVertical(cr, 0, 34, WithAlpha(Hex(0x000000), 0.10), WithAlpha(Hex(0x000000), 0.30));
        // A dark row at 34 followed by a faint light row at 35 gives an engraved edge.
        cairo_rectangle(cr, 0, 34, w, 1);
        SetColour(cr, Hex(0x0d0f12));
        cairo_fill(cr);
        cairo_rectangle(cr, 0, 35, w, 1);
        SetColour(cr, WithAlpha(Hex(0xffffff), 0.06));
        cairo_fill(cr);
        // The accent sits on the strip's last row (y 33) and fades out over 300 px from the left.
        cairo_rectangle(cr, 0, 33, 300, 1);
        FillHorizontal(cr, 0, 300, WithAlpha(pal::kAccent, 0.85), WithAlpha(pal::kAccent, 0));
        cairo_restore(cr);

        // Two dark wells for the large buttons.
        for (const Rect& r : {kControlCenter, kDriver}) {
            const double g = 8;
            // Each well is 8 px larger than its button on every side; kControlCenter at x 274..580
            // gets a well from 266 to 588.
            RoundedRect(cr, r.l - g, r.t - g, r.W() + 2 * g, r.H() + 2 * g, 10);
            // Dark at the top and lighter at the bottom, the reverse of a raised surface, so the
            // well reads as sunk.
            FillVertical(cr, r.t - g, r.b + g, Hex(0x0c0e10), Hex(0x15181b));
            RoundedRect(cr, r.l - g + 0.5, r.t - g + 0.5, r.W() + 2 * g - 1, r.H() + 2 * g - 1, 9.5);
            SetColour(cr, Hex(0x07080a));
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
            // Light edge below the well: the metal lip.
            cairo_move_to(cr, r.l - g + 8, r.b + g + 0.5);
            cairo_line_to(cr, r.r + g - 8, r.b + g + 0.5);
            SetColour(cr, WithAlpha(Hex(0xffffff), 0.10));
            cairo_stroke(cr);
        }

        // The wall spans x 40..218, centred on x 129. The stand column (x 124..134) and the base
        // (x 89..169) are centred on the same x, running down from the wall's bottom at y 218.
        DrawVideoWall(cr, 40, 98, 178, 120, 6, 4);
        cairo_rectangle(cr, 124, 218, 10, 22);
        FillHorizontal(cr, 124, 134, Hex(0x2a2f35), Hex(0x4a525c));
        RoundedRect(cr, 89, 240, 80, 6, 3);
        FillVertical(cr, 240, 246, Hex(0x4a525c), Hex(0x2a2f35));

        // Product word at the lower left, engraved into the metal.
        TextStyle word;
        word.sizePx = 46;
        word.bold = true;
        word.letterSpacing = 6;
        // The dark copy is drawn 1 px right and down, then the light copy on top, which gives the
        // engraved look.
        word.colour = WithAlpha(Hex(0x000000), 0.55);
        DrawText(cr, "KORVAN", 27, 311, 400, 56, word);
        word.colour = Hex(0xd9dee4);
        DrawText(cr, "KORVAN", 26, 310, 400, 56, word);
        TextStyle tag;
        tag.sizePx = 13;
        tag.colour = pal::kTextDim;
        tag.letterSpacing = 1;
        DrawText(cr, "Installation", 30, 358, 300, 20, tag);

        RoundedRect(cr, 0.5, 0.5, w - 1, h - 1, 11.5);
        SetColour(cr, Hex(0x454e59));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    });
    return strip;
}

std::unique_ptr<Strip> DrawLauncherClose()
{
    using namespace launcher;
    // Four frames, each the size of kClose (48 x 24).
    auto strip = std::make_unique<Strip>(kClose.W(), kClose.H(), 4);
    strip->DrawFrames([](cairo_t* cr, int f) {
        const double w = kClose.W(), h = kClose.H();
        BoxStyle s;
        Rgba glyph;
        // Any frame index past 2 takes the default style; the strip has only frame 3 there.
        switch (f) {
            case 0:
                s = {Hex(0x3a414a), Hex(0x2b3138), Hex(0x4f5966), WithAlpha(Hex(0xffffff), 0.10), 4};
                glyph = Hex(0xdfe4e9);
                break;
            case 1:
                s = {Hex(0xd9524c), Hex(0xb83a35), Hex(0xe2716b), WithAlpha(Hex(0xffffff), 0.15), 4};
                glyph = Hex(0xffffff);
                break;
            case 2:
                // In frame 2 the gradient runs darker at the top and there is no highlight, the
                // pressed look.
                s = {Hex(0x8f2521), Hex(0xad332e), Hex(0x6d1b18), {}, 4};
                glyph = Hex(0xffffff);
                break;
            default:
                s = {Hex(0x15171a), Hex(0x111315), Hex(0x23272c), {}, 4};
                glyph = Hex(0x3b4149);
                break;
        }
        DrawBox(cr, 0, 0, w, h, s);
        // In the pressed frame the glyph moves down 1 px to match.
        DrawCloseGlyph(cr, w / 2, h / 2 + (f == 2 ? 1 : 0), 4.5, 1.8, glyph);
    });
    return strip;
}

void MonitorIcon(cairo_t* cr, double cx, double cy, Rgba c)
{
    // The half-pixel outline with a 2 px stroke puts the edges on whole pixels when cx and cy are
    // whole. The screen outline reaches down to cy + 6.5, where the neck (cy + 6..9) and the foot
    // (cy + 9..11) join it.
    RoundedRect(cr, cx - 11.5, cy - 9.5, 23, 15, 2);
    SetColour(cr, c);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_rectangle(cr, cx - 1.5, cy + 6, 3, 3);
    cairo_rectangle(cr, cx - 6, cy + 9, 12, 2);
    // One fill paints the neck and the foot together in the colour already set for the stroke.
    cairo_fill(cr);
}

void ChipIcon(cairo_t* cr, double cx, double cy, Rgba c)
{
    RoundedRect(cr, cx - 8, cy - 8, 16, 16, 2);
    SetColour(cr, c);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // Three pins per side sit at offsets -5, 0 and 5. Each is 4 px long and ends at 9 px from the
    // centre, the outer edge of the body's 2 px stroke.
    for (int i = -1; i <= 1; ++i) {
        const double o = i * 5;
        cairo_rectangle(cr, cx + o - 1, cy - 13, 2, 4);
        cairo_rectangle(cr, cx + o - 1, cy + 9, 2, 4);
        cairo_rectangle(cr, cx - 13, cy + o - 1, 4, 2);
        cairo_rectangle(cr, cx + 9, cy + o - 1, 4, 2);
    }
    cairo_rectangle(cr, cx - 3, cy - 3, 6, 6);
    // All twelve pins and the centre square are filled in one call.
    cairo_fill(cr);
}

std::unique_ptr<Strip> DrawLauncherButton(const Rect& r, const std::string& caption, bool monitorIcon)
{
    auto strip = std::make_unique<Strip>(r.W(), r.H(), 4);
    // The lambda captures r and caption by reference; DrawFrames calls it before this function
    // returns, while both still exist.
    strip->DrawFrames([&](cairo_t* cr, int f) {
        // 0 normal, 1 hover (not shown), 2 pressed, 3 disabled (the darkest).
        const double w = r.W(), h = r.H();
        BoxStyle s;
        s.radius = 7;
        // These defaults hold for frames 0 and 1; frames 2 and 3 replace them.
        Rgba text = pal::kText, icon = pal::kAccentLight;
        switch (f) {
            case 0:
                s = {Hex(0x46505b), Hex(0x2e343c), Hex(0x5d6875), WithAlpha(Hex(0xffffff), 0.16), 7};
                break;
            case 1:
                s = {Hex(0x535e6a), Hex(0x363d46), Hex(0x6b7784), WithAlpha(Hex(0xffffff), 0.20), 7};
                break;
            case 2:
                s = {Hex(0x1d2a38), Hex(0x24384d), pal::kAccent, {}, 7};
                text = pal::kAccentLight;
                break;
            default:
                s = {Hex(0x16181b), Hex(0x121416), Hex(0x202429), {}, 7};
                text = Hex(0x41474f);
                icon = Hex(0x363c43);
                break;
        }
        DrawBox(cr, 0, 0, w, h, s);
        if (f == 2) {
            DrawPressedShadow(cr, w, h, 6, 7, 0.5);
        }
        // In the pressed frame the icon and the caption move down 1 px together.
        const double dy = f == 2 ? 1 : 0;
        TextStyle ts;
        ts.sizePx = 17;
        ts.bold = true;
        ts.colour = text;
        double tw = 0;
        // Icon, gap and caption are centred as one group. For a caption 200 px wide on
        // kControlCenter (w 306), total = 240 and x0 = 33.
        MeasureText(cr, caption, ts, &tw, nullptr);
        const double iconW = 28, gap = 12, total = iconW + gap + tw;
        // Rounding keeps the icon on whole pixels.
        const double x0 = std::round((w - total) / 2);
        if (monitorIcon) {
            MonitorIcon(cr, x0 + iconW / 2, h / 2 + dy, icon);
        } else {
            ChipIcon(cr, x0 + iconW / 2, h / 2 + dy, icon);
        }
        // The box is tw + 2 wide so the measured single line does not wrap. Starting at dy with
        // height h, its vertical centre matches the icon's h / 2 + dy.
        DrawText(cr, caption, x0 + iconW + gap, dy, tw + 2, h, ts);
    });
    return strip;
}

// The program icon's shapes on a 256 x 256 grid at the current origin.
void DrawIconShapes(cairo_t* cr)
{
    // The body covers 8..248; the 2 px stroke on 9..247 then covers the ring from 8 to 10 inside
    // it.
    RoundedRect(cr, 8, 8, 240, 240, 52);
    FillVertical(cr, 8, 248, Hex(0x343b44), Hex(0x15181c));
    RoundedRect(cr, 9, 9, 238, 238, 51);
    cairo_set_line_width(cr, 2);
    SetColour(cr, Hex(0x56606c));
    cairo_stroke(cr);
    // The wall spans x 44..212, centred on 128. The stand (x 121..135, y 176..196) and the base (x
    // 80..176) share that centre and hang below the wall.
    DrawVideoWall(cr, 44, 56, 168, 120, 8, 6);
    cairo_rectangle(cr, 121, 176, 14, 20);
    FillHorizontal(cr, 121, 135, Hex(0x2a2f35), Hex(0x56606c));
    RoundedRect(cr, 80, 196, 96, 10, 5);
    FillVertical(cr, 196, 206, Hex(0x56606c), Hex(0x2a2f35));
}

// The program icon, drawn on a 256 x 256 grid and scaled to size x size.
std::unique_ptr<Strip> DrawIcon(int size = 256)
{
    auto strip = std::make_unique<Strip>(size, size, 1);
    strip->DrawFrames([size](cairo_t* cr, int) {
        // The scale maps the 256 grid onto size pixels. At size 16 the factor is 0.0625, so the 8
        // px margin becomes half a pixel; at the default 256 the factor is 1.
        cairo_scale(cr, size / 256.0, size / 256.0);
        DrawIconShapes(cr);
    });
    return strip;
}

// setup.exe's welcome and finish pages: a tall strip beside the page's text,
// the control centre's dark panel with the product's name over a video wall
// and the controller box that drives it.
std::unique_ptr<Strip> DrawSetupSidePicture()
{
    using namespace setup;
    auto strip = std::make_unique<Strip>(kSideWidth, kSideHeight, 1);
    strip->DrawFrames([](cairo_t* cr, int) {
        const double w = kSideWidth, h = kSideHeight;
        cairo_rectangle(cr, 0, 0, w, h);
        FillVertical(cr, 0, h, Hex(0x1f252c), Hex(0x101317));
        // The glow is centred on x 82, the middle of the 22..142 wall, and near the wall's
        // vertical middle.
        cairo_pattern_t* glow = cairo_pattern_create_radial(82, 186, 8, 82, 186, 120);
        cairo_pattern_add_color_stop_rgba(glow, 0, 0.18, 0.61, 0.94, 0.24);
        cairo_pattern_add_color_stop_rgba(glow, 1, 0.18, 0.61, 0.94, 0);
        cairo_set_source(cr, glow);
        cairo_paint(cr);
        cairo_pattern_destroy(glow);

        TextStyle brand;
        brand.sizePx = 11;
        brand.bold = true;
        brand.letterSpacing = 3;
        brand.colour = pal::kAccentLight;
        DrawText(cr, "KORVAN", 16, 22, 140, 16, brand);
        TextStyle title;
        title.sizePx = 22;
        title.bold = true;
        title.colour = pal::kText;
        DrawText(cr, "Control\nCenter", 15, 40, 140, 56, title);
        cairo_rectangle(cr, 16, 102, 36, 3);
        SetColour(cr, pal::kAccent);
        cairo_fill(cr);

        DrawVideoWall(cr, 22, 142, 120, 82, 5, 3);
        // The controller box under the wall, cabled up to it.
        RoundedRect(cr, 58, 250, 48, 18, 3);
        FillVertical(cr, 250, 268, Hex(0x6b7580), Hex(0x3f4750));
        for (const auto& [cx, colour] : {std::pair{65.0, Hex(0x47d17a)}, std::pair{72.0, Hex(0x4fb3ff)}}) {
            cairo_arc(cr, cx, 259, 2, 0, 2 * M_PI);
            SetColour(cr, colour);
            cairo_fill(cr);
        }
        cairo_set_line_width(cr, 1.5);
        SetColour(cr, WithAlpha(pal::kAccent, 0.7));
        // The cables rise from the box's top (y 250) to y 226, near the wall's bottom at 224.
        for (double cx : {80.0, 94.0}) {
            cairo_move_to(cr, cx, 250);
            cairo_line_to(cr, cx, 226);
            cairo_stroke(cr);
        }

        TextStyle sub;
        sub.sizePx = 10;
        sub.colour = pal::kTextDim;
        DrawText(cr, "Display wall control", 16, 284, 140, 16, sub);

        // A line where the picture meets the page's white.
        cairo_rectangle(cr, w - 1, 0, 1, h);
        SetColour(cr, pal::kWindowBorder);
        cairo_fill(cr);
    });
    return strip;
}

// setup.exe's header: the program icon at the right of the white band that
// carries each page's title.
std::unique_ptr<Strip> DrawSetupHeaderPicture()
{
    using namespace setup;
    auto strip = std::make_unique<Strip>(kHeaderWidth, kHeaderHeight, 1);
    strip->DrawFrames([](cairo_t* cr, int) {
        cairo_rectangle(cr, 0, 0, kHeaderWidth, kHeaderHeight);
        SetColour(cr, Hex(0xffffff));
        cairo_fill(cr);
        const double size = kHeaderIconSize;
        // The icon's right edge lands 6 px from the right: 150 - 48 - 6 = 96. The top is floor((57
        // - 48) / 2) = floor(4.5) = 4, which keeps the icon on whole pixels.
        cairo_translate(cr, kHeaderWidth - size - 6, std::floor((kHeaderHeight - size) / 2));
        // The scale is 48 / 256 = 0.1875, mapping the icon's grid to kHeaderIconSize.
        cairo_scale(cr, size / 256.0, size / 256.0);
        DrawIconShapes(cr);
    });
    return strip;
}

}  // namespace

Picture DrawSplash()
{
    return Picture{"GUIFrameSplash/GUIFrameSplashBK.qmg", DrawSplashPicture()};
}

std::vector<Picture> DrawLauncherResources()
{
    std::vector<Picture> out;
    out.push_back({"png129.png", DrawLauncherBackground()});
    out.push_back({"png130.png", DrawLauncherClose()});
    // The driver button gets the chip icon and the control centre button the monitor icon.
    out.push_back({"png131.png", DrawLauncherButton(launcher::kDriver, "CP210x Bridge Driver", false)});
    out.push_back(
        {"png132.png", DrawLauncherButton(launcher::kControlCenter, "Korvan Control Center", true)});
    // DrawIcon is called with its default size of 256.
    out.push_back({"icon128.png", DrawIcon()});
    return out;
}

std::vector<Picture> DrawSetupPictures()
{
    std::vector<Picture> out;
    out.push_back({"setup-side.bmp", DrawSetupSidePicture()});
    out.push_back({"setup-header.bmp", DrawSetupHeaderPicture()});
    return out;
}

std::vector<Picture> DrawDesktopIcons()
{
    std::vector<Picture> out;
    // Each size is drawn afresh from the 256 grid rather than scaled down from a finished picture.
    // The paths follow the size-named directory layout of desktop icon themes.
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const std::string dim = std::to_string(size) + "x" + std::to_string(size);
        out.push_back({dim + "/apps/zentile-control-center.png", DrawIcon(size)});
    }
    return out;
}

}  // namespace skingen
