#include "backends/win32/Win32TextRender.h"

namespace win32draw {

void PrepareGraphics(Gdiplus::Graphics& graphics)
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

void RenderText(Gdiplus::Graphics& graphics, const Gdiplus::Font& font, const std::wstring& text,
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
    const Gdiplus::RectF box(static_cast<Gdiplus::REAL>(layout.x), static_cast<Gdiplus::REAL>(y), boxWidth,
                             measured.Height + static_cast<Gdiplus::REAL>(style.emPixels));
    Gdiplus::SolidBrush brush(Gdiplus::Color(static_cast<Gdiplus::ARGB>(style.argb)));
    graphics.DrawString(text.c_str(), static_cast<INT>(text.size()), &font, box, &format, &brush);
    graphics.Restore(saved);
}

}  // namespace win32draw
