/*
 * Draws a window's images, gradients and text onto a SkinSurface through the drawing backend. Each
 * public draw needs Startup to have run and the surface to have a target. Image draws go through
 * DrawDecoded, which puts the alpha into the colour matrix and hands it to the surface. File
 * images come from the shared skin image cache at the surface's own scale, and resource images
 * from LoadPngResourceImage at that scale.
 */
#include "skin/SkinPainter.h"

#include "skin/SkinDrawRules.h"
#include "skin/SkinImageCache.h"
#include "skin/SkinSurface.h"
#include "skin/SkinUtil.h"

SkinPainter::SkinPainter(DrawingBackend& drawing, FileSystem& files) : drawing_(drawing), files_(files)
{
    // Identity matrix; only entry [3][3], the alpha scale, changes afterwards.
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 5; ++col)
            matrix_[row][col] = row == col ? 1.0f : 0.0f;
}

void SkinPainter::Startup()
{
    if (started_)
        return;
    started_ = true;
}

void SkinPainter::Shutdown()
{
    started_ = false;
}

void SkinPainter::DrawDecoded(const SkinImage* image, SkinSurface& target, int32_t x, int32_t y,
                              int32_t width, int32_t height, uint32_t alpha, SkinImageDraw how)
{
    // A missing image or one of zero width counts as nothing to draw, so a Replace draw clears the
    // surface even before Startup or without a target.
    if (!image || image->Width() == 0) {
        if (how == SkinImageDraw::Replace)
            target.Clear();
        return;
    }
    // Set before the target check, so ColourMatrix shows the last alpha asked for even when
    // nothing gets drawn.
    matrix_[3][3] = SkinAlphaFraction(alpha);
    DrawingSurface* surface = target.Target();
    if (!surface)
        return;
    // The whole image in its own size is the source, stretched onto the destination rectangle of
    // width by height.
    const SkinRectF source{0, 0, static_cast<double>(image->Width()), static_cast<double>(image->Height())};
    const SkinRectF dest{static_cast<double>(x), static_cast<double>(y), static_cast<double>(width),
                         static_cast<double>(height)};
    if (how == SkinImageDraw::Replace)
        surface->ReplaceWithImage(*image, source, dest, matrix_[3][3]);
    else
        surface->DrawImage(*image, source, dest, matrix_[3][3]);
}

void SkinPainter::DrawImageFile(const std::wstring& path, SkinSurface& target, int32_t x, int32_t y,
                                int32_t width, int32_t height, uint32_t alpha, SkinImageDraw how)
{
    SkinImagePtr image;
    // The twin that suits the surface's own scale.
    if (started_ && target.Target())
        image = DecodeSkinFileCached(drawing_, files_, path, target.Scale());
    DrawDecoded(image.get(), target, x, y, width, height, alpha, how);
}

void SkinPainter::DrawImageResource(uint32_t resourceId, const std::wstring& type, SkinSurface& target,
                                    int32_t x, int32_t y, int32_t width, int32_t height, uint32_t alpha,
                                    SkinImageDraw how)
{
    SkinImagePtr image;
    if (started_ && target.Target())
        LoadPngResourceImage(drawing_, static_cast<uint16_t>(resourceId), type, image, target.Scale());
    DrawDecoded(image.get(), target, x, y, width, height, alpha, how);
}

void SkinPainter::FillGradientRect(SkinSurface& target, uint32_t leftColour, uint32_t rightColour,
                                   int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    DrawingSurface* surface = target.Target();
    if (!started_ || !surface)
        return;
    // Width and height are taken as right minus left and bottom minus top in double, so the
    // subtraction cannot overflow int32_t.
    const SkinRectF rect{static_cast<double>(left), static_cast<double>(top),
                         static_cast<double>(right) - left, static_cast<double>(bottom) - top};
    surface->FillHorizontalGradient(rect, SkinColourToArgb(leftColour, 0xFE),
                                    SkinColourToArgb(rightColour, 0xFE));
}

void SkinPainter::DrawSkinText(SkinSurface& target, const std::wstring& text, bool bold, int32_t size,
                               uint32_t colour, int32_t alpha, int32_t angle, int32_t alignment,
                               const std::wstring& fontFamily, int32_t left, int32_t top, int32_t right,
                               int32_t bottom)
{
    DrawingSurface* surface = target.Target();
    if (!started_ || !surface)
        return;
    SkinTextStyle style;
    style.family = SkinResolveFontFamily(drawing_, fontFamily);
    // An empty resolved family draws no text at all.
    if (style.family.empty())
        return;
    style.emPixels = size;
    style.bold = bold;
    style.argb = SkinColourToArgb(colour, SkinTextAlpha(alpha));
    style.align = SkinAlignment(alignment);
    style.angleDegrees = angle;
    const SkinRectF layout{static_cast<double>(left), static_cast<double>(top),
                           static_cast<double>(right) - left, static_cast<double>(bottom) - top};
    // The text ends at its first terminating zero, if it holds one.
    const size_t end = text.find(L'\0');
    // For example, L"Vol\0ume" draws only "Vol".
    surface->DrawTextBlock(end == std::wstring::npos ? text : text.substr(0, end), layout, style);
}
