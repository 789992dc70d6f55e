#include "skin/SkinSurface.h"

#include <atomic>

namespace {

// Buffer names are unique across surfaces, so a cache that kept the pixels of
// one buffer never takes another (even one at the same address) for it.
uint64_t NextBufferId()
{
    static std::atomic<uint64_t> counter{0};
    return ++counter;
}

}  // namespace

void SkinSurface::Create(int32_t x, int32_t y, int32_t cx, int32_t cy, double scale)
{
    m_rect = SkinRect{x, y, x + cx, y + cy};
    if (m_pixels)
        return;
    m_pixels = scale == 1.0 ? m_drawing.CreateSurface(cx, cy) : m_drawing.CreateScaledSurface(cx, cy, scale);
    // A backend that cannot draw scaled still shows the window, at 1x.
    if (!m_pixels && scale != 1.0)
        m_pixels = m_drawing.CreateSurface(cx, cy);
    m_created = m_pixels != nullptr;
    m_bufferId = NextBufferId();
    ++m_revision;
}

void SkinSurface::Destroy()
{
    m_pixels.reset();
    m_created = false;
    m_bufferId = NextBufferId();
    ++m_revision;
}

uint8_t* SkinSurface::Data()
{
    return m_pixels ? m_pixels->Data() : nullptr;
}

int SkinSurface::Width() const
{
    return m_pixels ? m_pixels->Width() : 0;
}

int SkinSurface::Height() const
{
    return m_pixels ? m_pixels->Height() : 0;
}

int SkinSurface::Stride() const
{
    return m_pixels ? m_pixels->Stride() : 0;
}

double SkinSurface::Scale() const
{
    return m_pixels ? m_pixels->Scale() : 1.0;
}

void SkinSurface::MarkDirty()
{
    ++m_revision;
    if (m_pixels)
        m_pixels->MarkDirty();
}

void SkinSurface::Clear()
{
    ++m_revision;
    if (m_pixels)
        m_pixels->Clear();
}
