// The control centre's main window: background, controls and pictures.
#include <cmath>
#include <string>

#include "skins/generator/Art.h"
#include "skins/generator/Layout.h"
#include "skins/generator/Palette.h"
#include "skins/generator/Shapes.h"

namespace skingen {

using namespace mainwin;

namespace {

constexpr double kWindowRadius = 10;

// Frame meaning of the 4-frame controls that can be on or off.
bool FrameIsOn(int f)
{
    return f == 1 || f == 3;
}
bool FrameIsDisabled(int f)
{
    return f >= 2;
}

// ---------------------------------------------------------------- background

void Panel(cairo_t* cr, const Points& outline)
{
    RoundedPolygon(cr, outline, 7);
    FillPathWithInnerBorder(cr, pal::kPanelTop, pal::kPanelBottom, 105, kHeight, pal::kPanelBorder);
}

Points RectPoints(const Rect& r)
{
    return {{r.l, r.t}, {r.r, r.t}, {r.r, r.b}, {r.l, r.b}};
}

// Header band across the top of a panel, behind its headings.
void HeaderBand(cairo_t* cr, const Points& panelOutline, double l, double t, double r, double b)
{
    cairo_save(cr);
    RoundedPolygon(cr, panelOutline, 7);
    cairo_clip(cr);
    cairo_rectangle(cr, l + 1, t + 1, r - l - 2, b - t - 1);
    FillVertical(cr, t, b, Hex(0x2c333b), pal::kBand);
    cairo_rectangle(cr, l + 1, b - 1, r - l - 2, 1);
    SetColour(cr, Hex(0x14171b));
    cairo_fill(cr);
    cairo_rectangle(cr, l + 1, b, r - l - 2, 1);
    SetColour(cr, WithAlpha(Hex(0xffffff), 0.035));
    cairo_fill(cr);
    cairo_restore(cr);
}

// Engraved line: a dark pixel column with a faint light one beside it.
void VerticalDivider(cairo_t* cr, int x, int top, int bottom)
{
    cairo_rectangle(cr, x, top, 1, bottom - top);
    SetColour(cr, Hex(0x15181c));
    cairo_fill(cr);
    cairo_rectangle(cr, x + 1, top, 1, bottom - top);
    SetColour(cr, WithAlpha(Hex(0xffffff), 0.04));
    cairo_fill(cr);
}

void HorizontalDivider(cairo_t* cr, int left, int right, int y)
{
    cairo_rectangle(cr, left, y, right - left, 1);
    SetColour(cr, Hex(0x15181c));
    cairo_fill(cr);
    cairo_rectangle(cr, left, y + 1, right - left, 1);
    SetColour(cr, WithAlpha(Hex(0xffffff), 0.04));
    cairo_fill(cr);
}

// A recessed socket a control image sits in.
void Socket(cairo_t* cr, const Rect& r, double grow, double radius)
{
    RoundedRect(cr, r.l - grow, r.t - grow, r.W() + 2 * grow, r.H() + 2 * grow, radius);
    FillVertical(cr, r.t - grow, r.b + grow, Hex(0x101316), Hex(0x181b20));
    RoundedRect(cr, r.l - grow + 0.5, r.t - grow + 0.5, r.W() + 2 * grow - 1, r.H() + 2 * grow - 1,
                radius - 0.5);
    cairo_set_line_width(cr, 1);
    SetColour(cr, Hex(0x2a3038));
    cairo_stroke(cr);
}

void Well(cairo_t* cr, double x, double y, double w, double h, double radius)
{
    RoundedRect(cr, x, y, w, h, radius);
    FillVertical(cr, y, y + h, Hex(0x15181c), Hex(0x191c21));
    cairo_save(cr);
    RoundedRect(cr, x, y, w, h, radius);
    cairo_clip(cr);
    // Inner shadow along the top edge makes the well read as sunk in.
    cairo_rectangle(cr, x, y, w, 6);
    FillVertical(cr, y, y + 6, WithAlpha(Hex(0x000000), 0.35), WithAlpha(Hex(0x000000), 0));
    cairo_restore(cr);
    RoundedRect(cr, x + 0.5, y + 0.5, w - 1, h - 1, radius - 0.5);
    cairo_set_line_width(cr, 1);
    SetColour(cr, pal::kWellBorder);
    cairo_stroke(cr);
}

std::unique_ptr<Strip> DrawBackground()
{
    auto strip = std::make_unique<Strip>(kWidth, kHeight, 1);
    strip->DrawFrames([](cairo_t* cr, int) {
        // Window body with rounded corners (transparent outside them).
        RoundedRect(cr, 0, 0, kWidth, kHeight, kWindowRadius);
        FillVertical(cr, 0, kHeight, pal::kWindowTop, pal::kWindowBottom);
        cairo_save(cr);
        RoundedRect(cr, 0, 0, kWidth, kHeight, kWindowRadius);
        cairo_clip(cr);

        // Title strip: the window's drag area, with a hairline accent.
        cairo_rectangle(cr, 0, 0, kWidth, kTitleBarHeight);
        FillVertical(cr, 0, kTitleBarHeight, pal::kTitleTop, pal::kTitleBottom);
        cairo_rectangle(cr, 0, kTitleBarHeight - 1, kWidth, 1);
        SetColour(cr, Hex(0x0d0f12));
        cairo_fill(cr);
        cairo_rectangle(cr, 0, kTitleBarHeight, kWidth, 1);
        SetColour(cr, WithAlpha(Hex(0xffffff), 0.03));
        cairo_fill(cr);
        cairo_rectangle(cr, 0, kTitleBarHeight - 2, 420, 1);
        FillHorizontal(cr, 0, 420, WithAlpha(pal::kAccent, 0.85), WithAlpha(pal::kAccent, 0));
        // Separator left of the Exit button.
        VerticalDivider(cr, kBtnExit.l - 8, 7, 26);
        cairo_restore(cr);

        // Window outline and a soft top highlight.
        RoundedRect(cr, 0.5, 0.5, kWidth - 1, kHeight - 1, kWindowRadius - 0.5);
        SetColour(cr, pal::kWindowBorder);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        cairo_move_to(cr, kWindowRadius, 1.5);
        cairo_line_to(cr, kWidth - kWindowRadius, 1.5);
        SetColour(cr, WithAlpha(Hex(0xffffff), 0.07));
        cairo_stroke(cr);

        // Toolbar: the three switches, a divider, the command buttons.
        const Points toolbar = RectPoints(kToolbarPanel);
        Panel(cr, toolbar);
        VerticalDivider(cr, (kSwitchRgbw.r + kBtnHwReset.l) / 2, kToolbarPanel.t + 9, kToolbarPanel.b - 9);
        for (const Rect& r : {kSwitchSerial, kSwitchPattern, kSwitchRgbw})
            Socket(cr, r, 2, 8);
        for (const Rect& r : {kBtnHwReset, kBtnSwReset, kBtnApply})
            Socket(cr, r, 2, 7);

        // Device list: heading band and six slots, one per listed box.
        const Points device = RectPoints(kDevicePanel);
        Panel(cr, device);
        HeaderBand(cr, device, kDevicePanel.l, kDevicePanel.t, kDevicePanel.r, kHeaderBandBottom);
        for (int k = 0; k < 6; ++k) {
            const Rect radio = DeviceRadio(k);
            Well(cr, kDevicePanel.l + 6, radio.t - 4, kDevicePanel.W() - 12, radio.H() + 8, 6);
        }

        // Settings: radio groups on top, the two resolution columns below.
        const Points settings = {
            {kSettingsTop.l, kSettingsTop.t},       {kSettingsTop.r, kSettingsTop.t},
            {kSettingsTop.r, kSettingsTop.b},       {kResolutionArea.r, kSettingsTop.b},
            {kResolutionArea.r, kResolutionArea.b}, {kResolutionArea.l, kResolutionArea.b}};
        Panel(cr, settings);
        HeaderBand(cr, settings, kSettingsTop.l, kSettingsTop.t, kSettingsTop.r, kHeaderBandBottom);
        for (int x : kGroupDividers) {
            VerticalDivider(cr, x, kSettingsTop.t + 6, kHeaderBandBottom - 5);
            VerticalDivider(cr, x, kHeaderBandBottom + 6, kSettingsTop.b - 6);
        }
        HeaderBand(cr, settings, kDpHeaderBand.l, kDpHeaderBand.t, kDpHeaderBand.r, kDpHeaderBand.b);
        VerticalDivider(cr, kResolutionDivider, kDpHeaderBand.t + 5, kDpHeaderBand.b - 5);
        VerticalDivider(cr, kResolutionDivider, kDpHeaderBand.b + 8, kResolutionArea.b - 8);

        // Right side: sync heading, hot key card, bezel stage and sliders.
        const Points right = {{kRightTop.l, kRightTop.t},   {kRightTop.r, kRightTop.t},
                              {kBezelArea.r, kBezelArea.b}, {kBezelArea.l, kBezelArea.b},
                              {kBezelArea.l, kBezelArea.t}, {kRightTop.l, kBezelArea.t}};
        Panel(cr, right);
        HeaderBand(cr, right, kRightTop.l, kRightTop.t, kRightTop.r, kHeaderBandBottom);
        Well(cr, kBezelStage.l, kBezelStage.t, kBezelStage.W(), kBezelStage.H(), 8);
        // Section title of the bezel area; the values themselves are labels.
        TextStyle caption;
        caption.sizePx = 12;
        caption.italic = true;
        caption.colour = Hex(0x7d8792);
        DrawText(cr, "Bezel Compensation", kBezelStage.l, 303, 300, 20, caption);
    });
    return strip;
}

// ---------------------------------------------------------------- controls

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
        RoundedRect(cr, tx, ty, tw, th, th / 2);
        if (on) {
            FillVertical(cr, ty, ty + th, off ? Hex(0x24415c) : Hex(0x45aef7),
                         off ? Hex(0x1d3349) : Hex(0x1f7bcc));
        } else {
            FillVertical(cr, ty, ty + th, Hex(0x0f1215), off ? Hex(0x16191d) : Hex(0x1a1e23));
        }
        RoundedRect(cr, tx + 0.5, ty + 0.5, tw - 1, th - 1, th / 2 - 0.5);
        SetColour(cr,
                  on ? (off ? Hex(0x2d4d6a) : Hex(0x6cc0fa)) : (off ? pal::kDisabledBorder : Hex(0x4a5360)));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        const double kr = 6, kx = on ? tx + tw - 8 : tx + 8, ky = h / 2;
        cairo_arc(cr, kx, ky, kr, 0, 2 * M_PI);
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
        const double room = tx - 8 - 10;
        ts.sizePx = FitTextSize(cr, caption, ts, room, 10);
        DrawText(cr, caption, 10, 0, room, h, ts);
    });
    return strip;
}

enum class Icon { None, Power, Refresh, Gear, Check };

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
            cairo_save(cr);
            RoundedRect(cr, 1, 1, w - 2, h - 2, 4);
            cairo_clip(cr);
            cairo_rectangle(cr, 1, 1, w - 2, 5);
            FillVertical(cr, 1, 6, WithAlpha(Hex(0x000000), 0.45), WithAlpha(Hex(0x000000), 0));
            cairo_restore(cr);
        }

        TextStyle ts;
        ts.bold = true;
        ts.sizePx = 12.5;
        ts.colour = textColour;
        const double iconSize = icon == Icon::None ? 0 : 13, gap = icon == Icon::None ? 0 : 7;
        ts.sizePx = FitTextSize(cr, caption, ts, w - 16 - iconSize - gap, 10);
        double tw = 0;
        MeasureText(cr, caption, ts, &tw, nullptr);
        const double total = iconSize + gap + tw;
        const double x0 = std::round((w - total) / 2);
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
        DrawText(cr, caption, x0 + iconSize + gap, dy, tw + 2, h, ts);
    });
    return strip;
}

}  // namespace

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
    cairo_stroke(cr);
    cairo_restore(cr);
}

void DrawKeyboardGlyph(cairo_t* cr, double x, double y, Rgba colour)
{
    // 16 x 11 keyboard outline with three rows of keys.
    RoundedRect(cr, x + 0.5, y + 0.5, 15, 10, 2);
    SetColour(cr, colour);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    for (int row = 0; row < 2; ++row) {
        for (int k = 0; k < 5; ++k) {
            cairo_rectangle(cr, x + 2.5 + k * 2.4, y + 2.5 + row * 2.5, 1.4, 1.4);
        }
    }
    cairo_rectangle(cr, x + 4.5, y + 7.5, 7, 1.2);
    cairo_fill(cr);
}

namespace {

std::unique_ptr<Strip> DrawExitButton()
{
    const int w = kBtnExit.W(), h = kBtnExit.H();
    auto strip = std::make_unique<Strip>(w, h, 4);
    strip->DrawFrames([&](cairo_t* cr, int f) {
        BoxStyle body;
        body.radius = 4;
        Rgba glyph;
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
        DrawCloseGlyph(cr, w / 2.0, h / 2.0 + (f == 2 ? 1 : 0), 4.5, 1.8, glyph);
    });
    return strip;
}

std::unique_ptr<Strip> DrawCheckBox()
{
    auto strip = std::make_unique<Strip>(kSyncCheck.W(), kSyncCheck.H(), 4);
    strip->DrawFrames([](cairo_t* cr, int f) {
        const bool on = FrameIsOn(f), off = FrameIsDisabled(f);
        const double x = 2, y = 3, s = 14;
        RoundedRect(cr, x, y, s, s, 3);
        if (on) {
            FillVertical(cr, y, y + s, off ? Hex(0x2a4258) : Hex(0x45aef7),
                         off ? Hex(0x223548) : Hex(0x1f7bcc));
        } else {
            FillVertical(cr, y, y + s, off ? Hex(0x191c20) : Hex(0x0e1114),
                         off ? Hex(0x191c20) : Hex(0x262b32));
        }
        RoundedRect(cr, x + 0.5, y + 0.5, s - 1, s - 1, 2.5);
        SetColour(cr, on ? (off ? Hex(0x2e4860) : Hex(0x74c4fb)) : (off ? Hex(0x2b3037) : Hex(0x8a95a1)));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        if (on)
            DrawCheckIcon(cr, x + s / 2, y + s / 2, 10, off ? Hex(0x8797a6) : Hex(0xffffff), 2);
    });
    return strip;
}

std::unique_ptr<Strip> DrawRadioButton()
{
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
        cairo_arc(cr, cx, cy, rad - 0.6, 0, 2 * M_PI);
        cairo_set_line_width(cr, 1.2);
        SetColour(cr, on ? (off ? Hex(0x2e4860) : pal::kAccent) : (off ? Hex(0x2b3037) : Hex(0x8a95a1)));
        cairo_stroke(cr);
        if (on) {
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
    const Rect r = DeviceRadio(0);
    auto strip = std::make_unique<Strip>(r.W(), r.H(), 4);
    strip->DrawFrames([&](cairo_t* cr, int f) {
        const bool on = FrameIsOn(f), off = FrameIsDisabled(f);
        const double w = r.W(), h = r.H();
        BoxStyle card;
        card.radius = 5;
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
            cairo_rectangle(cr, fx, by + bh, 6, 2);
            SetColour(cr, off ? Hex(0x22262a) : Hex(0x15181b));
            cairo_fill(cr);
        }
        // Selection dot in the card's corner.
        const double dx = 9, dy = 9;
        cairo_arc(cr, dx, dy, 3.5, 0, 2 * M_PI);
        SetColour(cr, on ? (off ? Hex(0x3b5a77) : pal::kAccentLight) : (off ? Hex(0x2a2f35) : Hex(0x4a535e)));
        cairo_fill(cr);
    });
    return strip;
}

// Slider thumb pointing right at a vertical bar.
void VerticalThumbFrame(cairo_t* cr, int f, double w, double h)
{
    const Points shape = {{1, 1}, {w - 11, 1}, {w - 1, h / 2}, {w - 11, h - 1}, {1, h - 1}};
    RoundedPolygon(cr, shape, 2.5);
    Rgba top, bottom, border;
    if (f == 1) {
        top = Hex(0x7cc6ff), bottom = Hex(0x2a8ee6), border = Hex(0x1a5f9e);
    } else if (f == 2) {
        top = Hex(0x3a4048), bottom = Hex(0x30353c), border = Hex(0x24292e);
    } else {
        top = Hex(0xdbe1e7), bottom = Hex(0x9aa4ae), border = Hex(0x4b5460);
    }
    FillPathWithInnerBorder(cr, top, bottom, 0, h, border);
    // Grip ridges.
    for (int i = 0; i < 3; ++i) {
        const double x = 7 + i * 4;
        cairo_rectangle(cr, x, 5, 1, h - 10);
        cairo_set_source_rgba(cr, 0, 0, 0, f == 2 ? 0.18 : 0.30);
        cairo_fill(cr);
        cairo_rectangle(cr, x + 1, 5, 1, h - 10);
        cairo_set_source_rgba(cr, 1, 1, 1, f == 2 ? 0.05 : 0.35);
        cairo_fill(cr);
    }
}

// Groove of a vertical bar, centred across its width.
void VerticalBarFrame(cairo_t* cr, int f, double w, double h)
{
    const double gw = 5, gx = std::floor((w - gw) / 2);
    RoundedRect(cr, gx, 0, gw, h, gw / 2);
    FillHorizontal(cr, gx, gx + gw, f == 2 ? Hex(0x121417) : Hex(0x07090b),
                   f == 2 ? Hex(0x181b1f) : Hex(0x14171a));
    RoundedRect(cr, gx - 0.5, 0.5, gw + 1, h - 1, (gw + 1) / 2);
    cairo_set_line_width(cr, 1);
    SetColour(cr, f == 2 ? Hex(0x262b31) : Hex(0x3d4651));
    cairo_stroke(cr);
    if (f == 1) {
        cairo_rectangle(cr, gx + 2, 3, 1, h - 6);
        SetColour(cr, pal::kAccent);
        cairo_fill(cr);
    }
}

std::unique_ptr<Strip> DrawVerticalThumb()
{
    auto strip = std::make_unique<Strip>(kDp1Thumb.W(), kDp1Thumb.H(), 3);
    strip->DrawFrames([](cairo_t* cr, int f) { VerticalThumbFrame(cr, f, kDp1Thumb.W(), kDp1Thumb.H()); });
    return strip;
}

std::unique_ptr<Strip> DrawVerticalBar()
{
    auto strip = std::make_unique<Strip>(kDp1Bar.W(), kDp1Bar.H(), 3);
    strip->DrawFrames([](cairo_t* cr, int f) { VerticalBarFrame(cr, f, kDp1Bar.W(), kDp1Bar.H()); });
    return strip;
}

// Thumb of the horizontal bezel slider: points up at the bar above it.
std::unique_ptr<Strip> DrawHorizontalThumb()
{
    const double w = kHBezelThumb.W(), h = kHBezelThumb.H();
    auto strip = std::make_unique<Strip>(kHBezelThumb.W(), kHBezelThumb.H(), 3);
    strip->DrawFrames([&](cairo_t* cr, int f) {
        const Points shape = {{w / 2, 1}, {w - 1, 13}, {w - 1, h - 1}, {1, h - 1}, {1, 13}};
        RoundedPolygon(cr, shape, 2.5);
        Rgba top, bottom, border;
        if (f == 1) {
            top = Hex(0x7cc6ff), bottom = Hex(0x2a8ee6), border = Hex(0x1a5f9e);
        } else if (f == 2) {
            top = Hex(0x3a4048), bottom = Hex(0x30353c), border = Hex(0x24292e);
        } else {
            top = Hex(0xdbe1e7), bottom = Hex(0x9aa4ae), border = Hex(0x4b5460);
        }
        FillPathWithInnerBorder(cr, top, bottom, 0, h, border);
        for (int i = 0; i < 3; ++i) {
            const double y = 20 + i * 5;
            cairo_rectangle(cr, 10, y, w - 20, 1);
            cairo_set_source_rgba(cr, 0, 0, 0, f == 2 ? 0.18 : 0.30);
            cairo_fill(cr);
            cairo_rectangle(cr, 10, y + 1, w - 20, 1);
            cairo_set_source_rgba(cr, 1, 1, 1, f == 2 ? 0.05 : 0.35);
            cairo_fill(cr);
        }
    });
    return strip;
}

std::unique_ptr<Strip> DrawHorizontalBar()
{
    const double w = kHBezelBar.W(), h = kHBezelBar.H();
    auto strip = std::make_unique<Strip>(kHBezelBar.W(), kHBezelBar.H(), 3);
    strip->DrawFrames([&](cairo_t* cr, int f) {
        const double gh = 5, gy = std::floor((h - gh) / 2);
        RoundedRect(cr, 0, gy, w, gh, gh / 2);
        FillVertical(cr, gy, gy + gh, f == 2 ? Hex(0x121417) : Hex(0x07090b),
                     f == 2 ? Hex(0x181b1f) : Hex(0x14171a));
        RoundedRect(cr, 0.5, gy - 0.5, w - 1, gh + 1, (gh + 1) / 2);
        cairo_set_line_width(cr, 1);
        SetColour(cr, f == 2 ? Hex(0x262b31) : Hex(0x3d4651));
        cairo_stroke(cr);
        if (f == 1) {
            cairo_rectangle(cr, 3, gy + 2, w - 6, 1);
            SetColour(cr, pal::kAccent);
            cairo_fill(cr);
        }
    });
    return strip;
}

// ---------------------------------------------------------------- pictures

std::unique_ptr<Strip> DrawHotKeyInfo()
{
    const int w = kHotKeyInfo.W(), h = kHotKeyInfo.H();
    auto strip = std::make_unique<Strip>(w, h, 2);
    strip->DrawFrames([&](cairo_t* cr, int f) {
        if (f != 0)
            return;
        DrawBox(cr, 0, 0, w, h,
                {Hex(0x1c2025), Hex(0x171a1e), Hex(0x343c46), WithAlpha(Hex(0xffffff), 0.05), 6});
        DrawKeyboardGlyph(cr, 11, 8, pal::kTextDim);
        TextStyle head;
        head.bold = true;
        head.sizePx = 12;
        head.colour = pal::kTextSoft;
        DrawText(cr, "Hot Keys", 34, 3, 120, 22, head);
        TextStyle note;
        note.sizePx = 10.5;
        note.italic = true;
        note.align = Align::Right;
        note.colour = pal::kTextDim;
        DrawText(cr, "work in any program", w - 170, 4, 160, 22, note);
        HorizontalDivider(cr, 8, w - 8, 27);

        struct Row {
            const char* first;
            const char* last;  // nullptr: a single key
            const char* action;
        };
        const Row rows[] = {{"1", "6", "Test pattern on box 1 – 6"},
                            {"F1", "F6", "RGBW pattern on box 1 – 6"},
                            {"Esc", nullptr, "All patterns off"},
                            {"F12", nullptr, "Hardware reset"}};
        TextStyle key;
        key.bold = true;
        key.sizePx = 10.5;
        key.align = Align::Centre;
        key.colour = Hex(0xe8ecf0);
        TextStyle action;
        action.sizePx = 12;
        action.colour = Hex(0xd7dce1);
        TextStyle dash = action;
        dash.colour = pal::kTextDim;
        dash.align = Align::Centre;
        auto keycap = [&](double x, double y, double kw, const char* text) {
            RoundedRect(cr, x, y + 1, kw, 20, 3.5);
            SetColour(cr, Hex(0x0c0e10));
            cairo_fill(cr);
            DrawBox(cr, x, y, kw, 20,
                    {Hex(0x434b56), Hex(0x2f353d), Hex(0x5c6673), WithAlpha(Hex(0xffffff), 0.14), 3.5});
            DrawText(cr, text, x, y - 1, kw, 20, key);
        };
        for (int i = 0; i < 4; ++i) {
            const double y = 36 + i * 31;
            if (i > 0) {
                cairo_rectangle(cr, 10, y - 6, w - 20, 1);
                SetColour(cr, WithAlpha(Hex(0xffffff), 0.04));
                cairo_fill(cr);
            }
            const Row& row = rows[i];
            if (row.last) {
                keycap(12, y, 28, row.first);
                DrawText(cr, "–", 40, y - 1, 14, 20, dash);
                keycap(54, y, 28, row.last);
            } else {
                keycap(12, y, 40, row.first);
            }
            DrawText(cr, row.action, 96, y - 1, w - 104, 20, action);
        }
    });
    strip->MakeGreyedFrame(0, 1, 0.45);
    return strip;
}

Rect Local(const Rect& r, const Rect& area)
{
    return {r.l - area.l, r.t - area.t, r.r - area.l, r.b - area.t};
}

// Bezel picture: a monitor under every preview panel, with stands.
std::unique_ptr<Strip> DrawBezelPicture(int layout, bool clone)
{
    const Rect area = layout == 0 ? kBezel1x2 : layout == 1 ? kBezel1x4 : kBezel2x2;
    const Rect* screens = layout == 0 ? kPreview1x2 : layout == 1 ? kPreview1x4 : kPreview2x2;
    const int count = layout == 0 ? 2 : 4;
    auto strip = std::make_unique<Strip>(area.W(), area.H(), 2);
    strip->DrawFrames([&](cairo_t* cr, int f) {
        if (f != 0)
            return;
        const MonitorStyle style = DefaultMonitorStyle();
        const double bezel = layout == 1 ? 4 : layout == 0 ? 6 : 5;
        if (layout == 2 && !clone) {
            // Video wall: the four monitors hang on one mount; its rail and
            // pole show in the gaps between them.
            const double cx = area.W() / 2.0;
            cairo_rectangle(cr, cx - 5, 40, 10, area.H() - 40 - 11);
            FillHorizontal(cr, cx - 5, cx + 5, Hex(0x2a2f35), Hex(0x3e4650));
            cairo_rectangle(cr, 20, 95, area.W() - 40, 7);
            FillVertical(cr, 95, 102, Hex(0x3e4650), Hex(0x262b31));
            DrawStand(cr, cx, area.H() - 11, 0, 110, style);
        }
        for (int i = 0; i < count; ++i) {
            const Rect s = Local(screens[i], area);
            const bool bottomRow = layout != 2 || i >= 2;
            if (bottomRow && !(layout == 2 && !clone)) {
                const double neck = layout == 0 ? 16 : layout == 1 ? 13 : 13;
                const double foot = layout == 0 ? 64 : layout == 1 ? 44 : 54;
                DrawStand(cr, (s.l + s.r) / 2.0, s.b + bezel, neck, foot, style);
            }
            DrawMonitor(cr, s.l, s.t, s.W(), s.H(), bezel, style);
        }
        if (layout == 2) {
            const double cx = area.W() / 2.0,
                         cy = (Local(screens[0], area).b + Local(screens[2], area).t) / 2.0;
            if (clone) {
                // Copy badge: every monitor shows the same picture.
                cairo_arc(cr, cx, cy, 10.5, 0, 2 * M_PI);
                FillVertical(cr, cy - 10.5, cy + 10.5, Hex(0x2f8fe0), Hex(0x1d66b0));
                cairo_arc(cr, cx, cy, 10, 0, 2 * M_PI);
                SetColour(cr, Hex(0x8ccfff));
                cairo_set_line_width(cr, 1);
                cairo_stroke(cr);
                cairo_set_line_width(cr, 1.3);
                SetColour(cr, Hex(0xffffff));
                cairo_rectangle(cr, cx - 5.5, cy - 5.5, 7, 7);
                cairo_stroke(cr);
                cairo_rectangle(cr, cx - 1.5, cy - 1.5, 7, 7);
                cairo_stroke(cr);
            } else {
                cairo_arc(cr, cx, cy, 6, 0, 2 * M_PI);
                FillVertical(cr, cy - 6, cy + 6, Hex(0x56606c), Hex(0x2a3036));
            }
        }
    });
    strip->MakeGreyedFrame(0, 1, 0.5);
    return strip;
}

// Mode picture: the box feeding its monitors, with one picture stretched
// across them or the same picture on each.
std::unique_ptr<Strip> DrawModePicture(int mode)
{
    const int w = kModePicture.W(), h = kModePicture.H();
    auto strip = std::make_unique<Strip>(w, h, 2);
    strip->DrawFrames([&](cairo_t* cr, int f) {
        if (f != 0)
            return;
        DrawBox(cr, 0, 0, w, h, {Hex(0x1c2025), Hex(0x171a1e), Hex(0x343c46), {}, 6});
        // Controller box on the left.
        RoundedRect(cr, 16, 42, 64, 30, 4);
        FillVertical(cr, 42, 72, Hex(0x6b7580), Hex(0x3f4750));
        cairo_arc(cr, 26, 57, 2.5, 0, 2 * M_PI);
        SetColour(cr, Hex(0x47d17a));
        cairo_fill(cr);
        // Signal arrow.
        cairo_move_to(cr, 88, 57);
        cairo_line_to(cr, 112, 57);
        SetColour(cr, pal::kAccent);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        cairo_move_to(cr, 118, 57);
        cairo_line_to(cr, 110, 52);
        cairo_line_to(cr, 110, 62);
        cairo_close_path(cr);
        cairo_fill(cr);
        // Monitors.
        const int cols = mode == 0 ? 2 : mode == 1 ? 4 : 2, rows = mode >= 2 ? 2 : 1;
        const double ax = 130, ay = 10, aw = w - ax - 12, ah = h - 20;
        const double gap = 6;
        const double mw = (aw - gap * (cols - 1)) / cols;
        const double mh = rows == 2 ? (ah - gap) / 2 : std::min(ah, mw * 0.62);
        const double top = ay + (ah - (rows * mh + (rows - 1) * gap)) / 2;
        MonitorStyle style = DefaultMonitorStyle();
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                const double x = std::round(ax + c * (mw + gap)), y = std::round(top + r * (mh + gap));
                DrawMonitor(cr, x + 3, y + 3, std::round(mw) - 6, std::round(mh) - 6, 3, style);
                cairo_rectangle(cr, x + 3, y + 3, std::round(mw) - 6, std::round(mh) - 6);
                if (mode == 3) {
                    FillHorizontal(cr, x, x + mw, pal::kAccent, pal::kAccentDeep);
                } else {
                    // One gradient across the whole wall.
                    FillHorizontal(cr, ax, ax + aw, pal::kAccent, Hex(0x123d66));
                }
            }
        }
    });
    strip->MakeGreyedFrame(0, 1, 0.5);
    return strip;
}

std::unique_ptr<Strip> DrawBusyShade()
{
    auto strip = std::make_unique<Strip>(kWidth, kHeight, 2);
    strip->DrawFrames([](cairo_t* cr, int f) {
        RoundedRect(cr, 0, 0, kWidth, kHeight, kWindowRadius);
        cairo_set_source_rgba(cr, 0.02, 0.03, 0.04, f == 0 ? 0.55 : 0.65);
        cairo_fill(cr);
        // A small plate in the middle says why nothing reacts.
        const double pw = 190, ph = 56, px = std::round((kWidth - pw) / 2),
                     py = std::round((kHeight - ph) / 2);
        DrawBox(cr, px, py, pw, ph,
                {WithAlpha(Hex(0x262c33), 0.96), WithAlpha(Hex(0x1e2328), 0.96), Hex(0x46505b),
                 WithAlpha(Hex(0xffffff), 0.08), 8});
        const double cx = px + 32, cy = py + ph / 2;
        for (int i = 0; i < 12; ++i) {
            const double a = i * M_PI / 6;
            cairo_arc(cr, cx + 11 * std::cos(a), cy + 11 * std::sin(a), 2.2, 0, 2 * M_PI);
            SetColour(cr, WithAlpha(pal::kAccentLight, 0.15 + 0.85 * i / 11.0));
            cairo_fill(cr);
        }
        TextStyle ts;
        ts.sizePx = 15;
        ts.colour = pal::kText;
        DrawText(cr, "Please wait…", px + 54, py, pw - 60, ph, ts);
    });
    return strip;
}

}  // namespace

std::vector<Picture> DrawMainWindowSkins()
{
    std::vector<Picture> out;
    auto add = [&](const std::string& name, std::unique_ptr<Strip> strip) {
        out.push_back(Picture{"GUIFrameMain/" + name, std::move(strip)});
    };
    add("GUIFrameMainBK.qmg", DrawBackground());
    add("GUIFrameMainBKShadow.qmg", DrawBusyShade());
    add("GUIFrameMainStcImage_HotKeyInfo.qmg", DrawHotKeyInfo());
    add("GUIFrameMainStcImage_Stretch_1x2.qmg", DrawModePicture(0));
    add("GUIFrameMainStcImage_Stretch_1x4.qmg", DrawModePicture(1));
    add("GUIFrameMainStcImage_Stretch_2x2.qmg", DrawModePicture(2));
    add("GUIFrameMainStcImage_Clone.qmg", DrawModePicture(3));
    add("GUIFrameMainStcImage_Bezel_1x2.qmg", DrawBezelPicture(0, false));
    add("GUIFrameMainStcImage_Bezel_1x4.qmg", DrawBezelPicture(1, false));
    add("GUIFrameMainStcImage_Bezel_2x2.qmg", DrawBezelPicture(2, false));
    add("GUIFrameMainStcImage_Bezel_Clone.qmg", DrawBezelPicture(2, true));
    add("GUIFrameMainCtrlRdoBtn_DeviceBox.qmg", DrawDeviceRadio());
    add("GUIFrameMainCtrlChkBox_STD.qmg", DrawCheckBox());
    add("GUIFrameMainCtrlSwitch_SerialCOM.qmg", DrawSwitch("Serial COM"));
    add("GUIFrameMainCtrlSwitch_Pattern.qmg", DrawSwitch("Pattern"));
    add("GUIFrameMainCtrlSwitch_RGBW.qmg", DrawSwitch("RGBW"));
    add("GUIFrameMainCtrlBtn_Exit.qmg", DrawExitButton());
    add("GUIFrameMainCtrlBtn_HWReset.qmg", DrawPushButton("HW Reset", Icon::Power, false));
    add("GUIFrameMainCtrlBtn_SWReset.qmg", DrawPushButton("SW Reset", Icon::Refresh, false));
    add("GUIFrameMainCtrlBtn_AdvanceSetting.qmg", DrawPushButton("Advance Setting", Icon::Gear, false));
    add("GUIFrameMainCtrlBtn_Apply.qmg", DrawPushButton("Apply", Icon::Check, true));
    add("GUIFrameMainCtrlRdoBtn_STD.qmg", DrawRadioButton());
    add("GUIFrameMainCtrlSlider_ResolutionBtn.qmg", DrawVerticalThumb());
    add("GUIFrameMainCtrlSlider_ResolutionBar.qmg", DrawVerticalBar());
    add("GUIFrameMainCtrlSlider_BezelHBtn.qmg", DrawHorizontalThumb());
    add("GUIFrameMainCtrlSlider_BezelHBar.qmg", DrawHorizontalBar());
    add("GUIFrameMainCtrlSlider_BezelVBtn.qmg", DrawVerticalThumb());
    add("GUIFrameMainCtrlSlider_BezelVBar.qmg", DrawVerticalBar());
    return out;
}

}  // namespace skingen
