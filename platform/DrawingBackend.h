#pragma once
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// Drawing seam. The skin framework states its rules (frame slicing, colours,
// alpha, alignment, font fallback) in portable code and asks this interface
// for the pixel work only. One implementation per platform: Cairo + Pango on
// Linux (backends/cairo), the Windows one in backends/win32.

// A decoded image. Its pixels are held by the backend in whatever form it
// draws fastest (premultiplied ARGB32 for Cairo). An image whose bytes could
// not be decoded exists but reports width and height 0.
//
// Sizes and source rectangles are in units of the windows: an image drawn for
// a high-density screen (a skin's twice-size twin) has PixelScale 2 and twice
// as many pixels each way as units, so the code that slices frames and sizes
// windows from it sees the same numbers as with the 1x image.
class SkinImage {
public:
    virtual ~SkinImage() = default;
    virtual int PixelWidth() const = 0;
    virtual int PixelHeight() const = 0;
    int Width() const { return static_cast<int>(std::lround(PixelWidth() / pixelScale_)); }
    int Height() const { return static_cast<int>(std::lround(PixelHeight() / pixelScale_)); }
    // Pixels per unit: 1, or 2 for a twice-size twin. Set once, right after
    // decoding, before the image is shared.
    double PixelScale() const { return pixelScale_; }
    void SetPixelScale(double scale) { pixelScale_ = scale > 0 ? scale : 1.0; }

private:
    double pixelScale_ = 1.0;
};
using SkinImagePtr = std::shared_ptr<SkinImage>;

// Rectangle with real coordinates: x, y, width, height.
struct SkinRectF {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

enum class SkinTextAlign { Near, Center, Far };

// Everything a text draw needs besides the text and its layout rectangle.
// The family must already be one the backend has (see FontFamilyExists).
struct SkinTextStyle {
    std::wstring family;
    double emPixels = 12;  // em size in pixels
    bool bold = false;
    bool italic = false;
    uint32_t argb = 0xFF000000u;  // straight (not premultiplied) 0xAARRGGBB
    SkinTextAlign align = SkinTextAlign::Near;
    double angleDegrees = 0;  // clockwise on screen, about the surface origin
};

// A 32-bit off-screen surface with per-pixel alpha. Pixels are premultiplied
// ARGB32 in native byte order (one uint32_t per pixel, 0xAARRGGBB), rows
// Stride() bytes apart, the layout that layered windows and Cairo's
// CAIRO_FORMAT_ARGB32 both use.
//
// A surface made for a scaled screen holds Scale() pixels per unit each way:
// Width, Height, Stride and Data are its pixels, while every draw below takes
// units, so text and edges are drawn at the full resolution of the pixels.
class DrawingSurface {
public:
    virtual ~DrawingSurface() = default;
    // Pixels per unit each way; 1 unless made by CreateScaledSurface.
    virtual double Scale() const { return 1.0; }
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual int Stride() const = 0;
    // Finishes pending drawing and returns the first row. After writing pixels
    // through this pointer, call MarkDirty before drawing again.
    virtual uint8_t* Data() = 0;
    virtual void MarkDirty() = 0;
    // Every pixel to 0: black and fully transparent.
    virtual void Clear() = 0;
    // Draws the source rectangle of the image (image pixels, fractional) scaled
    // into the destination rectangle, composed over the surface. Every source
    // pixel's alpha is multiplied by alphaFraction (0 to 1); colours stay as
    // they are. Source pixels outside the image are transparent.
    virtual void DrawImage(const SkinImage& image, const SkinRectF& source, const SkinRectF& dest,
                           float alphaFraction) = 0;
    // Draws as DrawImage does onto a cleared surface: afterwards the surface
    // holds the image in the destination rectangle and transparent black
    // everywhere else. A window's background starts each frame this way; a
    // backend may then write the pixels without composing them.
    virtual void ReplaceWithImage(const SkinImage& image, const SkinRectF& source, const SkinRectF& dest,
                                  float alphaFraction)
    {
        Clear();
        DrawImage(image, source, dest, alphaFraction);
    }
    // Fills the rectangle with a colour that runs from leftArgb at its left
    // edge to rightArgb at its right edge and is constant down each column.
    // Colours are straight 0xAARRGGBB.
    virtual void FillHorizontalGradient(const SkinRectF& rect, uint32_t leftArgb, uint32_t rightArgb) = 0;
    // Draws text inside the layout rectangle: line breaks start new lines, long
    // lines wrap at word boundaries within the width, the block is centred
    // vertically, aligned horizontally by style.align, and clipped to the
    // rectangle. A width or height of 0 leaves that direction unbounded.
    // The whole drawing is turned by style.angleDegrees about the surface's
    // origin (0, 0); the rectangle is given in the turned coordinates.
    virtual void DrawTextBlock(const std::wstring& text, const SkinRectF& layout,
                               const SkinTextStyle& style) = 0;
    // Writes the pixels as a PNG file with alpha (frame dumps, test images).
    virtual bool WritePng(const std::wstring& path) = 0;
};

class DrawingBackend {
public:
    virtual ~DrawingBackend() = default;
    // A cleared surface, or null when it cannot be made.
    virtual std::unique_ptr<DrawingSurface> CreateSurface(int width, int height) = 0;
    // A cleared surface of width x height units at scale pixels per unit (its
    // pixel size rounded to the nearest pixel), or null. At scale 1 it is
    // CreateSurface's surface; a backend that cannot scale gives null above 1.
    virtual std::unique_ptr<DrawingSurface> CreateScaledSurface(int width, int height, double scale)
    {
        return scale == 1.0 ? CreateSurface(width, height) : nullptr;
    }
    // Decodes an image file whatever its extension. Null when the file cannot
    // be read; an image of width 0 when its bytes are not a decodable image.
    virtual SkinImagePtr DecodeFile(const std::wstring& path) = 0;
    // Decodes image bytes held in memory (copied as needed); never null, an
    // image of width 0 when the bytes are not decodable.
    virtual SkinImagePtr DecodeBytes(const uint8_t* data, size_t size) = 0;
    // True when text can be drawn in this family: the family is installed, or
    // the font configuration maps the name onto an installed face that stands
    // in for it (as "Arial" maps onto a metric-compatible face).
    virtual bool FontFamilyExists(const std::wstring& family) = 0;

    // Pixels per unit of the screen the windows are shown on (the window
    // host sets it). Above 1, skin files and embedded images are taken from
    // their twice-size twins where those exist and decode.
    void SetSkinScale(double scale) { skinScale_.store(scale > 0 ? scale : 1.0); }
    double SkinScale() const { return skinScale_.load(); }

private:
    std::atomic<double> skinScale_{1.0};
};
