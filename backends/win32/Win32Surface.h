#pragma once
// A drawing surface on GDI+: a bitmap over premultiplied pixels the surface
// owns. Images and gradients are computed on the pixels themselves; text is
// laid out by GDI+.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backends/win32/Win32DrawingSession.h"
#include "platform/DrawingBackend.h"
#include "platform/SkinRect.h"

namespace win32draw {

class Win32Surface final : public DrawingSurface {
public:
    // width x height pixels; every draw takes units of scale pixels each.
    Win32Surface(SessionPtr session, int width, int height, double scale = 1.0);
    ~Win32Surface() override;
    Win32Surface(const Win32Surface&) = delete;
    Win32Surface& operator=(const Win32Surface&) = delete;

    bool Usable() const;

    double Scale() const override { return scale_; }
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    int Stride() const override { return width_ * 4; }
    uint8_t* Data() override;
    // The bitmap works on the buffer itself; nothing is cached to drop.
    void MarkDirty() override {}
    void Clear() override;

    void DrawImage(const SkinImage& image, const SkinRectF& sourceUnits, const SkinRectF& destUnits,
                   float alphaFraction) override;
    void ReplaceWithImage(const SkinImage& image, const SkinRectF& sourceUnits, const SkinRectF& destUnits,
                          float alphaFraction) override;
    void FillHorizontalGradient(const SkinRectF& rectUnits, uint32_t leftArgb, uint32_t rightArgb) override;
    void DrawTextBlock(const std::wstring& text, const SkinRectF& layoutUnits,
                       const SkinTextStyle& styleUnits) override;
    bool WritePng(const std::wstring& path) override;

private:
    // The pixels whose centres lie inside a rectangle of pixels (either way
    // round), within the surface: the ones an image draw or a fill writes.
    SkinRect CentredPixels(const SkinRectF& r) const;
    // Draws the source rectangle of the image into the destination, composed
    // over the pixels there or, with replace, written in their place.
    void Draw(const SkinImage& image, const SkinRectF& sourceUnits, const SkinRectF& destUnits,
              float alphaFraction, bool replace);

    SessionPtr session_;
    double scale_;
    int width_;
    int height_;
    std::vector<uint32_t> pixels_;
    std::unique_ptr<Gdiplus::Bitmap> bitmap_;
    std::unique_ptr<Gdiplus::Graphics> graphics_;
};

}  // namespace win32draw
