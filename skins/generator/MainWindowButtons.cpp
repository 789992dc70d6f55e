// The main window's switches and push buttons, and the glyphs they and the pictures share.
#include <cmath>
#include <string>

#include "skins/generator/Art.h"
#include "skins/generator/Layout.h"
#include "skins/generator/MainWindowParts.h"
#include "skins/generator/Palette.h"
#include "skins/generator/Shapes.h"

namespace skingen::mainart {

using namespace mainwin;

// Builds a four-frame strip sized by kSwitchSerial. Per FrameIsOn and FrameIsDisabled, frame 0 is
// off, 1 on, 2 off and disabled, and 3 on and disabled, so every colour choice below branches on
// both flags.
std::unique_ptr<Strip> DrawSwitch(const std::string& caption)
{
    auto strip = std::make_unique<Strip>(kSwitchSerial.W(), kSwitchSerial.H(), 4);
    strip->DrawFrames([&](cairo_t* cr, int f) {
        const bool on = FrameIsOn(f), off = FrameIsDisabled(f);
        const double w = kSwitchSerial.W(), h = kSwitchSerial.H();
        BoxStyle body;
        body.radius = 6;
        if (off) {
            body.top = pal::kDisabledTop;
            body.bottom = pal::kDisabledBottom;
            // A disabled switch that is on keeps a dim blue border, so its state still reads while
            // greyed.
            body.border = on ? Hex(0x2b4258) : pal::kDisabledBorder;
            body.highlight = WithAlpha(Hex(0xffffff), 0.03);
        } else {
            body.top = on ? Hex(0x2f3a46) : Hex(0x363d46);
            body.bottom = on ? Hex(0x222b35) : Hex(0x282d34);
            body.border = on ? pal::kAccent : pal::kControlBorder;
            body.highlight = WithAlpha(Hex(0xffffff), 0.10);
        }
        DrawBox(cr, 0, 0, w, h, body);

        // Toggle track on the right with its knob left (off) or right (on).
        const double tw = 30, th = 16, tx = w - 10 - tw, ty = (h - th) / 2;
        // The track is 30 x 16 with fully round ends (radius th/2) and sits 10 px from the right
        // edge, so tx is w - 40; the fill below consumes this path.
        RoundedRect(cr, tx, ty, tw, th, th / 2);
        if (on) {
            FillVertical(cr, ty, ty + th, off ? Hex(0x24415c) : Hex(0x45aef7),
                         off ? Hex(0x1d3349) : Hex(0x1f7bcc));
        } else {
            FillVertical(cr, ty, ty + th, Hex(0x0f1215), off ? Hex(0x16191d) : Hex(0x1a1e23));
        }
        // The outline path is inset half a pixel with a radius half a pixel smaller, so the 1 px
        // stroke lands on whole pixels and follows the fill's curve.
        RoundedRect(cr, tx + 0.5, ty + 0.5, tw - 1, th - 1, th / 2 - 0.5);
        SetColour(cr,
                  on ? (off ? Hex(0x2d4d6a) : Hex(0x6cc0fa)) : (off ? pal::kDisabledBorder : Hex(0x4a5360)));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        // The knob centre sits 8 px in from either end of the track; with radius 6 this leaves a 2
        // px margin on every side, since (16 - 12) / 2 = 2.
        const double kr = 6, kx = on ? tx + tw - 8 : tx + 8, ky = h / 2;
        cairo_arc(cr, kx, ky, kr, 0, 2 * M_PI);
        // Disabled knobs are a flat fill with no outline; enabled ones get a vertical gradient
        // plus a 35 % black ring drawn half a pixel inside.
        if (off) {
            SetColour(cr, on ? Hex(0x6f7b87) : Hex(0x3b424a));
            cairo_fill(cr);
        } else {
            FillVertical(cr, ky - kr, ky + kr, on ? Hex(0xffffff) : Hex(0xaab3bd),
                         on ? Hex(0xdfe9f2) : Hex(0x7c8691));
            cairo_arc(cr, kx, ky, kr - 0.5, 0, 2 * M_PI);
            cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
            cairo_stroke(cr);
        }

        // Caption, shrunk only if a long one would touch the toggle.
        TextStyle ts;
        ts.bold = true;
        ts.sizePx = 12.5;
        ts.colour = off ? (on ? Hex(0x6d7986) : pal::kTextOff) : (on ? pal::kText : pal::kTextSoft);
        // The caption spans from x = 10 to 8 px short of the track, and FitTextSize is given this
        // room; e.g. w = 160 gives tx = 120 and room = 102.
        const double room = tx - 8 - 10;
        ts.sizePx = FitTextSize(cr, caption, ts, room, 10);
        DrawText(cr, caption, 10, 0, room, h, ts);
    });
    return strip;
}

// Every push button takes the size of kBtnApply whatever its caption, with four frames; primary
// picks the blue style, and the caption and icon share one colour, textColour.
std::unique_ptr<Strip> DrawPushButton(const std::string& caption, Icon icon, bool primary)
{
    const int w = kBtnApply.W(), h = kBtnApply.H();
    auto strip = std::make_unique<Strip>(w, h, 4);
    strip->DrawFrames([&](cairo_t* cr, int f) {
        // 0 normal, 1 hover (not shown by the window), 2 pressed, 3 disabled.
        const bool pressed = f == 2, disabled = f == 3, hover = f == 1;
        BoxStyle body;
        body.radius = 5;
        Rgba textColour = pal::kText;
        if (disabled) {
            body.top = pal::kDisabledTop;
            body.bottom = pal::kDisabledBottom;
            body.border = pal::kDisabledBorder;
            body.highlight = WithAlpha(Hex(0xffffff), 0.03);
            textColour = pal::kTextOff;
        } else if (primary) {
            // Pressed frames make the top darker than the bottom and drop the highlight, so the
            // face looks sunken.
            body.top = pressed ? Hex(0x175493) : hover ? Hex(0x46acf5) : Hex(0x3198e8);
            body.bottom = pressed ? Hex(0x1f6fbe) : hover ? Hex(0x2580d0) : Hex(0x1d6fbf);
            body.border = pressed ? Hex(0x0f3d6b) : Hex(0x5cb5f5);
            body.highlight = WithAlpha(Hex(0xffffff), pressed ? 0.0 : 0.22);
            textColour = Hex(0xffffff);
        } else {
            body.top = pressed ? Hex(0x1c2126) : hover ? Hex(0x454e59) : pal::kControlTop;
            body.bottom = pressed ? Hex(0x252a31) : hover ? Hex(0x323942) : pal::kControlBottom;
            body.border = pressed ? pal::kAccent : pal::kControlBorder;
            body.highlight = WithAlpha(Hex(0xffffff), pressed ? 0.0 : 0.12);
            textColour = pressed ? pal::kAccentLight : pal::kText;
        }
        DrawBox(cr, 0, 0, w, h, body);
        if (pressed) {
            // Inner shadow: the button is pushed into the panel.
            DrawPressedShadow(cr, w, h, 4, 5, 0.45);
        }

        TextStyle ts;
        ts.bold = true;
        ts.sizePx = 12.5;
        ts.colour = textColour;
        // With no icon both its width and the gap are zero, so the same centring below handles a
        // caption alone.
        const double iconSize = icon == Icon::None ? 0 : 13, gap = icon == Icon::None ? 0 : 7;
        // The caption may use the width less 8 px padding on each side and the room taken by the
        // icon and its gap.
        ts.sizePx = FitTextSize(cr, caption, ts, w - 16 - iconSize - gap, 10);
        double tw = 0;
        MeasureText(cr, caption, ts, &tw, nullptr);
        const double total = iconSize + gap + tw;
        // Icon and caption are centred as one group and snapped to a whole pixel; e.g. w = 100, an
        // icon and a 50 px caption give total 70 and x0 = 15, so the icon centre is at 21.5 and
        // the text starts at 35.
        const double x0 = std::round((w - total) / 2);
        // A pressed button moves its icon and caption down 1 px, together with the inner shadow.
        const double dy = pressed ? 1 : 0;
        const double cy = h / 2.0 + dy;
        switch (icon) {
            case Icon::Power:
                DrawPowerIcon(cr, x0 + iconSize / 2, cy, iconSize, textColour);
                break;
            case Icon::Refresh:
                DrawRefreshIcon(cr, x0 + iconSize / 2, cy, iconSize, textColour);
                break;
            case Icon::Gear:
                DrawGearIcon(cr, x0 + iconSize / 2, cy, iconSize, textColour);
                break;
            case Icon::Check:
                DrawCheckIcon(cr, x0 + iconSize / 2, cy, iconSize, textColour, 2.2);
                break;
            case Icon::None:
                break;
        }
        // The text box is the measured width plus 2 px, starting right after the icon and gap.
        DrawText(cr, caption, x0 + iconSize + gap, dy, tw + 2, h, ts);
    });
    return strip;
}

// Sized by kBtnExit; its four frames are chosen by a switch on the index itself, so any index past
// 2 takes the disabled look.
std::unique_ptr<Strip> DrawExitButton()
{
    const int w = kBtnExit.W(), h = kBtnExit.H();
    auto strip = std::make_unique<Strip>(w, h, 4);
    strip->DrawFrames([&](cairo_t* cr, int f) {
        BoxStyle body;
        body.radius = 4;
        Rgba glyph;
        // Each case assigns the whole BoxStyle, so the fields set just above are overwritten by
        // each initialiser.
        switch (f) {
            case 0:  // normal: a quiet title-bar button
                body = {Hex(0x353c45), Hex(0x2a3037), Hex(0x46505b), WithAlpha(Hex(0xffffff), 0.08), 4};
                glyph = Hex(0xd5dae0);
                break;
            case 1:  // hover (not shown by the window)
                body = {Hex(0xd9524c), Hex(0xb83a35), Hex(0xe2716b), WithAlpha(Hex(0xffffff), 0.15), 4};
                glyph = Hex(0xffffff);
                break;
            case 2:  // pressed: unmistakably the close action
                body = {Hex(0x8f2521), Hex(0xad332e), Hex(0x6d1b18), {}, 4};
                glyph = Hex(0xffffff);
                break;
            default:  // disabled
                body = {pal::kDisabledTop, pal::kDisabledBottom, pal::kDisabledBorder, {}, 4};
                glyph = Hex(0x4d555f);
                break;
        }
        DrawBox(cr, 0, 0, w, h, body);
        // The cross spans 9 px (4.5 each way) with 1.8 px strokes and drops 1 px when pressed,
        // like the push buttons' captions.
        DrawCloseGlyph(cr, w / 2.0, h / 2.0 + (f == 2 ? 1 : 0), 4.5, 1.8, glyph);
    });
    return strip;
}

}  // namespace skingen::mainart

namespace skingen {

// Draws an X of two diagonals reaching half px from the centre on both axes; save and restore keep
// the colour, line width and round cap from leaking into the caller's context.
void DrawCloseGlyph(cairo_t* cr, double cx, double cy, double half, double width, Rgba colour)
{
    cairo_save(cr);
    SetColour(cr, colour);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, cx - half, cy - half);
    cairo_line_to(cr, cx + half, cy + half);
    cairo_move_to(cr, cx + half, cy - half);
    cairo_line_to(cr, cx - half, cy + half);
    // Both diagonals are in one path, so a single stroke draws them.
    cairo_stroke(cr);
    cairo_restore(cr);
}

// This does not save the context, so cr keeps the colour and the 1 px line width after return.
void DrawKeyboardGlyph(cairo_t* cr, double x, double y, Rgba colour)
{
    // 16 x 11 keyboard outline with three rows of keys.
    RoundedRect(cr, x + 0.5, y + 0.5, 15, 10, 2);
    SetColour(cr, colour);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // Two rows of five 1.4 px key squares, 2.4 px apart, and the bar below make the three rows;
    // all rectangles gather in one path that is filled once at the end.
    for (int row = 0; row < 2; ++row) {
        for (int k = 0; k < 5; ++k) {
            cairo_rectangle(cr, x + 2.5 + k * 2.4, y + 2.5 + row * 2.5, 1.4, 1.4);
        }
    }
    cairo_rectangle(cr, x + 4.5, y + 7.5, 7, 1.2);
    cairo_fill(cr);
}

}  // namespace skingen
