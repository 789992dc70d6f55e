// The main window's background: panels, header bands, dividers, sockets and wells.
#include <cmath>
#include <string>

#include "skins/generator/Layout.h"
#include "skins/generator/MainWindowParts.h"
#include "skins/generator/Palette.h"
#include "skins/generator/Shapes.h"

namespace skingen::mainart {

using namespace mainwin;

namespace {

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

}  // namespace

void HorizontalDivider(cairo_t* cr, int left, int right, int y)
{
    cairo_rectangle(cr, left, y, right - left, 1);
    SetColour(cr, Hex(0x15181c));
    cairo_fill(cr);
    cairo_rectangle(cr, left, y + 1, right - left, 1);
    SetColour(cr, WithAlpha(Hex(0xffffff), 0.04));
    cairo_fill(cr);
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

}  // namespace skingen::mainart
