#pragma once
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
class SkinImage {
public:
    virtual ~SkinImage() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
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
class DrawingSurface {
public:
    virtual ~DrawingSurface() = default;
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
};
