// Drawing seam on GDI+ bitmaps over pixel buffers this backend owns.
#include "backends/win32/Win32DrawingBackend.h"

#include <windows.h>

// GDI+ needs the COM declarations first.
#include <objidl.h>

#include <gdiplus.h>
#include <shlwapi.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

#include "backends/win32/Win32Text.h"
#include "platform/SkinRect.h"

namespace {

// Premultiplied pixels of a text block, at (x, y) of the surface.
struct TextPatch {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};
// Text, layout x, y, width, height, family, em size, style bits, colour.
using TextKey = std::tuple<std::wstring, double, double, double, double, std::wstring, double, int, uint32_t>;

// GDI+ stays started while the backend or any of its surfaces lives. Decoded
// images keep plain pixels and no GDI+ object, so they may outlive both.
class DrawingSession {
public:
    DrawingSession()
    {
        Gdiplus::GdiplusStartupInput input;
        m_ok = Gdiplus::GdiplusStartup(&m_token, &input, nullptr) == Gdiplus::Ok;
    }
    ~DrawingSession()
    {
        m_fonts.clear();
        if (m_ok)
            Gdiplus::GdiplusShutdown(m_token);
    }
    DrawingSession(const DrawingSession&) = delete;
    DrawingSession& operator=(const DrawingSession&) = delete;
    bool Ok() const { return m_ok; }

    // Text draws hold this lock: the cached fonts are shared by every surface.
    std::mutex textLock;
    // The font of a family (empty: the generic sans-serif face) at an em size
    // in pixels and style; null when GDI+ cannot make it. Under textLock.
    const Gdiplus::Font* FontFor(const std::wstring& family, double emPixels, int style)
    {
        const FontKey key{family, emPixels, style};
        auto known = m_fonts.find(key);
        if (known != m_fonts.end())
            return known->second.get();
        const Gdiplus::FontFamily* fontFamily = Gdiplus::FontFamily::GenericSansSerif();
        std::unique_ptr<Gdiplus::FontFamily> madeFamily;
        if (!family.empty()) {
            madeFamily = std::make_unique<Gdiplus::FontFamily>(family.c_str());
            if (madeFamily->GetLastStatus() == Gdiplus::Ok)
                fontFamily = madeFamily.get();
        }
        auto font = std::make_unique<Gdiplus::Font>(fontFamily, static_cast<Gdiplus::REAL>(emPixels), style,
                                                    Gdiplus::UnitPixel);
        if (font->GetLastStatus() != Gdiplus::Ok)
            font.reset();
        return m_fonts.emplace(key, std::move(font)).first->second.get();
    }

    // Text drawn once onto a patch, by everything that decides its pixels.
    // Under textLock.
    std::shared_ptr<const TextPatch> CachedText(const TextKey& key)
    {
        auto known = m_text.find(key);
        return known == m_text.end() ? nullptr : known->second;
    }
    void KeepText(const TextKey& key, std::shared_ptr<const TextPatch> patch)
    {
        // Bounded: a window shows a few hundred texts at most; when changing
        // values have filled the cache it starts over.
        if (m_text.size() >= 1024)
            m_text.clear();
        m_text.emplace(key, std::move(patch));
    }

private:
    using FontKey = std::tuple<std::wstring, double, int>;
    std::map<TextKey, std::shared_ptr<const TextPatch>> m_text;
    ULONG_PTR m_token = 0;
    bool m_ok = false;
    std::map<FontKey, std::unique_ptr<Gdiplus::Font>> m_fonts;
};
using SessionPtr = std::shared_ptr<DrawingSession>;

// Premultiplied ARGB32 pixels, rows packed (stride = 4 * width).
class Win32Image final : public SkinImage {
public:
    Win32Image() = default;
    Win32Image(int width, int height, std::vector<uint32_t> pixels)
        : m_width(width),
          m_height(height),
          m_pixels(std::move(pixels)),
          m_opaque(
              std::all_of(m_pixels.begin(), m_pixels.end(), [](uint32_t p) { return (p >> 24) == 0xFF; }))
    {}
    int PixelWidth() const override { return m_width; }
    int PixelHeight() const override { return m_height; }
    // A GDI+ bitmap over the pixels, for one draw; the pixels are not copied.
    uint32_t* Pixels() const { return const_cast<uint32_t*>(m_pixels.data()); }
    // Every pixel fully opaque: drawn over anything, it replaces it.
    bool Opaque() const { return m_opaque; }

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<uint32_t> m_pixels;
    bool m_opaque = false;
};

Gdiplus::Color ColorOf(uint32_t argb)
{
    return Gdiplus::Color(static_cast<Gdiplus::ARGB>(argb));
}

// The fallback family of every text, as on the other platforms: when GDI+
// cannot make a family, text asked for in it is drawn in this one, and when
// this one is missing too, in the system's generic sans-serif face.
const wchar_t kFallbackFamily[] = L"Arial";

bool PngSignature(const uint8_t* data, size_t size)
{
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return data && size >= sizeof signature && std::memcmp(data, signature, sizeof signature) == 0;
}

// The pixels of a decoded bitmap as premultiplied ARGB32; false when GDI+
// cannot convert them.
bool ReadPremultiplied(Gdiplus::Bitmap& bitmap, int& width, int& height, std::vector<uint32_t>& pixels)
{
    width = static_cast<int>(bitmap.GetWidth());
    height = static_cast<int>(bitmap.GetHeight());
    if (width <= 0 || height <= 0)
        return false;
    pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    Gdiplus::BitmapData data{};
    data.Width = static_cast<UINT>(width);
    data.Height = static_cast<UINT>(height);
    data.Stride = width * 4;
    data.PixelFormat = PixelFormat32bppPARGB;
    data.Scan0 = pixels.data();
    Gdiplus::Rect all(0, 0, width, height);
    if (bitmap.LockBits(&all, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeUserInputBuf,
                        PixelFormat32bppPARGB, &data) != Gdiplus::Ok)
        return false;
    bitmap.UnlockBits(&data);
    return true;
}

bool PngEncoder(CLSID& clsid)
{
    UINT count = 0;
    UINT bytes = 0;
    if (Gdiplus::GetImageEncodersSize(&count, &bytes) != Gdiplus::Ok || bytes == 0)
        return false;
    std::vector<uint8_t> buffer(bytes);
    auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    if (Gdiplus::GetImageEncoders(count, bytes, codecs) != Gdiplus::Ok)
        return false;
    for (UINT i = 0; i < count; ++i) {
        if (codecs[i].MimeType && std::wcscmp(codecs[i].MimeType, L"image/png") == 0) {
            clsid = codecs[i].Clsid;
            return true;
        }
    }
    return false;
}

struct FaceChoice {
    std::mutex lock;
    std::map<std::wstring, bool> made;

    // Whether GDI+ makes a font family of that name.
    bool Makes(const std::wstring& family)
    {
        if (family.empty())
            return false;
        std::lock_guard<std::mutex> hold(lock);
        auto known = made.find(family);
        if (known != made.end())
            return known->second;
        Gdiplus::FontFamily probe(family.c_str());
        const bool ok = probe.GetLastStatus() == Gdiplus::Ok && probe.IsAvailable();
        made.emplace(family, ok);
        return ok;
    }
};

FaceChoice& Faces()
{
    static FaceChoice choice;
    return choice;
}

// The family text in family is drawn with: the family itself when GDI+ makes
// it, else the fallback family, else the generic sans-serif face (returned as
// an empty name). The first time a name needs a stand-in, stderr says so.
std::wstring DrawnFamily(const std::wstring& family)
{
    if (Faces().Makes(family))
        return family;
    static std::mutex told;
    static std::map<std::wstring, bool> reported;
    const std::wstring face = Faces().Makes(kFallbackFamily) ? std::wstring(kFallbackFamily) : std::wstring();
    std::lock_guard<std::mutex> hold(told);
    if (reported.emplace(family, true).second)
        std::fprintf(stderr, "zentile: font \"%s\" is not installed; text in it is drawn with \"%s\"\n",
                     Utf8FromWide(family).c_str(),
                     face.empty() ? "the generic sans-serif face" : Utf8FromWide(face).c_str());
    return face;
}

// Pixel arithmetic on premultiplied ARGB32 words.
// Every channel of p times factor / 255, two channels per multiplication,
// each rounded to the nearest value.
inline uint32_t MulUn8x4(uint32_t p, uint32_t factor)
{
    uint32_t rb = (p & 0x00FF00FFu) * factor + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    uint32_t ag = ((p >> 8) & 0x00FF00FFu) * factor + 0x00800080u;
    ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    return rb | ag;
}

// Channel-wise sum, each channel held at 255.
inline uint32_t AddSaturated(uint32_t x, uint32_t y)
{
    uint32_t rb = (x & 0x00FF00FFu) + (y & 0x00FF00FFu);
    rb = (rb | (0x10000100u - ((rb >> 8) & 0x00010001u))) & 0x00FF00FFu;
    uint32_t ag = ((x >> 8) & 0x00FF00FFu) + ((y >> 8) & 0x00FF00FFu);
    ag = (ag | (0x10000100u - ((ag >> 8) & 0x00010001u))) & 0x00FF00FFu;
    return rb | (ag << 8);
}

// Every channel times factor / 255.
inline uint32_t Scale(uint32_t p, uint32_t factor)
{
    return factor == 255 ? p : MulUn8x4(p, factor);
}

// Source over destination.
inline uint32_t Over(uint32_t s, uint32_t d)
{
    const uint32_t a = s >> 24;
    if (a == 255)
        return s;
    if (s == 0)
        return d;
    return AddSaturated(s, MulUn8x4(d, 255 - a));
}

// a and b weighted (256 - weight) : weight.
inline uint32_t Mix(uint32_t a, uint32_t b, uint32_t weight)
{
    if (weight == 0 || a == b)
        return a;
    if (weight >= 256)
        return b;
    const uint32_t keep = 256 - weight;
    auto channel = [&](int shift) {
        return ((((a >> shift) & 0xFF) * keep + ((b >> shift) & 0xFF) * weight + 128) >> 8) << shift;
    };
    return channel(24) | channel(16) | channel(8) | channel(0);
}

class Win32Surface final : public DrawingSurface {
public:
    // width x height pixels; every draw takes units of scale pixels each.
    Win32Surface(SessionPtr session, int width, int height, double scale = 1.0)
        : m_session(std::move(session)),
          m_scale(scale),
          m_width(width),
          m_height(height),
          m_pixels(static_cast<size_t>(width) * static_cast<size_t>(height), 0)
    {
        if (width > 0 && height > 0) {
            m_bitmap = std::make_unique<Gdiplus::Bitmap>(width, height, width * 4, PixelFormat32bppPARGB,
                                                         reinterpret_cast<BYTE*>(m_pixels.data()));
            m_graphics.reset(Gdiplus::Graphics::FromImage(m_bitmap.get()));
            Prepare(*m_graphics);
        }
    }
    ~Win32Surface() override
    {
        m_graphics.reset();
        m_bitmap.reset();
    }
    Win32Surface(const Win32Surface&) = delete;
    Win32Surface& operator=(const Win32Surface&) = delete;

    bool Usable() const
    {
        return (m_width == 0 || m_height == 0) || (m_bitmap && m_bitmap->GetLastStatus() == Gdiplus::Ok &&
                                                   m_graphics && m_graphics->GetLastStatus() == Gdiplus::Ok);
    }

    double Scale() const override { return m_scale; }
    int Width() const override { return m_width; }
    int Height() const override { return m_height; }
    int Stride() const override { return m_width * 4; }
    uint8_t* Data() override
    {
        if (m_graphics)
            m_graphics->Flush(Gdiplus::FlushIntentionSync);
        return reinterpret_cast<uint8_t*>(m_pixels.data());
    }
    // The bitmap works on the buffer itself; nothing is cached to drop.
    void MarkDirty() override {}

    void Clear() override
    {
        if (m_graphics)
            m_graphics->Flush(Gdiplus::FlushIntentionSync);
        std::fill(m_pixels.begin(), m_pixels.end(), 0u);
    }

    // Image draws are done on the pixels directly rather than through
    // Graphics::DrawImage: GDI+ implementations disagree on where they sample
    // a scaled image (pixel centres or corners), and a frame must come out the
    // same everywhere. Each destination pixel whose centre lies in the
    // destination rectangle takes the bilinear sample of the source at the
    // point its centre maps to; samples beyond the source rectangle repeat its
    // border pixels, so a stretched image fills its rectangle to the edges. A whole-
    // pixel draw at the same size copies pixels exactly.
    void DrawImage(const SkinImage& image, const SkinRectF& sourceUnits, const SkinRectF& destUnits,
                   float alphaFraction) override
    {
        Draw(image, sourceUnits, destUnits, alphaFraction, false);
    }

    // An image at full alpha whose rectangle covers every pixel writes each
    // one, so its pixels replace the surface's (a copy where image and
    // surface share their scale) instead of being composed over a cleared
    // surface: the same pixels, as composing over transparent black leaves
    // them as they are.
    void ReplaceWithImage(const SkinImage& image, const SkinRectF& sourceUnits, const SkinRectF& destUnits,
                          float alphaFraction) override
    {
        const SkinRect written = CentredPixels(Scaled(destUnits, m_scale));
        const bool covers =
            written.left == 0 && written.top == 0 && written.right == m_width && written.bottom == m_height;
        if (!covers || !(alphaFraction >= 1.0f) || image.PixelWidth() <= 0 || sourceUnits.width <= 0 ||
            sourceUnits.height <= 0) {
            Clear();
            DrawImage(image, sourceUnits, destUnits, alphaFraction);
            return;
        }
        Draw(image, sourceUnits, destUnits, 1.0f, true);
    }

    // Computed on the pixels, as image draws are: filling through GDI+ costs
    // far more per pixel (Wine's blends every pixel through GetPixel and
    // SetPixel), and implementations disagree on the colours between the
    // ends. Each pixel whose centre lies in the rectangle takes the colour at
    // its centre, interpolated straight and then premultiplied and rounded as
    // Cairo does, composed over the pixel.
    void FillHorizontalGradient(const SkinRectF& rectUnits, uint32_t leftArgb, uint32_t rightArgb) override
    {
        const SkinRectF rect = Scaled(rectUnits, m_scale);
        if (m_width <= 0 || m_height <= 0 || rect.width == 0 || rect.height == 0)
            return;
        const auto [x0, y0, x1, y1] = CentredPixels(rect);
        if (x0 >= x1 || y0 >= y1)
            return;
        Data();  // GDI+ drawing still pending lands first

        // One row of colours; every row of the rectangle is the same.
        std::vector<uint32_t> colours(static_cast<size_t>(x1 - x0));
        auto channel = [](uint32_t argb, int shift) { return static_cast<float>((argb >> shift) & 0xFF); };
        for (int x = x0; x < x1; ++x) {
            // From the left colour at rect.x to the right one at its far end
            // (a negative width runs leftwards), the ends kept beyond.
            const float t = static_cast<float>(std::clamp((x + 0.5 - rect.x) / rect.width, 0.0, 1.0));
            auto at = [&](int shift) {
                return channel(leftArgb, shift) + (channel(rightArgb, shift) - channel(leftArgb, shift)) * t;
            };
            const float a = at(24);
            auto premultiplied = [&](int shift) {
                return static_cast<uint32_t>(a * (at(shift) / 255.0f) + 0.5f) << shift;
            };
            colours[static_cast<size_t>(x - x0)] = (static_cast<uint32_t>(a + 0.5f) << 24) |
                                                   premultiplied(16) | premultiplied(8) | premultiplied(0);
        }
        for (int y = y0; y < y1; ++y) {
            uint32_t* out = &m_pixels[static_cast<size_t>(y) * m_width];
            for (int x = x0; x < x1; ++x)
                out[x] = Over(colours[static_cast<size_t>(x - x0)], out[x]);
        }
    }

    void DrawTextBlock(const std::wstring& text, const SkinRectF& layoutUnits,
                       const SkinTextStyle& styleUnits) override
    {
        if (!m_graphics || text.empty() || !(styleUnits.emPixels > 0))
            return;
        // On a scaled surface the text is laid out at the scaled size in
        // pixels, so glyphs are drawn at full resolution rather than stretched
        // (turning about the origin commutes with the uniform scale).
        const SkinRectF layout = Scaled(layoutUnits, m_scale);
        SkinTextStyle style = styleUnits;
        style.emPixels *= m_scale;
        // Fonts are made once per face, size and style: making one asks the
        // system's font list, which costs more than drawing a label.
        std::lock_guard<std::mutex> hold(m_session->textLock);
        const std::wstring family = style.family.empty() ? style.family : DrawnFamily(style.family);
        const Gdiplus::Font* font = m_session->FontFor(
            family, style.emPixels,
            (style.bold ? Gdiplus::FontStyleBold : 0) | (style.italic ? Gdiplus::FontStyleItalic : 0));
        if (!font)
            return;
        if (style.angleDegrees != 0 || !(layout.width > 0) || !(layout.height > 0)) {
            RenderText(*m_graphics, *font, text, layout, style);
            return;
        }
        // A bounded, upright block is drawn once onto a transparent patch of
        // whole pixels and then composed from there: a window redraws the same
        // labels frame after frame, and laying text out is GDI+'s slowest work.
        const TextKey key{
            text,           layout.x,
            layout.y,       layout.width,
            layout.height,  family,
            style.emPixels, (style.bold ? 1 : 0) | (style.italic ? 2 : 0) | (int(style.align) << 2),
            style.argb};
        std::shared_ptr<const TextPatch> patch = m_session->CachedText(key);
        if (!patch) {
            auto made = std::make_shared<TextPatch>();
            made->x = static_cast<int>(std::floor(layout.x));
            made->y = static_cast<int>(std::floor(layout.y));
            made->width = static_cast<int>(std::ceil(layout.x + layout.width)) - made->x;
            made->height = static_cast<int>(std::ceil(layout.y + layout.height)) - made->y;
            made->pixels.assign(static_cast<size_t>(made->width) * static_cast<size_t>(made->height), 0u);
            Gdiplus::Bitmap bitmap(made->width, made->height, made->width * 4, PixelFormat32bppPARGB,
                                   reinterpret_cast<BYTE*>(made->pixels.data()));
            if (bitmap.GetLastStatus() == Gdiplus::Ok) {
                Gdiplus::Graphics scratch(&bitmap);
                Prepare(scratch);
                scratch.TranslateTransform(static_cast<Gdiplus::REAL>(-made->x),
                                           static_cast<Gdiplus::REAL>(-made->y));
                RenderText(scratch, *font, text, layout, style);
                scratch.Flush(Gdiplus::FlushIntentionSync);
            }
            m_session->KeepText(key, made);
            patch = made;
        }
        Data();
        const int x0 = std::max(0, patch->x);
        const int x1 = std::min(m_width, patch->x + patch->width);
        const int y0 = std::max(0, patch->y);
        const int y1 = std::min(m_height, patch->y + patch->height);
        for (int y = y0; y < y1; ++y) {
            const uint32_t* in = patch->pixels.data() + static_cast<size_t>(y - patch->y) * patch->width;
            uint32_t* out = &m_pixels[static_cast<size_t>(y) * m_width];
            for (int x = x0; x < x1; ++x)
                if (const uint32_t p = in[x - patch->x])
                    out[x] = Over(p, out[x]);
        }
    }

    bool WritePng(const std::wstring& path) override
    {
        if (m_width <= 0 || m_height <= 0)
            return false;
        CLSID png{};
        if (!PngEncoder(png))
            return false;
        Data();
        // The file holds straight alpha; the encoder is handed straight ARGB so
        // that no codec has to undo the premultiplication.
        std::vector<uint32_t> straight(m_pixels.size());
        for (size_t i = 0; i < m_pixels.size(); ++i) {
            const uint32_t p = m_pixels[i];
            const uint32_t a = p >> 24;
            if (a == 0 || a == 255) {
                straight[i] = a == 0 ? 0u : p;
                continue;
            }
            auto un = [a](uint32_t c) { return std::min<uint32_t>(255u, (c * 255u + a / 2) / a); };
            straight[i] =
                (a << 24) | (un((p >> 16) & 0xFF) << 16) | (un((p >> 8) & 0xFF) << 8) | un(p & 0xFF);
        }
        Gdiplus::Bitmap bitmap(m_width, m_height, m_width * 4, PixelFormat32bppARGB,
                               reinterpret_cast<BYTE*>(straight.data()));
        if (bitmap.GetLastStatus() != Gdiplus::Ok)
            return false;
        return bitmap.Save(win32text::NativePath(path).c_str(), &png, nullptr) == Gdiplus::Ok;
    }

private:
    // The pixels whose centres lie inside a rectangle of pixels (either way
    // round), within the surface: the ones an image draw or a fill writes.
    SkinRect CentredPixels(const SkinRectF& r) const
    {
        const auto first = [](double edge) { return static_cast<int32_t>(std::ceil(edge - 0.5)); };
        return SkinRect{std::max(0, first(std::min(r.x, r.x + r.width))),
                        std::max(0, first(std::min(r.y, r.y + r.height))),
                        std::min(m_width, first(std::max(r.x, r.x + r.width))),
                        std::min(m_height, first(std::max(r.y, r.y + r.height)))};
    }

    // Draws the source rectangle of the image into the destination, composed
    // over the pixels there or, with replace, written in their place.
    void Draw(const SkinImage& image, const SkinRectF& sourceUnits, const SkinRectF& destUnits,
              float alphaFraction, bool replace)
    {
        const auto& pixels = static_cast<const Win32Image&>(image);
        // Both rectangles to pixels: the image's by its own pixel scale, the
        // surface's by the surface's.
        const SkinRectF source = Scaled(sourceUnits, image.PixelScale());
        const SkinRectF dest = Scaled(destUnits, m_scale);
        if (m_width <= 0 || m_height <= 0 || pixels.PixelWidth() <= 0 || source.width <= 0 ||
            source.height <= 0 || dest.width == 0 || dest.height == 0 || !(alphaFraction > 0))
            return;
        Data();  // GDI+ drawing still pending lands first
        // The alpha factor in 8 bits, as a mask of that alpha would hold it.
        const uint32_t factor =
            alphaFraction >= 1.0f ? 255u : static_cast<uint32_t>(std::lround(alphaFraction * 65535.0) >> 8);
        if (factor == 0)
            return;

        const auto [x0, y0, x1, y1] = CentredPixels(dest);
        if (x0 >= x1 || y0 >= y1)
            return;

        const int w = pixels.PixelWidth();
        const int h = pixels.PixelHeight();
        const uint32_t* src = pixels.Pixels();
        const double sx = source.width / dest.width;
        const double sy = source.height / dest.height;
        const double offsetX = source.x - dest.x;
        const double offsetY = source.y - dest.y;

        if (sx == 1.0 && sy == 1.0 && offsetX == std::floor(offsetX) && offsetY == std::floor(offsetY)) {
            const int dx = static_cast<int>(offsetX);
            const int dy = static_cast<int>(offsetY);
            // The columns that fall inside the image copy straight when the
            // image is opaque and drawn at full alpha.
            const int inside0 = std::clamp(-dx, x0, x1);
            const int inside1 = std::clamp(w - dx, inside0, x1);
            const bool copy = (pixels.Opaque() || replace) && factor == 255 && inside1 > inside0;
            for (int y = y0; y < y1; ++y) {
                const uint32_t* row = src + static_cast<size_t>(std::clamp(y + dy, 0, h - 1)) * w;
                uint32_t* out = &m_pixels[static_cast<size_t>(y) * m_width];
                if (copy) {
                    std::memcpy(out + inside0, row + inside0 + dx,
                                static_cast<size_t>(inside1 - inside0) * 4);
                    for (int x = x0; x < inside0; ++x)
                        out[x] = row[std::clamp(x + dx, 0, w - 1)];
                    for (int x = inside1; x < x1; ++x)
                        out[x] = row[std::clamp(x + dx, 0, w - 1)];
                    continue;
                }
                for (int x = x0; x < x1; ++x)
                    out[x] = Over(::Scale(row[std::clamp(x + dx, 0, w - 1)], factor), out[x]);
            }
            return;
        }

        // Source columns and weights of every destination column, computed once.
        struct Tap {
            int first;
            int second;
            uint32_t weight;  // of the second, in 1/256
        };
        // Samples stay within the pixels the source rectangle covers, so a
        // stretched slice of a frame strip never takes in its neighbours.
        auto taps = [](int from, int to, double origin, double length, double scale, double destStart,
                       int size) {
            const int low = std::clamp(static_cast<int>(std::floor(origin)), 0, size - 1);
            const int high = std::clamp(static_cast<int>(std::ceil(origin + length)) - 1, low, size - 1);
            std::vector<Tap> result(static_cast<size_t>(to - from));
            for (int i = from; i < to; ++i) {
                const double u = origin + (i + 0.5 - destStart) * scale - 0.5;
                const double base = std::floor(u);
                const int at = static_cast<int>(base);
                result[static_cast<size_t>(i - from)] =
                    Tap{std::clamp(at, low, high), std::clamp(at + 1, low, high),
                        static_cast<uint32_t>(std::lround((u - base) * 256.0))};
            }
            return result;
        };
        const std::vector<Tap> columns = taps(x0, x1, source.x, source.width, sx, dest.x, w);
        const std::vector<Tap> rows = taps(y0, y1, source.y, source.height, sy, dest.y, h);
        for (int y = y0; y < y1; ++y) {
            const Tap& r = rows[static_cast<size_t>(y - y0)];
            const uint32_t* upper = src + static_cast<size_t>(r.first) * w;
            const uint32_t* lower = src + static_cast<size_t>(r.second) * w;
            uint32_t* out = &m_pixels[static_cast<size_t>(y) * m_width];
            for (int x = x0; x < x1; ++x) {
                const Tap& c = columns[static_cast<size_t>(x - x0)];
                const uint32_t sample = Mix(Mix(upper[c.first], upper[c.second], c.weight),
                                            Mix(lower[c.first], lower[c.second], c.weight), r.weight);
                out[x] = replace ? sample : Over(::Scale(sample, factor), out[x]);
            }
        }
    }

    // Lays text out and draws it with GDI+, turned about the origin of the
    // graphics' coordinates.
    static void RenderText(Gdiplus::Graphics& graphics, const Gdiplus::Font& font, const std::wstring& text,
                           const SkinRectF& layout, const SkinTextStyle& style)
    {
        // Typographic layout: no padding around the lines, so the block starts
        // at the rectangle's left edge as the other platforms draw it.
        Gdiplus::StringFormat format(Gdiplus::StringFormat::GenericTypographic());
        INT flags = format.GetFormatFlags() | Gdiplus::StringFormatFlagsNoClip |
                    Gdiplus::StringFormatFlagsMeasureTrailingSpaces;
        flags &= ~Gdiplus::StringFormatFlagsLineLimit;
        if (!(layout.width > 0))
            flags |= Gdiplus::StringFormatFlagsNoWrap;
        format.SetFormatFlags(flags);
        format.SetAlignment(style.align == SkinTextAlign::Center ? Gdiplus::StringAlignmentCenter
                            : style.align == SkinTextAlign::Far  ? Gdiplus::StringAlignmentFar
                                                                 : Gdiplus::StringAlignmentNear);
        format.SetLineAlignment(Gdiplus::StringAlignmentNear);
        format.SetTrimming(Gdiplus::StringTrimmingNone);

        const Gdiplus::GraphicsState saved = graphics.Save();
        graphics.RotateTransform(static_cast<Gdiplus::REAL>(style.angleDegrees));

        // The size of the whole block: wrapped within the width when it is
        // bounded, its widest line when it is not.
        const Gdiplus::REAL wrapWidth = layout.width > 0 ? static_cast<Gdiplus::REAL>(layout.width) : 0;
        Gdiplus::RectF measured;
        graphics.MeasureString(text.c_str(), static_cast<INT>(text.size()), &font,
                               Gdiplus::RectF(0, 0, wrapWidth, 0), &format, &measured);
        double y = layout.y;
        if (layout.height > 0)
            y += (layout.height - measured.Height) / 2.0;

        // Clip to the layout rectangle in the bounded directions only.
        const double unbounded = 1.0e6;
        const double clipX = layout.width > 0 ? layout.x : -unbounded;
        const double clipW = layout.width > 0 ? layout.width : 2 * unbounded;
        const double clipY = layout.height > 0 ? layout.y : -unbounded;
        const double clipH = layout.height > 0 ? layout.height : 2 * unbounded;
        graphics.SetClip(Gdiplus::RectF(static_cast<Gdiplus::REAL>(clipX), static_cast<Gdiplus::REAL>(clipY),
                                        static_cast<Gdiplus::REAL>(clipW), static_cast<Gdiplus::REAL>(clipH)),
                         Gdiplus::CombineModeIntersect);

        // Lines are aligned within the width, or within the widest line when
        // the width is unbounded.
        const Gdiplus::REAL boxWidth =
            layout.width > 0 ? static_cast<Gdiplus::REAL>(layout.width) : measured.Width + 1.0f;
        const Gdiplus::RectF box(static_cast<Gdiplus::REAL>(layout.x), static_cast<Gdiplus::REAL>(y),
                                 boxWidth, measured.Height + static_cast<Gdiplus::REAL>(style.emPixels));
        Gdiplus::SolidBrush brush(ColorOf(style.argb));
        graphics.DrawString(text.c_str(), static_cast<INT>(text.size()), &font, box, &format, &brush);
        graphics.Restore(saved);
    }

    static SkinRectF Scaled(const SkinRectF& r, double k)
    {
        return k == 1.0 ? r : SkinRectF{r.x * k, r.y * k, r.width * k, r.height * k};
    }

    static void Prepare(Gdiplus::Graphics& graphics)
    {
        graphics.SetCompositingMode(Gdiplus::CompositingModeSourceOver);
        graphics.SetCompositingQuality(Gdiplus::CompositingQualityHighSpeed);
        // Pixel centres at half-pixel positions and bilinear filtering: a draw
        // of whole pixels at the same size reproduces them exactly, and a
        // frame slice samples the slice's own pixels.
        graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
        graphics.SetInterpolationMode(Gdiplus::InterpolationModeBilinear);
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeNone);
        graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    }

    SessionPtr m_session;
    double m_scale;
    int m_width;
    int m_height;
    std::vector<uint32_t> m_pixels;
    std::unique_ptr<Gdiplus::Bitmap> m_bitmap;
    std::unique_ptr<Gdiplus::Graphics> m_graphics;
};

class Win32DrawingBackend final : public DrawingBackend {
public:
    explicit Win32DrawingBackend(SessionPtr session) : m_session(std::move(session)) {}

    std::unique_ptr<DrawingSurface> CreateSurface(int width, int height) override
    {
        return CreateScaledSurface(width, height, 1.0);
    }

    std::unique_ptr<DrawingSurface> CreateScaledSurface(int width, int height, double scale) override
    {
        if (width < 0 || height < 0 || !(scale > 0) || scale > 8 || !m_session->Ok())
            return nullptr;
        auto surface = std::make_unique<Win32Surface>(m_session, static_cast<int>(std::lround(width * scale)),
                                                      static_cast<int>(std::lround(height * scale)), scale);
        if (!surface->Usable())
            return nullptr;
        return surface;
    }

    SkinImagePtr DecodeFile(const std::wstring& path) override
    {
        std::FILE* file = _wfopen(win32text::NativePath(path).c_str(), L"rb");
        if (!file)
            return nullptr;
        std::vector<uint8_t> bytes;
        uint8_t chunk[65536];
        size_t n = 0;
        while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0)
            bytes.insert(bytes.end(), chunk, chunk + n);
        std::fclose(file);
        return DecodeBytes(bytes.data(), bytes.size());
    }

    SkinImagePtr DecodeBytes(const uint8_t* data, size_t size) override
    {
        // Skins are PNG files; other formats GDI+ could read are refused as on
        // every other platform.
        if (!m_session->Ok() || !PngSignature(data, size) || size > UINT_MAX)
            return std::make_shared<Win32Image>();
        IStream* stream = SHCreateMemStream(data, static_cast<UINT>(size));
        if (!stream)
            return std::make_shared<Win32Image>();
        int width = 0;
        int height = 0;
        std::vector<uint32_t> pixels;
        bool decoded = false;
        {
            Gdiplus::Bitmap bitmap(stream, FALSE);
            decoded =
                bitmap.GetLastStatus() == Gdiplus::Ok && ReadPremultiplied(bitmap, width, height, pixels);
        }
        stream->Release();
        if (!decoded)
            return std::make_shared<Win32Image>();
        return std::make_shared<Win32Image>(width, height, std::move(pixels));
    }

    bool FontFamilyExists(const std::wstring& family) override
    {
        if (family.empty())
            return false;
        // The fallback family always counts: text in it is drawn, with the
        // generic sans-serif face when it is not installed itself.
        return Faces().Makes(family) || family == kFallbackFamily;
    }

private:
    SessionPtr m_session;
};

}  // namespace

std::unique_ptr<DrawingBackend> CreateWin32DrawingBackend()
{
    return std::make_unique<Win32DrawingBackend>(std::make_shared<DrawingSession>());
}
