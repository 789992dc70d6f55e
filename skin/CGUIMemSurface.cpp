/*
 * Wraps a pixel surface from the platform drawing backend. Every accessor returns null or 0 while
 * no surface exists, so callers need not test for one first.
 */
#include "skin/CGUIMemSurface.h"

void CGUIMemSurface::Create(int32_t x, int32_t y, int32_t cx, int32_t cy)
{
    m_rect = SkinRect {x, y, x + cx, y + cy};
    // Once pixels exist, later calls only move the rectangle, and the surface keeps its first size
    // until Destroy.
    if (m_pixels)
        return;
    m_pixels = PlatformDrawingBackend().CreateSurface(cx, cy);
    // If the backend returns no surface, m_created stays false.
    m_created = m_pixels != nullptr;
}

void CGUIMemSurface::Destroy()
{
    m_pixels.reset();
    m_created = false;
}

uint8_t* CGUIMemSurface::Data()
{
    return m_pixels ? m_pixels->Data() : nullptr;
}

int CGUIMemSurface::Width() const
{
    return m_pixels ? m_pixels->Width() : 0;
}

int CGUIMemSurface::Height() const
{
    return m_pixels ? m_pixels->Height() : 0;
}

int CGUIMemSurface::Stride() const
{
    return m_pixels ? m_pixels->Stride() : 0;
}

void CGUIMemSurface::MarkDirty()
{
    if (m_pixels)
        m_pixels->MarkDirty();
}

void CGUIMemSurface::Clear()
{
    if (m_pixels)
        m_pixels->Clear();
}
