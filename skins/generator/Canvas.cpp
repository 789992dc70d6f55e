/*
 * Drawing helpers for the skin generator over cairo and Pango: colour arithmetic, rounded paths,
 * two-stop gradient fills, bordered boxes, and text that is laid out, measured or shrunk to fit.
 * Strip owns one ARGB32 image surface with its frames side by side. Its pixel size is multiplied
 * by the process-wide pixel scale captured when the strip is made, and DrawFrames gives each frame
 * a context scaled to units and clipped to that frame. MakeGreyedFrame writes a grey copy of one
 * frame into another, and WritePng saves the whole strip.
 */
#include "skins/generator/Canvas.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace skingen {

Rgba Hex(unsigned rgb, double alpha)
{
    // Each byte of 0xRRGGBB becomes a value from 0 to 1, so Hex(0xFF8000, 1) gives r 1, g about
    // 0.502 and b 0.
    return Rgba{((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha};
}

Rgba Mix(Rgba a, Rgba b, double t)
{
    // Interpolation is linear per channel, alpha included: t 0 gives a, t 1 gives b and t 0.5 the
    // midpoint. A t outside 0 to 1 is not clamped.
    return Rgba{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Rgba WithAlpha(Rgba c, double alpha)
{
    c.a = alpha;
    return c;
}

void SetColour(cairo_t* cr, Rgba c)
{
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    // The radius is clamped between 0 and half the shorter side: w 10, h 6 and r 5 give r 3, so
    // the corner arcs meet along the short sides.
    r = std::max(0.0, std::min(r, std::min(w, h) / 2));
    if (r <= 0) {
        cairo_rectangle(cr, x, y, w, h);
        return;
    }
    // A new sub-path keeps the arcs from joining the current point. The four quarter arcs run
    // clockwise on screen, starting at the top-right corner.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

static void FillWithPattern(cairo_t* cr, cairo_pattern_t* p, Rgba a, Rgba b, bool preserve)
{
    // The pattern gets stops at 0 and 1, becomes the source and is destroyed here, so callers pass
    // a fresh pattern and never use it again. preserve keeps the path for a later stroke.
    cairo_pattern_add_color_stop_rgba(p, 0, a.r, a.g, a.b, a.a);
    cairo_pattern_add_color_stop_rgba(p, 1, b.r, b.g, b.b, b.a);
    cairo_set_source(cr, p);
    if (preserve) {
        cairo_fill_preserve(cr);
    } else {
        cairo_fill(cr);
    }
    cairo_pattern_destroy(p);
}

void FillVertical(cairo_t* cr, double y0, double y1, Rgba top, Rgba bottom, bool preserve)
{
    FillWithPattern(cr, cairo_pattern_create_linear(0, y0, 0, y1), top, bottom, preserve);
}

void FillHorizontal(cairo_t* cr, double x0, double x1, Rgba left, Rgba right, bool preserve)
{
    FillWithPattern(cr, cairo_pattern_create_linear(x0, 0, x1, 0), left, right, preserve);
}

void DrawBox(cairo_t* cr, double x, double y, double w, double h, const BoxStyle& s)
{
    // The fill covers the whole box; the border is stroked on the outermost
    // pixel ring (half-pixel inset) so that it is exactly 1 px and sharp.
    RoundedRect(cr, x, y, w, h, s.radius);
    FillVertical(cr, y, y + h, s.top, s.bottom);
    // The highlight is a 1-unit ring one pixel inside the border. It is clipped to the box and
    // fades from full alpha at the top to nothing 60% of the way down.
    if (s.highlight.a > 0) {
        cairo_save(cr);
        RoundedRect(cr, x, y, w, h, s.radius);
        cairo_clip(cr);
        RoundedRect(cr, x + 1.5, y + 1.5, w - 3, h - 3, std::max(0.0, s.radius - 1));
        cairo_set_line_width(cr, 1);
        cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h * 0.6);
        cairo_pattern_add_color_stop_rgba(p, 0, s.highlight.r, s.highlight.g, s.highlight.b, s.highlight.a);
        cairo_pattern_add_color_stop_rgba(p, 1, s.highlight.r, s.highlight.g, s.highlight.b, 0);
        cairo_set_source(cr, p);
        cairo_stroke(cr);
        cairo_pattern_destroy(p);
        cairo_restore(cr);
    }
    // The border path sits half a unit inside, so the 1-unit stroke covers one pixel exactly. With
    // x 10, the line is centred on 10.5 and fills pixel 10 alone; the radius shrinks by the same
    // half unit.
    RoundedRect(cr, x + 0.5, y + 0.5, w - 1, h - 1, std::max(0.0, s.radius - 0.5));
    SetColour(cr, s.border);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

static PangoLayout* MakeLayout(cairo_t* cr, const std::string& text, const TextStyle& style)
{
    PangoLayout* layout = pango_cairo_create_layout(cr);
    cairo_font_options_t* fo = cairo_font_options_create();
    // Text uses grey antialiasing with slight hinting and hinted metrics.
    // pango_layout_context_changed makes the layout pick up options set after it was created.
    cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_ON);
    pango_cairo_context_set_font_options(pango_layout_get_context(layout), fo);
    pango_layout_context_changed(layout);
    cairo_font_options_destroy(fo);

    PangoFontDescription* fd = pango_font_description_new();
    pango_font_description_set_family(fd, style.family.c_str());
    // The absolute size is in device units times PANGO_SCALE, so sizePx is a pixel height rather
    // than a point size.
    pango_font_description_set_absolute_size(fd, style.sizePx * PANGO_SCALE);
    pango_font_description_set_weight(fd, style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(fd, style.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_layout_set_font_description(layout, fd);
    pango_font_description_free(fd);
    // The letter-spacing attribute is added only when non-zero. The layout keeps its own reference
    // to the list, so the local one is dropped.
    if (style.letterSpacing != 0) {
        PangoAttrList* attrs = pango_attr_list_new();
        pango_attr_list_insert(
            attrs, pango_attr_letter_spacing_new(static_cast<int>(style.letterSpacing * PANGO_SCALE)));
        pango_layout_set_attributes(layout, attrs);
        pango_attr_list_unref(attrs);
    }
    pango_layout_set_text(layout, text.c_str(), -1);
    return layout;
}

double DrawText(cairo_t* cr, const std::string& text, double x, double y, double w, double h,
                const TextStyle& style)
{
    PangoLayout* layout = MakeLayout(cr, text, style);
    // Text wraps at word boundaries within w, so the height of the wrapped block is what gets
    // centred below.
    pango_layout_set_width(layout, static_cast<int>(w * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
    pango_layout_set_alignment(layout, style.align == Align::Left     ? PANGO_ALIGN_LEFT
                                       : style.align == Align::Centre ? PANGO_ALIGN_CENTER
                                                                      : PANGO_ALIGN_RIGHT);
    // Logical extents, not ink, decide the centring: with y 0, h 20 and a layout 14 high, the top
    // lands at 3. The returned width is the logical width as well.
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    cairo_save(cr);
    // Whole-pixel placement keeps the glyph stems on the pixel grid.
    cairo_move_to(cr, std::round(x), std::round(y + (h - logical.height) / 2.0));
    SetColour(cr, style.colour);
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
    g_object_unref(layout);
    return logical.width;
}

void MeasureText(cairo_t* cr, const std::string& text, const TextStyle& style, double* w, double* h)
{
    PangoLayout* layout = MakeLayout(cr, text, style);
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    // Either output pointer may be null to skip that value.
    if (w)
        *w = logical.width;
    if (h)
        *h = logical.height;
    g_object_unref(layout);
}

double FitTextSize(cairo_t* cr, const std::string& text, TextStyle style, double maxWidth, double minPx)
{
    // The size shrinks in 0.5 px steps until the text fits or the size is no longer above minPx.
    // With sizePx 12 and minPx 11, the loop measures 12 and 11.5, both too wide, and returns 11
    // without measuring it.
    while (style.sizePx > minPx) {
        double w = 0;
        MeasureText(cr, text, style, &w, nullptr);
        if (w <= maxWidth)
            break;
        style.sizePx -= 0.5;
    }
    return style.sizePx;
}

namespace {
// Process-wide scale, read by each Strip when it is constructed; changing it later leaves existing
// strips as they are.
int g_pixelScale = 1;
}

void SetPixelScale(int scale)
{
    // Values below 1 become 1.
    g_pixelScale = std::max(1, scale);
}

int PixelScale()
{
    return g_pixelScale;
}

Strip::Strip(int frameW, int frameH, int frames)
    : frameW_(frameW),
      frameH_(frameH),
      frames_(frames),
      scale_(g_pixelScale),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, frameW * frames * scale_, frameH * scale_))
{}

Strip::~Strip()
{
    cairo_surface_destroy(surface_);
}

void Strip::DrawFrames(const std::function<void(cairo_t*, int)>& draw)
{
    for (int i = 0; i < frames_; ++i) {
        // Each frame gets a fresh context, scaled first and then moved by i frame widths in units.
        // draw therefore works in 0..frameW by 0..frameH and is clipped to its own frame.
        cairo_t* cr = cairo_create(surface_);
        cairo_scale(cr, scale_, scale_);
        cairo_translate(cr, i * frameW_, 0);
        cairo_rectangle(cr, 0, 0, frameW_, frameH_);
        cairo_clip(cr);
        draw(cr, i);
        cairo_destroy(cr);
    }
}

void Strip::MakeGreyedFrame(int from, int to, double brightness)
{
    // The surface is flushed before its pixels are read directly and marked dirty afterwards, so
    // cairo sees the change.
    cairo_surface_flush(surface_);
    unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    const int w = frameW_ * scale_;
    for (int y = 0; y < frameH_ * scale_; ++y) {
        // Frames sit side by side in every row, so frame n starts n × w pixels into the row.
        auto* src = reinterpret_cast<uint32_t*>(data + y * stride) + from * w;
        auto* dst = reinterpret_cast<uint32_t*>(data + y * stride) + to * w;
        for (int x = 0; x < w; ++x) {
            const uint32_t p = src[x];
            const double a = (p >> 24) & 0xFF;
            const double r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            // Premultiplied values: the luminance stays premultiplied as well.
            // Contrast is pulled toward a dark grey so bright parts fade most.
            const double lum = 0.30 * r + 0.59 * g + 0.11 * b;
            // base is 16% of full scale times alpha, in premultiplied terms. Brightness 1 keeps
            // the luminance and 0 turns every pixel to that grey, and clamping to alpha keeps the
            // value premultiplied. For example, opaque white has lum 255 and base 40.8, and
            // brightness 0.5 gives 147.9, rounded to 148.
            const double base = 0.16 * 255 * (a / 255.0);
            const double v = std::clamp(base + (lum - base) * brightness, 0.0, a);
            const auto c = static_cast<uint32_t>(std::lround(v));
            // Alpha is kept, and r, g and b all get the same grey.
            dst[x] = (static_cast<uint32_t>(a) << 24) | (c << 16) | (c << 8) | c;
        }
    }
    cairo_surface_mark_dirty(surface_);
}

bool Strip::WritePng(const std::string& path) const
{
    // All frames go into one PNG at the strip's pixel size; any cairo status other than success
    // gives false.
    return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace skingen
