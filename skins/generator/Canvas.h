// Drawing helpers shared by every picture of the skin generator: colours,
// pixel-aligned rounded shapes, gradients, Pango text and frame strips.
#pragma once

#include <cairo.h>

#include <functional>
#include <string>

namespace skingen {

struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;
};

// 0xRRGGBB as written in colour pickers, with an opacity of 0..1.
Rgba Hex(unsigned rgb, double alpha = 1.0);
Rgba Mix(Rgba a, Rgba b, double t);
Rgba WithAlpha(Rgba c, double alpha);

void SetColour(cairo_t* cr, Rgba c);

// Adds a rounded rectangle to the current path. Coordinates are as given;
// callers pass half-pixel values for 1 px strokes so edges stay crisp.
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);

// Fills the current path with a vertical (top to bottom) or horizontal gradient.
void FillVertical(cairo_t* cr, double y0, double y1, Rgba top, Rgba bottom, bool preserve = false);
void FillHorizontal(cairo_t* cr, double x0, double x1, Rgba left, Rgba right, bool preserve = false);

// Filled rounded box with a 1 px border drawn inside the box's pixels.
struct BoxStyle {
    Rgba top, bottom;  // fill gradient
    Rgba border;       // 1 px border
    Rgba highlight{};  // 1 px inner line under the top border (alpha 0 = none)
    double radius = 4;
};
void DrawBox(cairo_t* cr, double x, double y, double w, double h, const BoxStyle& s);

enum class Align { Left, Centre, Right };

struct TextStyle {
    std::string family = "Liberation Sans";
    double sizePx = 12;
    bool bold = false;
    bool italic = false;
    Align align = Align::Left;
    Rgba colour = Hex(0xFFFFFF);
    double letterSpacing = 0;  // extra pixels between letters
};

// Draws text inside the box (x, y, w, h), vertically centred, wrapped to w.
// Returns the logical width of the widest line in pixels.
double DrawText(cairo_t* cr, const std::string& text, double x, double y, double w, double h,
                const TextStyle& style);
// Logical width and height of a single-line text in the given style.
void MeasureText(cairo_t* cr, const std::string& text, const TextStyle& style, double* w, double* h);
// Largest size not above style.sizePx (in 0.5 px steps, not under minPx) at
// which text fits in maxWidth.
double FitTextSize(cairo_t* cr, const std::string& text, TextStyle style, double maxWidth, double minPx);

// Device pixels per drawing unit of the strips made from now on: 1 for the
// skin set, 2 for its @2x twin. Every picture is drawn in the same units at
// either scale, so shapes and text land on the finer grid, not stretched.
void SetPixelScale(int scale);
int PixelScale();

// A frame strip: `frames` equal frames of frameW x frameH side by side (in
// drawing units; the pixels are those times the strip's scale).
class Strip {
public:
    Strip(int frameW, int frameH, int frames);
    ~Strip();
    Strip(const Strip&) = delete;
    Strip& operator=(const Strip&) = delete;

    // Calls draw(cr, frameIndex) with the origin at the frame's top left and
    // the drawing clipped to the frame.
    void DrawFrames(const std::function<void(cairo_t*, int)>& draw);
    // Copies frame `from` into frame `to` and maps its pixels to a muted,
    // desaturated version (the greyed look of static pictures).
    void MakeGreyedFrame(int from, int to, double brightness);
    bool WritePng(const std::string& path) const;
    cairo_surface_t* Surface() const { return surface_; }
    int FrameWidth() const { return frameW_; }
    int FrameHeight() const { return frameH_; }
    int Frames() const { return frames_; }
    int Scale() const { return scale_; }

private:
    int frameW_, frameH_, frames_, scale_;
    cairo_surface_t* surface_;
};

}  // namespace skingen
