// The main window's check box, radio button and device list button.
#include <cmath>
#include <string>

#include "skins/generator/Layout.h"
#include "skins/generator/MainWindowParts.h"
#include "skins/generator/Palette.h"
#include "skins/generator/Shapes.h"

namespace skingen::mainart {

using namespace mainwin;

std::unique_ptr<Strip> DrawCheckBox()
{
    // Frames follow FrameIsOn and FrameIsDisabled; the lambda captures nothing and draws a 14 px
    // square at (2, 3) inside the kSyncCheck area.
    auto strip = std::make_unique<Strip>(kSyncCheck.W(), kSyncCheck.H(), 4);
    strip->DrawFrames([](cairo_t* cr, int f) {
        const bool on = FrameIsOn(f), off = FrameIsDisabled(f);
        const double x = 2, y = 3, s = 14;
        RoundedRect(cr, x, y, s, s, 3);
        if (on) {
            FillVertical(cr, y, y + s, off ? Hex(0x2a4258) : Hex(0x45aef7),
                         off ? Hex(0x223548) : Hex(0x1f7bcc));
        } else {
            // Unticked and disabled uses one colour for both ends, a flat fill; enabled runs dark
            // to lighter downward for a sunken look.
            FillVertical(cr, y, y + s, off ? Hex(0x191c20) : Hex(0x0e1114),
                         off ? Hex(0x191c20) : Hex(0x262b32));
        }
        // The stroke path is inset half a pixel with radius 3 - 0.5, so the 1 px outline stays on
        // whole pixels and traces the fill's corners.
        RoundedRect(cr, x + 0.5, y + 0.5, s - 1, s - 1, 2.5);
        SetColour(cr, on ? (off ? Hex(0x2e4860) : Hex(0x74c4fb)) : (off ? Hex(0x2b3037) : Hex(0x8a95a1)));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        // The tick is 10 px, centred in the square at (9, 10), with a 2 px stroke.
        if (on)
            DrawCheckIcon(cr, x + s / 2, y + s / 2, 10, off ? Hex(0x8797a6) : Hex(0xffffff), 2);
    });
    return strip;
}

std::unique_ptr<Strip> DrawRadioButton()
{
    // All radio buttons share one strip, sized by the first button of kModeGroup.
    const Rect r = RadioButton(kModeGroup, 0);
    auto strip = std::make_unique<Strip>(r.W(), r.H(), 4);
    strip->DrawFrames([](cairo_t* cr, int f) {
        const bool on = FrameIsOn(f), off = FrameIsDisabled(f);
        const double cx = 9, cy = 9.5, rad = 7;
        // Enabled buttons are raised and outlined; disabled ones sink into the
        // panel with a faint outline, so the two read apart at a glance.
        cairo_arc(cr, cx, cy, rad, 0, 2 * M_PI);
        if (off) {
            SetColour(cr, Hex(0x191c20));
            cairo_fill(cr);
        } else {
            FillVertical(cr, cy - rad, cy + rad, Hex(0x0e1114), Hex(0x262b32));
        }
        // A 1.2 px stroke at radius 7 - 0.6 has its outer edge at exactly 7, so the ring stays
        // within the filled disc.
        cairo_arc(cr, cx, cy, rad - 0.6, 0, 2 * M_PI);
        cairo_set_line_width(cr, 1.2);
        SetColour(cr, on ? (off ? Hex(0x2e4860) : pal::kAccent) : (off ? Hex(0x2b3037) : Hex(0x8a95a1)));
        cairo_stroke(cr);
        if (on) {
            // The dot has radius 3.6, about half the disc; disabled and on it is flat, enabled it
            // gets a light-to-accent gradient.
            cairo_arc(cr, cx, cy, 3.6, 0, 2 * M_PI);
            if (off) {
                SetColour(cr, Hex(0x4d6a85));
                cairo_fill(cr);
            } else {
                FillVertical(cr, cy - 3.6, cy + 3.6, Hex(0xbfe5ff), pal::kAccent);
            }
        }
    });
    return strip;
}

// A Zentile box as the device list shows it: the slot card lights up when the
// box is the selected one.
std::unique_ptr<Strip> DrawDeviceRadio()
{
    // The card size comes from the first device entry; the lambda captures r by reference to read
    // it in every frame.
    const Rect r = DeviceRadio(0);
    auto strip = std::make_unique<Strip>(r.W(), r.H(), 4);
    strip->DrawFrames([&](cairo_t* cr, int f) {
        const bool on = FrameIsOn(f), off = FrameIsDisabled(f);
        const double w = r.W(), h = r.H();
        BoxStyle card;
        card.radius = 5;
        // Disabled cards leave highlight at the BoxStyle default, yet still tint blue when on, so
        // the selection shows while greyed.
        if (off) {
            card.top = on ? Hex(0x1c2733) : Hex(0x1d2125);
            card.bottom = on ? Hex(0x19212a) : Hex(0x1a1d21);
            card.border = on ? Hex(0x2e4d6b) : Hex(0x292f36);
        } else if (on) {
            card.top = Hex(0x1f3650);
            card.bottom = Hex(0x1a2a3b);
            card.border = pal::kAccent;
            card.highlight = WithAlpha(Hex(0x8ccfff), 0.25);
        } else {
            card.top = Hex(0x2a3038);
            card.bottom = Hex(0x22272d);
            card.border = Hex(0x3c4550);
            card.highlight = WithAlpha(Hex(0xffffff), 0.07);
        }
        DrawBox(cr, 0, 0, w, h, card);

        // The box: a slim metal case with LEDs and two DisplayPort outputs.
        const double bx = 11, by = 19, bw = 56, bh = 26;
        RoundedRect(cr, bx, by, bw, bh, 3);
        if (off) {
            FillVertical(cr, by, by + bh, Hex(0x34393f), Hex(0x2a2e33));
        } else {
            FillVertical(cr, by, by + bh, Hex(0x6b7580), Hex(0x3f4750));
        }
        RoundedRect(cr, bx + 0.5, by + 0.5, bw - 1, bh - 1, 2.5);
        SetColour(cr, off ? Hex(0x22262b) : Hex(0x1a1e23));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        cairo_rectangle(cr, bx + 2, by + 2, bw - 4, 1);
        cairo_set_source_rgba(cr, 1, 1, 1, off ? 0.05 : 0.18);
        cairo_fill(cr);
        // LEDs: power, link.
        const Rgba ledOn[2] = {Hex(0x47d17a), Hex(0x4fb3ff)};
        // The two LEDs sit 7 px apart at bx + 8 and bx + 15; they light, with a 4.5 px glow at 25
        // % alpha, only when the card is on and enabled.
        for (int i = 0; i < 2; ++i) {
            const double lx = bx + 8 + i * 7, ly = by + bh / 2 + 1;
            cairo_arc(cr, lx, ly, 2.2, 0, 2 * M_PI);
            if (on && !off) {
                SetColour(cr, ledOn[i]);
                cairo_fill(cr);
                cairo_arc(cr, lx, ly, 4.5, 0, 2 * M_PI);
                SetColour(cr, WithAlpha(ledOn[i], 0.25));
                cairo_fill(cr);
            } else {
                SetColour(cr, off ? Hex(0x1e2226) : Hex(0x2a3036));
                cairo_fill(cr);
            }
        }
        // Two output ports.
        for (int i = 0; i < 2; ++i) {
            // Each port is a 10 x 8 outline with its bottom-left corner cut off, placed at bx + 27
            // and bx + 40, so the second ends 6 px short of the case's right edge.
            const double px = bx + 27 + i * 13, py = by + 9;
            cairo_move_to(cr, px, py);
            cairo_line_to(cr, px + 10, py);
            cairo_line_to(cr, px + 10, py + 8);
            cairo_line_to(cr, px + 2, py + 8);
            cairo_line_to(cr, px, py + 6);
            cairo_close_path(cr);
            SetColour(cr, off ? Hex(0x1b1e22) : Hex(0x15181b));
            cairo_fill(cr);
        }
        // Little feet.
        for (double fx : {bx + 6, bx + bw - 12}) {
            // The 6 x 2 feet hang below the case; bx + bw - 12 puts the right foot 6 px from the
            // right edge, matching the left one.
            cairo_rectangle(cr, fx, by + bh, 6, 2);
            SetColour(cr, off ? Hex(0x22262a) : Hex(0x15181b));
            cairo_fill(cr);
        }
        // Selection dot in the card's corner.
        const double dx = 9, dy = 9;
        // The dot uses the same four-way on/disabled colour choice as the other choice controls.
        cairo_arc(cr, dx, dy, 3.5, 0, 2 * M_PI);
        SetColour(cr, on ? (off ? Hex(0x3b5a77) : pal::kAccentLight) : (off ? Hex(0x2a2f35) : Hex(0x4a535e)));
        cairo_fill(cr);
    });
    return strip;
}

}  // namespace skingen::mainart
