// The main window's slider thumbs and bars.
#include <cmath>
#include <string>

#include "skins/generator/Layout.h"
#include "skins/generator/MainWindowParts.h"
#include "skins/generator/Palette.h"
#include "skins/generator/Shapes.h"

namespace skingen::mainart {

using namespace mainwin;

namespace {

// Fills a thumb's outline: lit while held (frame 1), dark when disabled
// (frame 2), brushed metal otherwise.
void FillThumb(cairo_t* cr, int f, double h)
{
    Rgba top, bottom, border;
    if (f == 1) {
        top = Hex(0x7cc6ff), bottom = Hex(0x2a8ee6), border = Hex(0x1a5f9e);
    } else if (f == 2) {
        top = Hex(0x3a4048), bottom = Hex(0x30353c), border = Hex(0x24292e);
    } else {
        top = Hex(0xdbe1e7), bottom = Hex(0x9aa4ae), border = Hex(0x4b5460);
    }
    FillPathWithInnerBorder(cr, top, bottom, 0, h, border);
}

// A grip ridge of a thumb: a dark line (x, y, w, h) and a light one beside
// it, (dx, dy) further.
void GripRidge(cairo_t* cr, int f, double x, double y, double w, double h, double dx, double dy)
{
    cairo_rectangle(cr, x, y, w, h);
    cairo_set_source_rgba(cr, 0, 0, 0, f == 2 ? 0.18 : 0.30);
    cairo_fill(cr);
    cairo_rectangle(cr, x + dx, y + dy, w, h);
    cairo_set_source_rgba(cr, 1, 1, 1, f == 2 ? 0.05 : 0.35);
    cairo_fill(cr);
}

// Slider thumb pointing right at a vertical bar.
void VerticalThumbFrame(cairo_t* cr, int f, double w, double h)
{
    const Points shape = {{1, 1}, {w - 11, 1}, {w - 1, h / 2}, {w - 11, h - 1}, {1, h - 1}};
    RoundedPolygon(cr, shape, 2.5);
    FillThumb(cr, f, h);
    // Grip ridges.
    for (int i = 0; i < 3; ++i) {
        const double x = 7 + i * 4;
        GripRidge(cr, f, x, 5, 1, h - 10, 1, 0);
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

}  // namespace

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
        FillThumb(cr, f, h);
        for (int i = 0; i < 3; ++i) {
            const double y = 20 + i * 5;
            GripRidge(cr, f, 10, y, w - 20, 1, 0, 1);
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

}  // namespace skingen::mainart
