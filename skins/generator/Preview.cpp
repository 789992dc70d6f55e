// Previews: the windows composed from the pictures the way the programs
// compose them, and a contact sheet of every frame, for checking by eye.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "ZentileVersion.h"

#include "device/ResolutionLists.h"
#include "device/SettingsModel.h"
#include "device/SettingsRecord.h"
#include "device/SettingsTable.h"

#include "skins/generator/Art.h"
#include "skins/generator/Layout.h"
#include "skins/generator/Palette.h"

namespace skingen {

namespace {

using namespace mainwin;

// Draws frame `frame` of a strip into the rectangle, scaled like the program
// does when the rectangle and the frame differ in size.
void DrawFrame(cairo_t* cr, const Strip* s, int frame, const Rect& dst)
{
    // A missing picture (Find returned null) is skipped, so the preview still gets drawn with a
    // gap where that picture would be.
    if (!s)
        return;
    // This works out to the width of a single frame as a double, which is the width the horizontal
    // scale divides by.
    const double fw = static_cast<double>(s->FrameWidth() * s->Frames()) / s->Frames();
    cairo_save(cr);
    cairo_rectangle(cr, dst.l, dst.t, dst.W(), dst.H());
    // Frames sit side by side in the strip, so the clip keeps the neighbouring frames from showing
    // inside dst once the image is scaled.
    cairo_clip(cr);
    cairo_translate(cr, dst.l, dst.t);
    // A frame 40 px wide drawn into a rectangle 60 px wide gets an x scale of 1.5.
    cairo_scale(cr, dst.W() / fw, static_cast<double>(dst.H()) / s->FrameHeight());
    // Shifting by frame × FrameWidth puts the chosen frame at the origin. With 40 px frames, frame
    // 2 starts at strip x 80.
    cairo_set_source_surface(cr, s->Surface(), -frame * s->FrameWidth(), 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    cairo_paint(cr);
    cairo_restore(cr);
}

// Looks a picture up by its path relative to the picture root. If it is absent, it reports the
// path and returns null, which DrawFrame accepts.
const Strip* Find(const PictureMap& m, const std::string& name)
{
    auto it = m.find(name);
    if (it == m.end()) {
        std::fprintf(stderr, "preview: missing picture %s\n", name.c_str());
        return nullptr;
    }
    return it->second;
}

// A text label as the program draws it: "Arial", vertically centred, white
// or grey 150 when greyed, with the label's alpha.
void Label(cairo_t* cr, const std::string& text, const Rect& r, double size, bool italic, Align align,
           bool greyed, double alpha = 220)
{
    TextStyle ts;
    ts.family = "Arial";
    ts.sizePx = size;
    ts.italic = italic;
    ts.align = align;
    // Alpha is given on a 0–255 scale. The default of 220 becomes about 0.86.
    ts.colour =
        greyed ? Rgba{150 / 255.0, 150 / 255.0, 150 / 255.0, alpha / 255.0} : Rgba{1, 1, 1, alpha / 255.0};
    // Uses the absolute width and height, so a rectangle whose edges are swapped still gets a
    // positive box.
    DrawText(cr, text, r.l, r.t, std::abs(r.W()), std::abs(r.H()), ts);
}

// Thumb rectangle of a slider sitting on stop i (vertical: top edge).
int VerticalStop(int i, int stops, int minimum, int maximum, int thumbH)
{
    // Subtracting half the thumb's height centres the thumb on the stop.
    const int half = thumbH / 2;
    // A single stop, or none, goes to the minimum, which also avoids dividing by zero below.
    if (stops <= 1 || i == 0)
        return minimum - half;
    // The last stop is pinned to the maximum, because integer division leaves a remainder. With
    // 331–645 and 4 stops, the step is 104, so the last stop lands at 636 rather than 634.
    if (i == stops - 1)
        return maximum - half;
    // Middle stops are spaced by the truncated step. In the example above, stop 1 has its top edge
    // at 331 + 104 − 9 = 426.
    return minimum + i * ((maximum - minimum) / (stops - 1)) - half;
}

// The settings table's captions are ASCII.
std::string Narrow(std::wstring_view text)
{
    // Converts each wide character to a char one at a time, which is right only for ASCII text.
    return std::string(text.begin(), text.end());
}

bool Save(cairo_surface_t* s, const std::string& path)
{
    // On failure it prints the path and returns false. The caller still owns the surface and
    // destroys it.
    const bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    if (!ok)
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return ok;
}

// Checkerboard backdrop so that transparent parts of a picture show.
void Checkerboard(cairo_t* cr, double w, double h)
{
    // A darker base with lighter 8 px squares on top. Every square is added to the path first and
    // then filled with one call.
    cairo_set_source_rgb(cr, 0.42, 0.44, 0.47);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.50, 0.52, 0.55);
    for (int y = 0; y < h; y += 8) {
        // Each 8 px row of squares starts 8 px further right than the row above it, so the squares
        // alternate.
        for (int x = ((y / 8) % 2) * 8; x < w; x += 16)
            cairo_rectangle(cr, x, y, 8, 8);
    }
    cairo_fill(cr);
}

}  // namespace

bool WriteMainPreview(const PictureMap& p, const PreviewOptions& o, const std::string& path)
{
    // The window gets a 20 px checkerboard margin on every side, hence the +40 here and the
    // translate by 20.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth + 40, kHeight + 40);
    cairo_t* cr = cairo_create(surface);
    Checkerboard(cr, kWidth + 40, kHeight + 40);
    cairo_translate(cr, 20, 20);

    const bool en = o.enabled;
    // Static pictures use frame 0 when enabled and frame 1 when disabled. onState maps off and on
    // to frames 0 and 1 when enabled, and to 2 and 3 when disabled.
    const int stcState = en ? 0 : 1;
    const auto onState = [&](bool on) { return en ? (on ? 1 : 0) : (on ? 3 : 2); };
    const std::string dir = "GUIFrameMain/";
    const auto pic = [&](const char* name) { return Find(p, dir + name); };

    // 1. Background.
    DrawFrame(cr, pic("GUIFrameMainBK.qmg"), 0, {0, 0, kWidth, kHeight});

    // 2. Fixed labels (label 0 is never greyed).
    Label(cr, std::string("Korvan Control Center - ") + kZentileDisplayVersion, kTitleLabel, 12, true,
          Align::Left, false);
    // Every label except the title is greyed when the preview is disabled.
    const bool g = !en;
    Label(cr, "Device List", {10, 111, 147, 131}, 12, true, Align::Centre, g);
    Label(cr, "DP1", kDp1Heading, 12, true, Align::Centre, g);
    Label(cr, "DP2", kDp2Heading, 12, true, Align::Centre, g);
    // One heading per settings table row, with its choice captions stacked 24 px apart below the
    // group's first caption rectangle. The third choice, for example, sits 48 px lower.
    for (const SettingGroupRow& row : SettingsTable::kRows) {
        const RadioGroup& group = kRadioGroups[size_t(row.group)];
        Label(cr, Narrow(row.caption), group.heading, 12, true, Align::Left, g);
        for (size_t k = 0; k < row.choices.size(); ++k) {
            const Rect first = FirstCaption(group);
            const int down = 24 * int(k);
            Label(cr, Narrow(row.choices[k].caption), {first.l, first.t + down, first.r, first.b + down}, 12,
                  false, Align::Left, g);
        }
    }
    Label(cr, "Device Setting Sync", {825, 111, 1089, 131}, 12, false, Align::Left, g);

    // 3, 4. Device list: three boxes listed when connected, the first selected.
    const int listed = en ? 3 : 0;
    for (int k = 0; k < listed; ++k) {
        const std::string text = "FW:30\nCOM:" + std::to_string(3 + k) + "\nID:" + std::to_string(20 + k);
        Label(cr, text, DeviceLabel(k), 11, false, Align::Left, g);
    }
    for (int k = 0; k < listed; ++k) {
        DrawFrame(cr, pic("GUIFrameMainCtrlRdoBtn_DeviceBox.qmg"), onState(k == 0), DeviceRadio(k));
    }

    // 5, 6. Bezel picture of the display mode and the preview panels on it.
    const char* bezel[] = {"GUIFrameMainStcImage_Bezel_1x2.qmg", "GUIFrameMainStcImage_Bezel_1x4.qmg",
                           "GUIFrameMainStcImage_Bezel_2x2.qmg", "GUIFrameMainStcImage_Bezel_Clone.qmg"};
    // o.mode indexes both kModeBezels and the four-entry bezel name array, so it must be between 0
    // and 3.
    const ModeBezel& modeBezel = kModeBezels[size_t(o.mode)];
    DrawFrame(cr, pic(bezel[o.mode]), stcState, modeBezel.picture);
    // Colours A and B of the preview panels (A: red 0, green 170, blue 255;
    // B: red 0, green 78, blue 195; greys 50 and 30 while Apply is disabled).
    const double pa = 254 / 255.0;
    // pa is 254/255, just short of fully opaque.
    const Rgba colourA = en ? Rgba{0.0, 170 / 255.0, 1.0, pa} : Rgba{50 / 255.0, 50 / 255.0, 50 / 255.0, pa};
    const Rgba b = en ? Rgba{0.0, 78 / 255.0, 195 / 255.0, pa} : Rgba{30 / 255.0, 30 / 255.0, 30 / 255.0, pa};
    const auto fill = [&](const Rect& r, Rgba left, Rgba right) {
        cairo_rectangle(cr, r.l, r.t, r.W(), r.H());
        FillHorizontal(cr, r.l, r.r, left, right);
    };
    // Outer panels fade from A at the outside to B towards the middle.
    const SettingsTable::PanelGrid grid = SettingsTable::kModeShapes[size_t(o.mode)].panels;
    // The first column shades from A at its left edge to B, and the last column shades from B to A
    // at its right edge. Inner columns are B across. A single column is A on both sides.
    for (int i = 0; i < grid.Panels(); ++i) {
        const int column = i % grid.columns;
        fill(modeBezel.screens[size_t(i)], column == 0 ? colourA : b,
             column == grid.columns - 1 ? colourA : b);
    }

    // 7. Check box, switches, push buttons.
    DrawFrame(cr, pic("GUIFrameMainCtrlChkBox_STD.qmg"), onState(false), kSyncCheck);
    // The serial switch uses frame 1 when enabled and frame 0 when disabled, instead of onState.
    DrawFrame(cr, pic("GUIFrameMainCtrlSwitch_SerialCOM.qmg"), en ? 1 : 0, kSwitchSerial);
    DrawFrame(cr, pic("GUIFrameMainCtrlSwitch_Pattern.qmg"), onState(false), kSwitchPattern);
    DrawFrame(cr, pic("GUIFrameMainCtrlSwitch_RGBW.qmg"), onState(false), kSwitchRgbw);
    // The pressed button shows frame 2. Exit (index 0) otherwise stays in frame 0. Every other
    // button shows frame 0 when enabled and frame 3 when disabled. Apply uses index 4.
    const auto button = [&](int index) { return o.pressed == index ? 2 : (index == 0 || en) ? 0 : 3; };
    DrawFrame(cr, pic("GUIFrameMainCtrlBtn_Exit.qmg"), button(0), kBtnExit);
    DrawFrame(cr, pic("GUIFrameMainCtrlBtn_HWReset.qmg"), button(1), kBtnHwReset);
    DrawFrame(cr, pic("GUIFrameMainCtrlBtn_SWReset.qmg"), button(2), kBtnSwReset);
    DrawFrame(cr, pic("GUIFrameMainCtrlBtn_Apply.qmg"), button(4), kBtnApply);

    // 8. Radio groups, button 0 selected in each (the mode group follows the option).
    const RadioGroup groups[] = {kModeGroup, kClockGroup, kRateGroup, kHLimitGroup, kVLimitGroup, kIdGroup};
    // Button 0 is selected in each of the six groups, with these exceptions: the mode group takes
    // o.mode, the rate group takes button 1 for 120, and the H limit group takes button 1.
    for (int gi = 0; gi < 6; ++gi) {
        int selected = 0;
        if (gi == 0)
            selected = o.mode;
        if (gi == 2)
            selected = o.rate120 ? 1 : 0;
        if (gi == 3)
            selected = 1;
        for (int k = 0; k < groups[gi].count; ++k) {
            DrawFrame(cr, pic("GUIFrameMainCtrlRdoBtn_STD.qmg"), onState(k == selected),
                      RadioButton(groups[gi], k));
        }
    }

    // 9. Active resolution sliders (thumb, then bar over it) and their lists.
    BoxPacket record = Record::InitialWorkingRecord();
    Record::SetModeIndex(record, o.mode);
    Record::SetFrameRateBit(record, o.rate120 ? 1 : 0);
    const int list = ResolutionLists::ListIndexFor(record);
    const int stops = int(ResolutionLists::Size(list));
    const int sliderState = en ? 0 : 2;
    // DP1 sits on stop 5 and DP2 on stop 3. Both are clamped to the last stop when the list is
    // shorter.
    const int dp1Stop = std::min(5, stops - 1), dp2Stop = std::min(3, stops - 1);
    const auto vslider = [&](const char* thumb, const char* bar, Rect thumbRect, const Rect& barRect,
                             int stop, int n, int state) {
        // Only the thumb's vertical position changes. It is drawn first, so the bar is painted
        // over it.
        const int top = VerticalStop(stop, n, barRect.t, barRect.b, thumbRect.H());
        thumbRect = {thumbRect.l, top, thumbRect.r, top + thumbRect.H()};
        DrawFrame(cr, pic(thumb), state, thumbRect);
        DrawFrame(cr, pic(bar), state, barRect);
    };
    vslider("GUIFrameMainCtrlSlider_ResolutionBtn.qmg", "GUIFrameMainCtrlSlider_ResolutionBar.qmg", kDp1Thumb,
            kDp1Bar, dp1Stop, stops, sliderState);
    // When DP2 follows DP1, its thumb shares DP1's stop, it is drawn in the disabled state 2, and
    // its resolution captions are greyed.
    const bool dp2Follows = SettingsModel::Dp2FollowsDp1(record);
    vslider("GUIFrameMainCtrlSlider_ResolutionBtn.qmg", "GUIFrameMainCtrlSlider_ResolutionBar.qmg", kDp2Thumb,
            kDp2Bar, dp2Follows ? dp1Stop : dp2Stop, stops, dp2Follows ? 2 : sliderState);
    for (int i = 0; i < stops; ++i) {
        // Captions use the same stop spacing over the fixed range 331–645, with each caption 19 px
        // high.
        const int s = VerticalStop(i, stops, 331, 645, 19);
        const std::string text = ResolutionLists::TextOf(*ResolutionLists::At(list, size_t(i)));
        Label(cr, text, {219, s, 333, s + 19}, 12, false, Align::Left, g);
        Label(cr, text, {385, s, 500, s + 19}, 12, false, Align::Left, g || dp2Follows);
    }

    // 10, 11. Bezel values and sliders (H limit 50: 51 stops; V limit 15: 16 stops).
    Label(cr, "HBezel = 10", kHBezelValue, 14, false, Align::Left, g);
    Label(cr, "VBezel = 0", kVBezelValue, 14, false, Align::Centre, g);
    {
        // The thumb's left edge moves 10 px per step from 475, so the value 10 shown in the label
        // puts it at 575.
        const int left = 475 + 10 * 10;
        DrawFrame(cr, pic("GUIFrameMainCtrlSlider_BezelHBtn.qmg"), sliderState,
                  {left, kHBezelThumb.t, left + kHBezelThumb.W(), kHBezelThumb.b});
        DrawFrame(cr, pic("GUIFrameMainCtrlSlider_BezelHBar.qmg"), sliderState, kHBezelBar);
    }
    // The vertical bezel thumb sits on stop 0 of 16, which is the top of its bar.
    vslider("GUIFrameMainCtrlSlider_BezelVBtn.qmg", "GUIFrameMainCtrlSlider_BezelVBar.qmg", kVBezelThumb,
            kVBezelBar, 0, 16, sliderState);

    // 12, 13. Hot key picture, then the busy shade over everything.
    DrawFrame(cr, pic("GUIFrameMainStcImage_HotKeyInfo.qmg"), stcState, kHotKeyInfo);
    // The busy shade is drawn last so it covers every control.
    if (o.busy)
        DrawFrame(cr, pic("GUIFrameMainBKShadow.qmg"), 0, kBusyShade);

    // Destroys the context before saving. The surface stays valid until it is destroyed below.
    cairo_destroy(cr);
    const bool ok = Save(surface, path);
    cairo_surface_destroy(surface);
    return ok;
}

bool WriteSplashPreview(const PictureMap& p, const std::string& path)
{
    // The splash preview's size comes from its background picture, so without that picture it
    // returns false.
    const Strip* s = Find(p, "GUIFrameSplash/GUIFrameSplashBK.qmg");
    if (!s)
        return false;
    const int w = s->FrameWidth(), h = s->FrameHeight();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w + 40, h + 40);
    cairo_t* cr = cairo_create(surface);
    Checkerboard(cr, w + 40, h + 40);
    cairo_translate(cr, 20, 20);
    DrawFrame(cr, s, 0, {0, 0, w, h});
    // The version text is right-aligned and fully opaque (alpha 255).
    Label(cr, kZentileDisplayVersion, splash::kVersionText, 12, false, Align::Right, false, 255);
    cairo_destroy(cr);
    const bool ok = Save(surface, path);
    cairo_surface_destroy(surface);
    return ok;
}

bool WriteLauncherPreview(const PictureMap& p, const std::string& path)
{
    using launcher::kClose, launcher::kControlCenter, launcher::kDriver;
    // These local names hide the main window's sizes, so the launcher's own sizes apply below.
    constexpr int kWidth = launcher::kWidth, kHeight = launcher::kHeight;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth + 40, kHeight + 40);
    cairo_t* cr = cairo_create(surface);
    Checkerboard(cr, kWidth + 40, kHeight + 40);
    cairo_translate(cr, 20, 20);
    // Missing launcher pictures are reported by Find and then skipped by DrawFrame.
    DrawFrame(cr, Find(p, "png129.png"), 0, {0, 0, kWidth, kHeight});
    Label(cr, std::string("KorvanInstaller - ") + kZentileDisplayVersion, launcher::kTitleLabel, 12, true,
          Align::Left, false);
    DrawFrame(cr, Find(p, "png130.png"), 0, kClose);
    DrawFrame(cr, Find(p, "png132.png"), 0, kControlCenter);
    DrawFrame(cr, Find(p, "png131.png"), 0, kDriver);
    cairo_destroy(cr);
    const bool ok = Save(surface, path);
    cairo_surface_destroy(surface);
    return ok;
}

bool WriteContactSheet(const std::vector<const Picture*>& pictures, const std::string& path)
{
    const double maxWidth = 1300, margin = 16, caption = 20;
    struct Item {
        const Picture* p;
        double scale;
    };
    std::vector<Item> items;
    double height = margin;
    for (const Picture* pic : pictures) {
        const Strip& s = *pic->strip;
        // The strip's width as laid out: every frame plus a 6 px gap between frames. Three 40 px
        // frames give 132.
        const double fullW = s.FrameWidth() * s.Frames() + (s.Frames() - 1) * 6.0;
        // Small controls are shown enlarged (pixel-exact) so edges can be judged.
        double scale = s.FrameHeight() <= 70 && fullW * 2 <= maxWidth ? 2 : 1;
        if (fullW * scale > maxWidth)
            scale = maxWidth / fullW;
        items.push_back({pic, scale});
        // Each entry adds its caption row, its scaled height and a margin. This total sets the
        // sheet's height.
        height += caption + s.FrameHeight() * scale + margin;
    }
    cairo_surface_t* surface = cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, static_cast<int>(maxWidth + 2 * margin), static_cast<int>(height));
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.86, 0.87, 0.88);
    cairo_paint(cr);
    double y = margin;
    for (const Item& it : items) {
        const Strip& s = *it.p->strip;
        TextStyle ts;
        ts.sizePx = 12;
        ts.colour = Hex(0x202428);
        char info[64];
        // %.2g prints the scale as 2, 1 or, for example, 0.65.
        std::snprintf(info, sizeof info, "  (%d frames of %d x %d, x%.2g)", s.Frames(), s.FrameWidth(),
                      s.FrameHeight(), it.scale);
        DrawText(cr, it.p->relativePath + info, margin, y, maxWidth, caption, ts);
        y += caption;
        for (int f = 0; f < s.Frames(); ++f) {
            // The 6 px gap is scaled along with the frame, so enlarged frames keep proportional
            // spacing.
            const double x = margin + f * (s.FrameWidth() + 6.0) * it.scale;
            const double w = s.FrameWidth() * it.scale, h = s.FrameHeight() * it.scale;
            cairo_save(cr);
            cairo_rectangle(cr, x, y, w, h);
            cairo_clip(cr);
            cairo_translate(cr, x, y);
            // The checkerboard is drawn before scaling, so its squares stay 8 px whatever the
            // scale.
            Checkerboard(cr, w, h);
            cairo_scale(cr, it.scale, it.scale);
            cairo_set_source_surface(cr, s.Surface(), -f * s.FrameWidth(), 0);
            // Nearest-pixel sampling keeps enlarged and 1:1 frames pixel-exact. Reduced frames use
            // smoother filtering.
            cairo_pattern_set_filter(cairo_get_source(cr),
                                     it.scale >= 1 ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
            cairo_paint(cr);
            cairo_restore(cr);
        }
        y += s.FrameHeight() * it.scale + margin;
    }
    cairo_destroy(cr);
    const bool ok = Save(surface, path);
    cairo_surface_destroy(surface);
    return ok;
}

}  // namespace skingen
