#pragma once
#include <cstdint>
#include <memory>

#include "platform/DrawingBackend.h"
#include "platform/SkinRect.h"

// The window's off-screen surface: every draw of a frame goes here, and the
// window host presents its pixels as a per-pixel-alpha window. Pixels are
// premultiplied ARGB32 in native byte order (0xAARRGGBB per uint32_t), rows
// Stride() bytes apart.
class SkinSurface {
public:
    // Pixel buffers come from drawing, which outlives the surface.
    explicit SkinSurface(DrawingBackend& drawing) : drawing_(drawing) {}
    SkinSurface(const SkinSurface&) = delete;
    SkinSurface& operator=(const SkinSurface&) = delete;
    ~SkinSurface() = default;

    // Sets the surface rectangle to (x, y, x + cx, y + cy). Makes the pixel
    // buffer (cx by cy, cleared) only when the surface has none; a surface that
    // already has one keeps it, so the owner destroys before re-creating.
    // The buffer holds scale pixels per unit each way (the window's monitor
    // scale); every draw is given in units.
    void Create(int32_t x, int32_t y, int32_t cx, int32_t cy, double scale = 1.0);
    // Frees the pixel buffer and clears the created flag.
    void Destroy();

    bool IsCreated() const { return created_; }
    const SkinRect& Rect() const { return rect_; }

    // Pixel access for presenting; null / 0 while the surface has no buffer.
    uint8_t* Data();
    uint32_t* Pixels() { return reinterpret_cast<uint32_t*>(Data()); }
    int Width() const;     // pixels
    int Height() const;    // pixels
    int Stride() const;    // bytes per row
    double Scale() const;  // pixels per unit
    // Call after writing pixels through Data() / Pixels().
    void MarkDirty();

    // Every pixel to 0 (black, fully transparent).
    void Clear();

    DrawingBackend& Drawing() const { return drawing_; }

    // The drawing target, or null while the surface has no buffer. Every call
    // counts as drawing (see Revision).
    DrawingSurface* Target()
    {
        ++revision_;
        return created_ ? pixels_.get() : nullptr;
    }

    // Changes whenever the pixels may have changed: a new or freed buffer, a
    // clear, a MarkDirty, and every Target() handed out for drawing.
    uint64_t Revision() const { return revision_; }
    // Names the pixel buffer: changes only when a buffer is made or freed.
    uint64_t BufferId() const { return bufferId_; }

private:
    DrawingBackend& drawing_;
    bool created_ = false;
    std::unique_ptr<DrawingSurface> pixels_;
    SkinRect rect_;
    uint64_t revision_ = 0;
    uint64_t bufferId_ = 0;
};
