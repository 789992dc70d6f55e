#include "skin/SkinFrameCache.h"

#include <algorithm>

#include "skin/SkinSurface.h"

namespace {

// How many of the first steps look as the kept looks do.
size_t SamePrefix(const std::vector<SkinFrameCache::Step>& steps, const std::vector<SkinLook>& looks)
{
    const size_t n = std::min(steps.size(), looks.size());
    size_t i = 0;
    while (i < n && steps[i].look == looks[i])
        ++i;
    return i;
}

size_t PixelBytes(SkinSurface& target)
{
    return static_cast<size_t>(target.Stride()) * static_cast<size_t>(target.Height());
}

}  // namespace

void SkinFrameCache::Invalidate()
{
    m_target = nullptr;
    m_last.clear();
    m_kept.clear();
    m_pixels.clear();
    m_pixels.shrink_to_fit();
    m_buffer = 0;
}

void SkinFrameCache::TakeSnapshot(SkinSurface& target, const std::vector<Step>& steps, size_t count)
{
    const uint8_t* data = target.Data();
    if (!data)
        return;
    m_pixels.assign(data, data + PixelBytes(target));
    m_buffer = target.BufferId();
    m_kept.clear();
    for (size_t i = 0; i < count; ++i)
        m_kept.push_back(steps[i].look);
}

bool SkinFrameCache::RestoreSnapshot(SkinSurface& target, const std::vector<Step>& steps)
{
    if (m_kept.empty() || m_buffer != target.BufferId() || m_pixels.size() != PixelBytes(target) ||
        SamePrefix(steps, m_kept) < m_kept.size())
        return false;
    uint8_t* data = target.Data();
    if (!data)
        return false;
    std::copy(m_pixels.begin(), m_pixels.end(), data);
    target.MarkDirty();
    return true;
}

void SkinFrameCache::Compose(SkinSurface& target, std::vector<Step>& steps)
{
    m_drawn = 0;
    if (!target.IsCreated()) {
        Invalidate();
        return;
    }
    // The steps that look as they did in the last frame.
    const size_t stable = SamePrefix(steps, m_last);
    const bool untouched =
        m_target == &target && m_lastBuffer == target.BufferId() && m_revision == target.Revision();
    if (untouched && stable == steps.size() && m_last.size() == steps.size())
        return;

    const size_t start = RestoreSnapshot(target, steps) ? m_kept.size() : 0;
    // A run of first steps that held over two frames is likely to hold over
    // the next ones too: keep the pixels after it.
    const size_t keepAt = stable > start && stable < steps.size() ? stable : steps.size();
    for (size_t i = start; i < steps.size(); ++i) {
        if (i == keepAt)
            TakeSnapshot(target, steps, i);
        if (steps[i].draw)
            steps[i].draw(target);
        ++m_drawn;
    }

    m_last.clear();
    for (Step& step : steps)
        m_last.push_back(std::move(step.look));
    m_target = &target;
    m_lastBuffer = target.BufferId();
    m_revision = target.Revision();
}
