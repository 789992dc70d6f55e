// The main window's pictures: hot keys, bezel and mode pictures, and the busy shade.
#include <cmath>
#include <string>

#include "skins/generator/Art.h"
#include "skins/generator/Layout.h"
#include "skins/generator/MainWindowParts.h"
#include "skins/generator/Palette.h"
#include "skins/generator/Shapes.h"

namespace skingen::mainart {

using namespace mainwin;

std::unique_ptr<Strip> DrawHotKeyInfo()
{
    // Two frames: only frame 0 is painted in the lambda, and frame 1 is left for the
    // MakeGreyedFrame call that follows DrawFrames.
    const int w = kHotKeyInfo.W(), h = kHotKeyInfo.H();
    auto strip = std::make_unique<Strip>(w, h, 2);
    strip->DrawFrames([&](cairo_t* cr, int f) {
        if (f != 0)
            return;
        DrawBox(cr, 0, 0, w, h,
                {Hex(0x1c2025), Hex(0x171a1e), Hex(0x343c46), WithAlpha(Hex(0xffffff), 0.05), 6});
        // The keyboard glyph covers 16 x 11 px from (11, 8), left of the heading that starts at x
        // = 34.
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
        // The right-aligned note's box ends 10 px from the right edge (w - 170 + 160).
        DrawText(cr, "work in any program", w - 170, 4, 160, 22, note);
        HorizontalDivider(cr, 8, w - 8, 27);

        struct Row {
            const char* first;
            const char* last;  // nullptr: a single key
            const char* action;
        };
        // A null last marks a single key; rows with both ends draw two caps joined by a dash.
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
        // Each keycap is 20 px tall; a near-black copy 1 px lower is filled first so it shows as a
        // shadow under the cap, and the label is lifted 1 px.
        auto keycap = [&](double x, double y, double kw, const char* text) {
            RoundedRect(cr, x, y + 1, kw, 20, 3.5);
            SetColour(cr, Hex(0x0c0e10));
            cairo_fill(cr);
            DrawBox(cr, x, y, kw, 20,
                    {Hex(0x434b56), Hex(0x2f353d), Hex(0x5c6673), WithAlpha(Hex(0xffffff), 0.14), 3.5});
            DrawText(cr, text, x, y - 1, kw, 20, key);
        };
        for (int i = 0; i < 4; ++i) {
            // Rows are 31 px apart, at y = 36, 67, 98 and 129; each row after the first gets a
            // faint 1 px rule 6 px above it.
            const double y = 36 + i * 31;
            if (i > 0) {
                cairo_rectangle(cr, 10, y - 6, w - 20, 1);
                SetColour(cr, WithAlpha(Hex(0xffffff), 0.04));
                cairo_fill(cr);
            }
            const Row& row = rows[i];
            if (row.last) {
                // A range uses two 28 px caps at x = 12 and 54 with the dash in the 14 px between;
                // a single key gets one 40 px cap, and every action starts at x = 96.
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

namespace {

// Turns a window rectangle into coordinates relative to area's top-left corner; e.g. r.l = 150
// with area.l = 100 gives 50.
Rect Local(const Rect& r, const Rect& area)
{
    return {r.l - area.l, r.t - area.t, r.r - area.l, r.b - area.t};
}

}  // namespace

// Bezel picture: a monitor under every preview panel, with stands.
std::unique_ptr<Strip> DrawBezelPicture(int layout, bool clone)
{
    // Layouts 0 and 1 pick their own rectangles and any other value takes the 2 x 2 set; only
    // layout 0 draws two screens, so screens must hold count entries.
    const Rect area = layout == 0 ? kBezel1x2 : layout == 1 ? kBezel1x4 : kBezel2x2;
    const Rect* screens = layout == 0 ? kPreview1x2 : layout == 1 ? kPreview1x4 : kPreview2x2;
    const int count = layout == 0 ? 2 : 4;
    auto strip = std::make_unique<Strip>(area.W(), area.H(), 2);
    strip->DrawFrames([&](cairo_t* cr, int f) {
        if (f != 0)
            return;
        const MonitorStyle style = DefaultMonitorStyle();
        // Bezel width is 6 px for 1 x 2, 4 px for 1 x 4 and 5 px for 2 x 2.
        const double bezel = layout == 1 ? 4 : layout == 0 ? 6 : 5;
        // Only the non-clone 2 x 2 wall gets the shared mount, drawn before the monitors so they
        // cover it except in the gaps.
        if (layout == 2 && !clone) {
            // Video wall: the four monitors hang on one mount; its rail and
            // pole show in the gaps between them.
            const double cx = area.W() / 2.0;
            // The pole runs from y = 40 down to 11 px above the bottom, where the single stand is
            // placed.
            cairo_rectangle(cr, cx - 5, 40, 10, area.H() - 40 - 11);
            FillHorizontal(cr, cx - 5, cx + 5, Hex(0x2a2f35), Hex(0x3e4650));
            cairo_rectangle(cr, 20, 95, area.W() - 40, 7);
            FillVertical(cr, 95, 102, Hex(0x3e4650), Hex(0x262b31));
            DrawStand(cr, cx, area.H() - 11, 0, 110, style);
        }
        for (int i = 0; i < count; ++i) {
            const Rect s = Local(screens[i], area);
            const bool bottomRow = layout != 2 || i >= 2;
            // Own stands go only under bottom-row monitors and never on the mounted wall: in 1 x 2
            // and 1 x 4 every monitor is bottom row, in the cloned 2 x 2 only screens 2 and 3.
            if (bottomRow && !(layout == 2 && !clone)) {
                const double neck = layout == 0 ? 16 : layout == 1 ? 13 : 13;
                const double foot = layout == 0 ? 64 : layout == 1 ? 44 : 54;
                // The stand starts bezel px below the screen and is drawn before the monitor, so
                // the monitor covers its top.
                DrawStand(cr, (s.l + s.r) / 2.0, s.b + bezel, neck, foot, style);
            }
            DrawMonitor(cr, s.l, s.t, s.W(), s.H(), bezel, style);
        }
        if (layout == 2) {
            // cy is midway between the bottom of screen 0 and the top of screen 2, the middle of
            // the gap between rows.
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
                // Two 7 x 7 squares offset by 4 px overlap to form the copy mark.
                cairo_rectangle(cr, cx - 5.5, cy - 5.5, 7, 7);
                cairo_stroke(cr);
                cairo_rectangle(cr, cx - 1.5, cy - 1.5, 7, 7);
                cairo_stroke(cr);
            } else {
                // Without clone, a small grey disc sits at the same centre.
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
        // The head's tip is at 118 with its base at 110, so the shaft ending at 112 runs into it;
        // the fill reuses the accent source set for the stroke.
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
        // One row keeps a 0.62 height-to-width ratio capped at the area height; e.g. a 400 x 120
        // picture gives aw = 258, mw = 126, mh = 78.12, and top = 20.94 centres the row.
        const double mh = rows == 2 ? (ah - gap) / 2 : std::min(ah, mw * 0.62);
        const double top = ay + (ah - (rows * mh + (rows - 1) * gap)) / 2;
        MonitorStyle style = DefaultMonitorStyle();
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                const double x = std::round(ax + c * (mw + gap)), y = std::round(top + r * (mh + gap));
                // Each monitor is inset 3 px into its cell with a 3 px bezel; the same rectangle
                // is then rebuilt as the screen's path and filled.
                DrawMonitor(cr, x + 3, y + 3, std::round(mw) - 6, std::round(mh) - 6, 3, style);
                cairo_rectangle(cr, x + 3, y + 3, std::round(mw) - 6, std::round(mh) - 6);
                // Clone mode restarts the gradient in each cell so every screen looks the same,
                // while the stretch modes span one gradient across the whole area so neighbouring
                // screens continue it.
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
    // Covers the whole window; both frames are painted, frame 1 with a darker shade (0.65 against
    // 0.55 alpha).
    auto strip = std::make_unique<Strip>(kWidth, kHeight, 2);
    strip->DrawFrames([](cairo_t* cr, int f) {
        // The shade follows the window's rounded corners via kWindowRadius, so it adds nothing
        // outside them.
        RoundedRect(cr, 0, 0, kWidth, kHeight, kWindowRadius);
        cairo_set_source_rgba(cr, 0.02, 0.03, 0.04, f == 0 ? 0.55 : 0.65);
        cairo_fill(cr);
        // A small plate in the middle says why nothing reacts.
        const double pw = 190, ph = 56, px = std::round((kWidth - pw) / 2),
                     py = std::round((kHeight - ph) / 2);
        // The plate is 190 x 56, centred and snapped to whole pixels, with a 96 % opaque fill.
        DrawBox(cr, px, py, pw, ph,
                {WithAlpha(Hex(0x262c33), 0.96), WithAlpha(Hex(0x1e2328), 0.96), Hex(0x46505b),
                 WithAlpha(Hex(0xffffff), 0.08), 8});
        const double cx = px + 32, cy = py + ph / 2;
        // Twelve dots at 30° steps on an 11 px circle; alpha rises from 0.15 at i = 0 to 1.0 at i
        // = 11, so the brightest dot sits beside the faintest as a spinner tail; with cairo's y
        // axis down, i = 0 is right of centre and i = 3 below it.
        for (int i = 0; i < 12; ++i) {
            const double a = i * M_PI / 6;
            cairo_arc(cr, cx + 11 * std::cos(a), cy + 11 * std::sin(a), 2.2, 0, 2 * M_PI);
            SetColour(cr, WithAlpha(pal::kAccentLight, 0.15 + 0.85 * i / 11.0));
            cairo_fill(cr);
        }
        TextStyle ts;
        ts.sizePx = 15;
        ts.colour = pal::kText;
        // The text starts 54 px into the plate, clear of the spinner dots that reach px + 45.2,
        // and stops 6 px short of the plate's right edge.
        DrawText(cr, "Please wait…", px + 54, py, pw - 60, ph, ts);
    });
    return strip;
}

}  // namespace skingen::mainart
