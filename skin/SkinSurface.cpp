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
    rect_ = SkinRect{x, y, x + cx, y + cy};
    if (pixels_)
        return;
    pixels_ = scale == 1.0 ? drawing_.CreateSurface(cx, cy) : drawing_.CreateScaledSurface(cx, cy, scale);
    // A backend that cannot draw scaled still shows the window, at 1x.
    if (!pixels_ && scale != 1.0)
        pixels_ = drawing_.CreateSurface(cx, cy);
    created_ = pixels_ != nullptr;
    bufferId_ = NextBufferId();
    ++revision_;
}

void SkinSurface::Destroy()
{
    pixels_.reset();
    created_ = false;
    bufferId_ = NextBufferId();
    ++revision_;
}

uint8_t* SkinSurface::Data()
{
    return pixels_ ? pixels_->Data() : nullptr;
}

int SkinSurface::Width() const
{
    return pixels_ ? pixels_->Width() : 0;
}

int SkinSurface::Height() const
{
    return pixels_ ? pixels_->Height() : 0;
}

int SkinSurface::Stride() const
{
    return pixels_ ? pixels_->Stride() : 0;
}

double SkinSurface::Scale() const
{
    return pixels_ ? pixels_->Scale() : 1.0;
}

void SkinSurface::MarkDirty()
{
    ++revision_;
    if (pixels_)
        pixels_->MarkDirty();
}

void SkinSurface::Clear()
{
    ++revision_;
    if (pixels_)
        pixels_->Clear();
}
