#pragma once
#include <cstdint>
#include <string>

#include "platform/DrawingBackend.h"
#include "platform/SkinRect.h"

// The arithmetic under every skin draw, kept apart from the pixel work.

// 0x00BBGGRR colour (top byte ignored) with the given alpha as 0xAARRGGBB.
constexpr uint32_t SkinColourToArgb(uint32_t colour, uint8_t alpha)
{
    const uint32_t r = colour & 0xFF;
    const uint32_t g = (colour >> 8) & 0xFF;
    const uint32_t b = (colour >> 16) & 0xFF;
    return (uint32_t(alpha) << 24) | (r << 16) | (g << 8) | b;
}

// Opacity factor of an alpha draw: min(alpha, 255) as a percentage of 255,
// divided by 100. 255 and above give exactly 1, 0 gives 0.
inline float SkinAlphaFraction(uint32_t alpha)
{
    const uint32_t a = alpha > 255 ? 255 : alpha;
    return static_cast<float>((a * 100.0 / 255.0) / 100.0);
}

// Text is never drawn fully opaque: 255 and above become 254; below 0 is 0.
constexpr uint8_t SkinTextAlpha(int64_t alpha)
{
    return alpha >= 255 ? 254 : alpha < 0 ? 0 : static_cast<uint8_t>(alpha);
}

// 0 near, 1 centre, 2 far; any other value near.
constexpr SkinTextAlign SkinAlignment(int32_t alignment)
{
    return alignment == 1 ? SkinTextAlign::Center : alignment == 2 ? SkinTextAlign::Far : SkinTextAlign::Near;
}

// Source rectangle of frame `index` in a strip of `frames` equal frames side
// by side: x = index * floor(W / frames), width = W / frames as a real number.
inline SkinRectF SkinFrameSource(int width, int height, int frames, int index)
{
    SkinRectF source;
    if (frames <= 0)
        return source;
    source.x = static_cast<double>(index) * static_cast<double>(width / frames);
    source.y = 0;
    source.width = static_cast<double>(width) / frames;
    source.height = height;
    return source;
}

// The family text is drawn in: the named one when it exists, else "Arial";
// empty when neither exists (the text is then not drawn).
std::wstring SkinResolveFontFamily(DrawingBackend& backend, const std::wstring& family);

// Draws frame `state` of a strip of `frames` frames scaled into rect (absolute
// sizes), composed with the image's own alpha. Nothing when the image is
// missing or has width 0.
void SkinDrawFrame(DrawingSurface& target, const SkinImage* image, int frames, int state,
                   const SkinRect& rect);
