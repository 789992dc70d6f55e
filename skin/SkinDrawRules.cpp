/*
 * Holds the two skin draw helpers that need the drawing backend: picking the font family text is
 * drawn in, and drawing one frame of an image strip into a rectangle.
 */
#include "skin/SkinDrawRules.h"

#include "platform/SkinRect.h"

std::wstring SkinResolveFontFamily(DrawingBackend& backend, const std::wstring& family)
{
    if (!family.empty() && backend.FontFamilyExists(family))
        return family;
    static const std::wstring kFallback = L"Arial";
    return backend.FontFamilyExists(kFallback) ? kFallback : std::wstring();
}

void SkinDrawFrame(DrawingSurface& target, const SkinImage* image, int frames, int state,
                   const SkinRect& rect)
{
    if (!image || image->Width() == 0)
        return;
    // For a 300-wide strip of 3 frames, state 2 reads from x 200 with width 100.
    const SkinRectF source = SkinFrameSource(image->Width(), image->Height(), frames, state);
    SkinRectF dest;
    dest.x = rect.left;
    dest.y = rect.top;
    dest.width = rect.AbsWidth();
    dest.height = rect.AbsHeight();
    target.DrawImage(*image, source, dest, 1.0f);
}
