#pragma once
// Text laid out and drawn by GDI+, and the settings every GDI+ graphics of
// the drawing backend draws with.
#include <string>

#include "backends/win32/Win32DrawingSession.h"
#include "platform/DrawingBackend.h"

namespace win32draw {

// Pixel centres at half-pixel positions, bilinear filtering, anti-aliased
// text, plain source-over composition.
void PrepareGraphics(Gdiplus::Graphics& graphics);

// Lays text out and draws it with GDI+, turned about the origin of the
// graphics' coordinates: centred on the rectangle's height when it has one,
// aligned within its width (or the widest line) and clipped to it in the
// bounded directions.
void RenderText(Gdiplus::Graphics& graphics, const Gdiplus::Font& font, const std::wstring& text,
                const SkinRectF& layout, const SkinTextStyle& style);

}  // namespace win32draw
