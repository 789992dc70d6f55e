#include "backends/win32/Win32Surface.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "backends/win32/Win32Image.h"
#include "backends/win32/Win32PixelMath.h"
#include "backends/win32/Win32TextRender.h"

namespace win32draw {

namespace {

SkinRectF Scaled(const SkinRectF& r, double k)
{
    return k == 1.0 ? r : SkinRectF{r.x * k, r.y * k, r.width * k, r.height * k};
}

}  // namespace

Win32Surface::Win32Surface(SessionPtr session, int width, int height, double scale)
    : session_(std::move(session)),
      scale_(scale),
      width_(width),
      height_(height),
      pixels_(static_cast<size_t>(width) * static_cast<size_t>(height), 0)
{
    if (width > 0 && height > 0) {
        bitmap_ = std::make_unique<Gdiplus::Bitmap>(width, height, width * 4, PixelFormat32bppPARGB,
                                                    reinterpret_cast<BYTE*>(pixels_.data()));
        graphics_.reset(Gdiplus::Graphics::FromImage(bitmap_.get()));
        PrepareGraphics(*graphics_);
    }
}

Win32Surface::~Win32Surface()
{
    graphics_.reset();
    bitmap_.reset();
}

bool Win32Surface::Usable() const
{
    return (width_ == 0 || height_ == 0) || (bitmap_ && bitmap_->GetLastStatus() == Gdiplus::Ok &&
                                             graphics_ && graphics_->GetLastStatus() == Gdiplus::Ok);
}

uint8_t* Win32Surface::Data()
{
    if (graphics_)
        graphics_->Flush(Gdiplus::FlushIntentionSync);
    return reinterpret_cast<uint8_t*>(pixels_.data());
}

void Win32Surface::Clear()
{
    if (graphics_)
        graphics_->Flush(Gdiplus::FlushIntentionSync);
    std::fill(pixels_.begin(), pixels_.end(), 0u);
}

// Image draws are done on the pixels directly rather than through
// Graphics::DrawImage: GDI+ implementations disagree on where they sample
// a scaled image (pixel centres or corners), and a frame must come out the
// same everywhere. Each destination pixel whose centre lies in the
// destination rectangle takes the bilinear sample of the source at the
// point its centre maps to; samples beyond the source rectangle repeat its
// border pixels, so a stretched image fills its rectangle to the edges. A whole-
// pixel draw at the same size copies pixels exactly.
void Win32Surface::DrawImage(const SkinImage& image, const SkinRectF& sourceUnits, const SkinRectF& destUnits,
                             float alphaFraction)
{
    Draw(image, sourceUnits, destUnits, alphaFraction, false);
}

// An image at full alpha whose rectangle covers every pixel writes each
// one, so its pixels replace the surface's (a copy where image and
// surface share their scale) instead of being composed over a cleared
// surface: the same pixels, as composing over transparent black leaves
// them as they are.
void Win32Surface::ReplaceWithImage(const SkinImage& image, const SkinRectF& sourceUnits,
                                    const SkinRectF& destUnits, float alphaFraction)
{
    const SkinRect written = CentredPixels(Scaled(destUnits, scale_));
    const bool covers =
        written.left == 0 && written.top == 0 && written.right == width_ && written.bottom == height_;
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
void Win32Surface::FillHorizontalGradient(const SkinRectF& rectUnits, uint32_t leftArgb, uint32_t rightArgb)
{
    const SkinRectF rect = Scaled(rectUnits, scale_);
    if (width_ <= 0 || height_ <= 0 || rect.width == 0 || rect.height == 0)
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
        colours[static_cast<size_t>(x - x0)] =
            (static_cast<uint32_t>(a + 0.5f) << 24) | premultiplied(16) | premultiplied(8) | premultiplied(0);
    }
    for (int y = y0; y < y1; ++y) {
        uint32_t* out = &pixels_[static_cast<size_t>(y) * width_];
        for (int x = x0; x < x1; ++x)
            out[x] = Over(colours[static_cast<size_t>(x - x0)], out[x]);
    }
}

void Win32Surface::DrawTextBlock(const std::wstring& text, const SkinRectF& layoutUnits,
                                 const SkinTextStyle& styleUnits)
{
    if (!graphics_ || text.empty() || !(styleUnits.emPixels > 0))
        return;
    // On a scaled surface the text is laid out at the scaled size in
    // pixels, so glyphs are drawn at full resolution rather than stretched
    // (turning about the origin commutes with the uniform scale).
    const SkinRectF layout = Scaled(layoutUnits, scale_);
    SkinTextStyle style = styleUnits;
    style.emPixels *= scale_;
    // Fonts are made once per face, size and style: making one asks the
    // system's font list, which costs more than drawing a label.
    std::lock_guard<std::mutex> hold(session_->textLock);
    const std::wstring family = style.family.empty() ? style.family : DrawnFamily(style.family);
    const Gdiplus::Font* font = session_->FontFor(
        family, style.emPixels,
        (style.bold ? Gdiplus::FontStyleBold : 0) | (style.italic ? Gdiplus::FontStyleItalic : 0));
    if (!font)
        return;
    if (style.angleDegrees != 0 || !(layout.width > 0) || !(layout.height > 0)) {
        RenderText(*graphics_, *font, text, layout, style);
        return;
    }
    // A bounded, upright block is drawn once onto a transparent patch of
    // whole pixels and then composed from there: a window redraws the same
    // labels frame after frame, and laying text out is GDI+'s slowest work.
    const TextKey key{text,           layout.x,
                      layout.y,       layout.width,
                      layout.height,  family,
                      style.emPixels, (style.bold ? 1 : 0) | (style.italic ? 2 : 0) | (int(style.align) << 2),
                      style.argb};
    std::shared_ptr<const TextPatch> patch = session_->CachedText(key);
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
            PrepareGraphics(scratch);
            scratch.TranslateTransform(static_cast<Gdiplus::REAL>(-made->x),
                                       static_cast<Gdiplus::REAL>(-made->y));
            RenderText(scratch, *font, text, layout, style);
            scratch.Flush(Gdiplus::FlushIntentionSync);
        }
        session_->KeepText(key, made);
        patch = made;
    }
    Data();
    const int x0 = std::max(0, patch->x);
    const int x1 = std::min(width_, patch->x + patch->width);
    const int y0 = std::max(0, patch->y);
    const int y1 = std::min(height_, patch->y + patch->height);
    for (int y = y0; y < y1; ++y) {
        const uint32_t* in = patch->pixels.data() + static_cast<size_t>(y - patch->y) * patch->width;
        uint32_t* out = &pixels_[static_cast<size_t>(y) * width_];
        for (int x = x0; x < x1; ++x)
            if (const uint32_t p = in[x - patch->x])
                out[x] = Over(p, out[x]);
    }
}

bool Win32Surface::WritePng(const std::wstring& path)
{
    if (width_ <= 0 || height_ <= 0)
        return false;
    Data();
    return win32draw::WritePng(path, pixels_, width_, height_);
}

SkinRect Win32Surface::CentredPixels(const SkinRectF& r) const
{
    const auto first = [](double edge) { return static_cast<int32_t>(std::ceil(edge - 0.5)); };
    return SkinRect{std::max(0, first(std::min(r.x, r.x + r.width))),
                    std::max(0, first(std::min(r.y, r.y + r.height))),
                    std::min(width_, first(std::max(r.x, r.x + r.width))),
                    std::min(height_, first(std::max(r.y, r.y + r.height)))};
}

void Win32Surface::Draw(const SkinImage& image, const SkinRectF& sourceUnits, const SkinRectF& destUnits,
                        float alphaFraction, bool replace)
{
    const auto& pixels = static_cast<const Win32Image&>(image);
    // Both rectangles to pixels: the image's by its own pixel scale, the
    // surface's by the surface's.
    const SkinRectF source = Scaled(sourceUnits, image.PixelScale());
    const SkinRectF dest = Scaled(destUnits, scale_);
    if (width_ <= 0 || height_ <= 0 || pixels.PixelWidth() <= 0 || source.width <= 0 || source.height <= 0 ||
        dest.width == 0 || dest.height == 0 || !(alphaFraction > 0))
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
            uint32_t* out = &pixels_[static_cast<size_t>(y) * width_];
            if (copy) {
                std::memcpy(out + inside0, row + inside0 + dx, static_cast<size_t>(inside1 - inside0) * 4);
                for (int x = x0; x < inside0; ++x)
                    out[x] = row[std::clamp(x + dx, 0, w - 1)];
                for (int x = inside1; x < x1; ++x)
                    out[x] = row[std::clamp(x + dx, 0, w - 1)];
                continue;
            }
            for (int x = x0; x < x1; ++x)
                out[x] = Over(win32draw::Scale(row[std::clamp(x + dx, 0, w - 1)], factor), out[x]);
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
    auto taps = [](int from, int to, double origin, double length, double scale, double destStart, int size) {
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
        uint32_t* out = &pixels_[static_cast<size_t>(y) * width_];
        for (int x = x0; x < x1; ++x) {
            const Tap& c = columns[static_cast<size_t>(x - x0)];
            const uint32_t sample = Mix(Mix(upper[c.first], upper[c.second], c.weight),
                                        Mix(lower[c.first], lower[c.second], c.weight), r.weight);
            out[x] = replace ? sample : Over(win32draw::Scale(sample, factor), out[x]);
        }
    }
}

}  // namespace win32draw
