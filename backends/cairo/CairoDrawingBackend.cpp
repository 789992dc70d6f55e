// Drawing seam on Cairo image surfaces, Pango text and fontconfig.
#include "platform/DrawingBackend.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

#include "backends/shared/FileBytes.h"
#include "backends/shared/Utf8Text.h"

namespace {

class CairoImage final : public SkinImage {
public:
    explicit CairoImage(cairo_surface_t* surface) : surface_(surface)
    {
        if (surface_ && cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS) {
            width_ = cairo_image_surface_get_width(surface_);
            height_ = cairo_image_surface_get_height(surface_);
        }
    }
    ~CairoImage() override
    {
        if (surface_)
            cairo_surface_destroy(surface_);
    }
    CairoImage(const CairoImage&) = delete;
    CairoImage& operator=(const CairoImage&) = delete;

    int PixelWidth() const override { return width_; }
    int PixelHeight() const override { return height_; }
    cairo_surface_t* Surface() const { return width_ > 0 ? surface_ : nullptr; }

private:
    cairo_surface_t* surface_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

struct ByteReader {
    const uint8_t* data;
    size_t size;
    size_t offset;
};

cairo_status_t ReadBytes(void* closure, unsigned char* out, unsigned int length)
{
    auto* reader = static_cast<ByteReader*>(closure);
    if (length > reader->size - reader->offset)
        return CAIRO_STATUS_READ_ERROR;
    std::memcpy(out, reader->data + reader->offset, length);
    reader->offset += length;
    return CAIRO_STATUS_SUCCESS;
}

cairo_surface_t* DecodePng(const uint8_t* data, size_t size)
{
    ByteReader reader{data, size, 0};
    return cairo_image_surface_create_from_png_stream(ReadBytes, &reader);
}

// What a laid-out block of text depends on: its text and font, its wrapping
// width and alignment, and the turn and scale it is drawn at (Pango lays text
// out for the device it lands on).
struct LayoutKey {
    std::string text;
    std::string family;
    double emPixels;
    int flags;  // bold, italic, alignment
    int width;  // Pango units; -1 unbounded
    std::array<double, 4> matrix;

    bool operator<(const LayoutKey& other) const
    {
        return std::tie(text, family, emPixels, flags, width, matrix) <
               std::tie(other.text, other.family, other.emPixels, other.flags, other.width, other.matrix);
    }
};

// Text layout needs Pango contexts; Pango objects are not shared between
// threads, so every text draw holds this lock.
//
// A window draws the same labels frame after frame, and shaping them is the
// larger part of drawing text, so laid-out blocks are kept and drawn again.
// Each turn and scale has a context of its own, which keeps its layouts valid
// (a context changed to another matrix would lay all of them out anew). Both
// tables are bounded: a full one is emptied and fills again with what is drawn.
struct TextEngine {
    static constexpr size_t kMaxLayouts = 512;
    static constexpr size_t kMaxContexts = 16;

    std::mutex lock;
    PangoFontMap* fontMap = nullptr;
    std::map<std::array<double, 4>, PangoContext*> contexts;
    std::map<LayoutKey, PangoLayout*> layouts;

    TextEngine() { fontMap = pango_cairo_font_map_new(); }
    ~TextEngine()
    {
        ForgetContexts();
        g_object_unref(fontMap);
    }
    TextEngine(const TextEngine&) = delete;
    TextEngine& operator=(const TextEngine&) = delete;

    void ForgetLayouts()
    {
        for (auto& [key, layout] : layouts)
            g_object_unref(layout);
        layouts.clear();
    }

    // Every context, and the layouts made in them.
    void ForgetContexts()
    {
        ForgetLayouts();
        for (auto& [matrix, context] : contexts)
            g_object_unref(context);
        contexts.clear();
    }

    // The context for drawing on cr as it is now turned and scaled.
    PangoContext* ContextFor(cairo_t* cr, const std::array<double, 4>& matrix)
    {
        auto found = contexts.find(matrix);
        if (found == contexts.end()) {
            if (contexts.size() >= kMaxContexts)
                ForgetContexts();
            found = contexts.emplace(matrix, pango_font_map_create_context(fontMap)).first;
            // Set once: Pango counts every matrix it is given as a change and
            // would lay the context's text out again, and every surface here
            // is an image surface with the same font options.
            pango_cairo_update_context(cr, found->second);
        }
        return found->second;
    }
};

TextEngine& Text()
{
    static TextEngine engine;
    return engine;
}

std::string DrawnFamily(const std::string& family);

class CairoSurface final : public DrawingSurface {
public:
    // A surface with a device scale draws in units and fills scale pixels per
    // unit; at 1 its drawing is exactly that of an unscaled surface.
    CairoSurface(cairo_surface_t* surface, double scale)
        : surface_(surface), scale_(scale), cr_(CreateContext(surface, scale))
    {}
    ~CairoSurface() override
    {
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }
    CairoSurface(const CairoSurface&) = delete;
    CairoSurface& operator=(const CairoSurface&) = delete;

    double Scale() const override { return scale_; }
    int Width() const override { return cairo_image_surface_get_width(surface_); }
    int Height() const override { return cairo_image_surface_get_height(surface_); }
    int Stride() const override { return cairo_image_surface_get_stride(surface_); }
    uint8_t* Data() override
    {
        cairo_surface_flush(surface_);
        return cairo_image_surface_get_data(surface_);
    }
    void MarkDirty() override { cairo_surface_mark_dirty(surface_); }

    void Clear() override
    {
        cairo_surface_flush(surface_);
        std::memset(cairo_image_surface_get_data(surface_), 0,
                    static_cast<size_t>(Stride()) * static_cast<size_t>(Height()));
        cairo_surface_mark_dirty(surface_);
    }

    void DrawImage(const SkinImage& image, const SkinRectF& source, const SkinRectF& dest,
                   float alphaFraction) override
    {
        Paint(image, source, dest, alphaFraction, CAIRO_OPERATOR_OVER);
    }

    // An image at full alpha over the whole surface writes every pixel, so
    // it replaces them (a copy where image and surface share their scale)
    // instead of clearing and composing: the same pixels, as composing over
    // transparent black leaves the image as it is.
    void ReplaceWithImage(const SkinImage& image, const SkinRectF& source, const SkinRectF& dest,
                          float alphaFraction) override
    {
        const bool covers = dest.x <= 0 && dest.y <= 0 && dest.x + dest.width >= Width() / scale_ &&
                            dest.y + dest.height >= Height() / scale_;
        if (!covers || !(alphaFraction >= 1.0f) || !static_cast<const CairoImage&>(image).Surface() ||
            source.width <= 0 || source.height <= 0) {
            Clear();
            DrawImage(image, source, dest, alphaFraction);
            return;
        }
        Paint(image, source, dest, 1.0f, CAIRO_OPERATOR_SOURCE);
    }

    void FillHorizontalGradient(const SkinRectF& rect, uint32_t leftArgb, uint32_t rightArgb) override
    {
        if (rect.width == 0 || rect.height == 0)
            return;
        cairo_pattern_t* gradient = cairo_pattern_create_linear(rect.x, 0, rect.x + rect.width, 0);
        AddStop(gradient, 0, leftArgb);
        AddStop(gradient, 1, rightArgb);
        cairo_save(cr_);
        cairo_set_source(cr_, gradient);
        cairo_rectangle(cr_, rect.x, rect.y, rect.width, rect.height);
        cairo_fill(cr_);
        cairo_restore(cr_);
        cairo_pattern_destroy(gradient);
    }

    void DrawTextBlock(const std::wstring& text, const SkinRectF& layout, const SkinTextStyle& style) override
    {
        if (text.empty() || !(style.emPixels > 0))
            return;
        const std::string utf8 = Utf8FromWide(text);
        const std::string family = DrawnFamily(Utf8FromWide(style.family));

        TextEngine& engine = Text();
        std::lock_guard<std::mutex> hold(engine.lock);

        cairo_save(cr_);
        cairo_rotate(cr_, style.angleDegrees * M_PI / 180.0);
        cairo_matrix_t turn;
        cairo_get_matrix(cr_, &turn);
        const std::array<double, 4> matrix{turn.xx, turn.yx, turn.xy, turn.yy};
        PangoContext* context = engine.ContextFor(cr_, matrix);

        const int wrapWidth =
            layout.width > 0 ? static_cast<int>(std::lround(layout.width * PANGO_SCALE)) : -1;
        LayoutKey key{utf8,
                      family,
                      style.emPixels,
                      (style.bold ? 1 : 0) | (style.italic ? 2 : 0) | (static_cast<int>(style.align) << 2),
                      wrapWidth,
                      matrix};
        auto found = engine.layouts.find(key);
        if (found == engine.layouts.end()) {
            if (engine.layouts.size() >= TextEngine::kMaxLayouts)
                engine.ForgetLayouts();
            found = engine.layouts.emplace(std::move(key), NewLayout(context, utf8, family, style, wrapWidth))
                        .first;
        }
        PangoLayout* lines = found->second;

        int textWidth = 0;
        int textHeight = 0;
        pango_layout_get_size(lines, &textWidth, &textHeight);
        double y = layout.y;
        if (layout.height > 0)
            y += (layout.height - static_cast<double>(textHeight) / PANGO_SCALE) / 2.0;

        // Clip to the layout rectangle in the bounded directions only.
        const double far = 1.0e6;
        const double clipX = layout.width > 0 ? layout.x : -far;
        const double clipW = layout.width > 0 ? layout.width : 2 * far;
        const double clipY = layout.height > 0 ? layout.y : -far;
        const double clipH = layout.height > 0 ? layout.height : 2 * far;
        cairo_rectangle(cr_, clipX, clipY, clipW, clipH);
        cairo_clip(cr_);

        const uint32_t c = style.argb;
        cairo_set_source_rgba(cr_, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                              ((c >> 24) & 0xFF) / 255.0);
        cairo_move_to(cr_, layout.x, y);
        pango_cairo_show_layout(cr_, lines);
        cairo_restore(cr_);
    }

    bool WritePng(const std::wstring& path) override
    {
        cairo_surface_flush(surface_);
        return cairo_surface_write_to_png(surface_, Utf8FromWide(path).c_str()) == CAIRO_STATUS_SUCCESS;
    }

private:
    static PangoLayout* NewLayout(PangoContext* context, const std::string& utf8, const std::string& family,
                                  const SkinTextStyle& style, int wrapWidth)
    {
        PangoLayout* lines = pango_layout_new(context);
        PangoFontDescription* font = pango_font_description_new();
        pango_font_description_set_family(font, family.c_str());
        pango_font_description_set_absolute_size(font, style.emPixels * PANGO_SCALE);
        pango_font_description_set_weight(font, style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        pango_font_description_set_style(font, style.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
        pango_layout_set_font_description(lines, font);
        pango_font_description_free(font);
        if (wrapWidth >= 0) {
            pango_layout_set_width(lines, wrapWidth);
            pango_layout_set_wrap(lines, PANGO_WRAP_WORD_CHAR);
        }
        pango_layout_set_alignment(lines, style.align == SkinTextAlign::Center ? PANGO_ALIGN_CENTER
                                          : style.align == SkinTextAlign::Far  ? PANGO_ALIGN_RIGHT
                                                                               : PANGO_ALIGN_LEFT);
        pango_layout_set_text(lines, utf8.c_str(), static_cast<int>(utf8.size()));
        return lines;
    }

    // Draws the source rectangle of the image into dest with the operator.
    void Paint(const SkinImage& image, const SkinRectF& source, const SkinRectF& dest, float alphaFraction,
               cairo_operator_t op)
    {
        cairo_surface_t* pixels = static_cast<const CairoImage&>(image).Surface();
        if (!pixels || source.width <= 0 || source.height <= 0 || dest.width == 0 || dest.height == 0 ||
            !(alphaFraction > 0))
            return;
        cairo_save(cr_);
        cairo_rectangle(cr_, dest.x, dest.y, dest.width, dest.height);
        cairo_clip(cr_);
        cairo_translate(cr_, dest.x, dest.y);
        // Source rectangles are in the image's units; a twice-size image has
        // PixelScale pixels per unit.
        const double k = image.PixelScale();
        cairo_scale(cr_, dest.width / (source.width * k), dest.height / (source.height * k));
        cairo_set_source_surface(cr_, pixels, -source.x * k, -source.y * k);
        // Scaled edges repeat the border pixels instead of fading into
        // transparency, so an image stretched over a rectangle fills it.
        cairo_pattern_set_extend(cairo_get_source(cr_), CAIRO_EXTEND_PAD);
        cairo_set_operator(cr_, op);
        if (alphaFraction >= 1.0f)
            cairo_paint(cr_);
        else
            cairo_paint_with_alpha(cr_, alphaFraction);
        cairo_restore(cr_);
    }

    static cairo_t* CreateContext(cairo_surface_t* surface, double scale)
    {
        cairo_t* cr = cairo_create(surface);
        if (scale != 1.0)
            cairo_scale(cr, scale, scale);
        return cr;
    }

    static void AddStop(cairo_pattern_t* pattern, double offset, uint32_t argb)
    {
        cairo_pattern_add_color_stop_rgba(pattern, offset, ((argb >> 16) & 0xFF) / 255.0,
                                          ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                                          ((argb >> 24) & 0xFF) / 255.0);
    }

    cairo_surface_t* surface_;
    double scale_;
    cairo_t* cr_;
};

// A family counts as present when fontconfig's best match for it carries the
// name itself, or a name that the configuration bound to it as a replacement
// rather than as a last-resort default ("Arial" -> "Liberation Sans" is bound
// "same"; the generic fallbacks every unknown name gets are bound weakly).
bool FamilyResolves(const std::string& name)
{
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    bool found = false;
    if (match) {
        FcChar8* matched = nullptr;
        for (int i = 0; !found && FcPatternGetString(match, FC_FAMILY, i, &matched) == FcResultMatch; ++i) {
            if (FcStrCmpIgnoreCase(matched, reinterpret_cast<const FcChar8*>(name.c_str())) == 0) {
                found = true;
                break;
            }
            FcValue value;
            FcValueBinding binding = FcValueBindingWeak;
            for (int k = 0; FcPatternGetWithBinding(pattern, FC_FAMILY, k, &value, &binding) == FcResultMatch;
                 ++k) {
                if (value.type == FcTypeString && binding != FcValueBindingWeak &&
                    FcStrCmpIgnoreCase(value.u.s, matched) == 0) {
                    found = true;
                    break;
                }
            }
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return found;
}

// The fallback family of every text. It must always draw something: without a
// close match (no Liberation Sans, Arimo or Albany) it stands for whatever face
// the font configuration picks for it, normally the desktop's sans-serif.
const char kFallbackFamily[] = "Arial";

// Which family text asked for in family is drawn with: the family itself when
// it resolves, otherwise fontconfig's best match for the name. The first time
// a name needs a stand-in, stderr says which face stands in. Empty when
// fontconfig has no face at all.
struct FaceChoice {
    std::mutex lock;
    std::map<std::string, std::string> drawnWith;

    std::string For(const std::string& family)
    {
        std::lock_guard<std::mutex> hold(lock);
        auto known = drawnWith.find(family);
        if (known != drawnWith.end())
            return known->second;
        std::string face = family;
        if (!FamilyResolves(family)) {
            face = BestMatch(family);
            if (!face.empty())
                std::fprintf(stderr,
                             "zentile: font \"%s\" has no close match; text in it is drawn with \"%s\" "
                             "(install fonts-liberation for a metric-compatible face)\n",
                             family.c_str(), face.c_str());
        }
        drawnWith.emplace(family, face);
        return face;
    }

    static std::string BestMatch(const std::string& family)
    {
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        std::string face;
        FcChar8* matched = nullptr;
        if (match && FcPatternGetString(match, FC_FAMILY, 0, &matched) == FcResultMatch)
            face = reinterpret_cast<const char*>(matched);
        if (match)
            FcPatternDestroy(match);
        FcPatternDestroy(pattern);
        return face;
    }
};

FaceChoice& Faces()
{
    static FaceChoice choice;
    return choice;
}

std::string DrawnFamily(const std::string& family)
{
    return family.empty() ? family : Faces().For(family);
}

class CairoDrawingBackend final : public DrawingBackend {
public:
    std::unique_ptr<DrawingSurface> CreateSurface(int width, int height) override
    {
        return CreateScaledSurface(width, height, 1.0);
    }

    std::unique_ptr<DrawingSurface> CreateScaledSurface(int width, int height, double scale) override
    {
        if (width < 0 || height < 0 || !(scale > 0) || scale > 8)
            return nullptr;
        const int pixelWidth = static_cast<int>(std::lround(width * scale));
        const int pixelHeight = static_cast<int>(std::lround(height * scale));
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight);
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(surface);
            return nullptr;
        }
        return std::make_unique<CairoSurface>(surface, scale);
    }

    SkinImagePtr DecodeFile(const std::wstring& path) override
    {
        std::FILE* file = std::fopen(Utf8FromWide(path).c_str(), "rb");
        if (!file)
            return nullptr;
        const std::vector<uint8_t> bytes = ReadAndCloseFile(file);
        return DecodeBytes(bytes.data(), bytes.size());
    }

    SkinImagePtr DecodeBytes(const uint8_t* data, size_t size) override
    {
        return std::make_shared<CairoImage>(data ? DecodePng(data, size) : nullptr);
    }

    bool FontFamilyExists(const std::wstring& family) override
    {
        std::lock_guard<std::mutex> hold(lock_);
        auto known = families_.find(family);
        if (known != families_.end())
            return known->second;
        const std::string name = Utf8FromWide(family);
        const bool exists = !family.empty() &&
                            (FamilyResolves(name) || (name == kFallbackFamily && !DrawnFamily(name).empty()));
        families_.emplace(family, exists);
        return exists;
    }

private:
    std::mutex lock_;
    std::map<std::wstring, bool> families_;
};

}  // namespace

std::unique_ptr<DrawingBackend> CreateCairoDrawingBackend()
{
    return std::make_unique<CairoDrawingBackend>();
}

// Fontconfig keeps its configuration until the process ends and frees it only
// through FcFini, which is unsafe while Pango still holds fonts. Leak checking
// builds are told so; a program may define its own list instead.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
