#include "skin/SkinFrameCache.h"

#include <algorithm>
#include <cmath>
#include <tuple>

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

bool IsEmpty(const SkinRect& r)
{
    return r.left >= r.right || r.top >= r.bottom;
}

// The surface's pixels that drawing in the rectangle of units can touch:
// every pixel it overlaps, and one more all round for the smoothing of
// scaled edges.
SkinRect ToPixels(const SkinRect& units, const SkinSurface& target)
{
    const double scale = target.Scale();
    const auto low = [scale](int32_t v) { return static_cast<int32_t>(std::floor(v * scale)) - 1; };
    const auto high = [scale](int32_t v) { return static_cast<int32_t>(std::ceil(v * scale)) + 1; };
    const SkinRect pixels{std::max(low(units.left), 0), std::max(low(units.top), 0),
                          std::min(high(units.right), target.Width()),
                          std::min(high(units.bottom), target.Height())};
    return IsEmpty(pixels) ? SkinRect{} : pixels;
}

// Adds the pixels a step of this look draws on; false when it may draw
// anywhere.
bool AddPixelsOf(const SkinLook& look, const SkinSurface& target, std::vector<SkinRect>& pixels)
{
    const std::vector<SkinRect>* area = look.Area();
    if (!area)
        return false;
    for (const SkinRect& units : *area) {
        const SkinRect touched = ToPixels(units, target);
        if (!IsEmpty(touched))
            pixels.push_back(touched);
    }
    return true;
}

// Adds the pixels the steps of looks [from, to) draw on; false when one of
// them may draw anywhere.
bool AddDrawnPixels(const std::vector<SkinLook>& looks, size_t from, size_t to, const SkinSurface& target,
                    std::vector<SkinRect>& pixels)
{
    for (size_t i = from; i < to; ++i)
        if (!AddPixelsOf(looks[i], target, pixels))
            return false;
    return true;
}

bool Overlap(const SkinRect& a, const SkinRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Whether any of the rectangles meets any of the others.
bool Meet(const std::vector<SkinRect>& some, const std::vector<SkinRect>& others)
{
    for (const SkinRect& a : some)
        for (const SkinRect& b : others)
            if (Overlap(a, b))
                return true;
    return false;
}

// Leaves one of each rectangle named more than once.
void DropRepeats(std::vector<SkinRect>& rects)
{
    const auto key = [](const SkinRect& r) { return std::tie(r.top, r.left, r.bottom, r.right); };
    std::sort(rects.begin(), rects.end(),
              [&](const SkinRect& a, const SkinRect& b) { return key(a) < key(b); });
    rects.erase(std::unique(rects.begin(), rects.end(),
                            [&](const SkinRect& a, const SkinRect& b) { return key(a) == key(b); }),
                rects.end());
}

}  // namespace

void SkinLook::AddArea(const SkinRect& rect)
{
    const SkinRect placed{rect.left, rect.top, rect.left + rect.AbsWidth(), rect.top + rect.AbsHeight()};
    if (!IsEmpty(placed))
        areas_.push_back(placed);
}

std::optional<std::vector<SkinRect>> SkinFrameCache::ChangedPixels(const SkinSurface& target, uint64_t buffer,
                                                                   uint64_t revision) const
{
    if (!changed_ || buffer != changeBuffer_ || revision != changeFrom_ ||
        target.BufferId() != changeBuffer_ || target.Revision() != changeTo_)
        return std::nullopt;
    return changed_;
}

void SkinFrameCache::Invalidate()
{
    target_ = nullptr;
    last_.clear();
    kept_.clear();
    pixels_.clear();
    pixels_.shrink_to_fit();
    buffer_ = 0;
}

void SkinFrameCache::TakeSnapshot(SkinSurface& target, const std::vector<Step>& steps, size_t count)
{
    const uint8_t* data = target.Data();
    if (!data)
        return;
    pixels_.assign(data, data + PixelBytes(target));
    buffer_ = target.BufferId();
    kept_.clear();
    for (size_t i = 0; i < count; ++i)
        kept_.push_back(steps[i].look);
}

bool SkinFrameCache::FindDamage(const std::vector<Step>& steps, const SkinSurface& target,
                                std::vector<SkinRect>& damage, std::vector<bool>& redraw) const
{
    const size_t from = kept_.size();
    redraw.assign(steps.size(), false);
    // The steps whose look changed, where they drew and where they draw now.
    for (size_t i = from; i < steps.size(); ++i) {
        if (steps[i].look == last_[i])
            continue;
        redraw[i] = true;
        if (!AddPixelsOf(last_[i], target, damage) || !AddPixelsOf(steps[i].look, target, damage))
            return false;
    }
    // Every other step that draws on those pixels is drawn again, in full,
    // so its pixels join them; until no further step meets them.
    std::vector<SkinRect> pixels;
    for (bool grew = !damage.empty(); grew;) {
        grew = false;
        for (size_t i = from; i < steps.size(); ++i) {
            if (redraw[i])
                continue;
            pixels.clear();
            if (!AddPixelsOf(steps[i].look, target, pixels))
                return false;
            if (Meet(pixels, damage)) {
                redraw[i] = true;
                damage.insert(damage.end(), pixels.begin(), pixels.end());
                grew = true;
            }
        }
    }
    return true;
}

bool SkinFrameCache::RestoreSnapshot(SkinSurface& target, const std::vector<Step>& steps,
                                     const std::optional<std::vector<SkinRect>>& only)
{
    if (kept_.empty() || buffer_ != target.BufferId() || pixels_.size() != PixelBytes(target) ||
        SamePrefix(steps, kept_) < kept_.size())
        return false;
    uint8_t* data = target.Data();
    if (!data)
        return false;
    if (!only) {
        std::copy(pixels_.begin(), pixels_.end(), data);
    } else {
        const size_t stride = static_cast<size_t>(target.Stride());
        for (const SkinRect& r : *only) {
            const size_t first = static_cast<size_t>(r.left) * 4;
            const size_t bytes = static_cast<size_t>(r.right - r.left) * 4;
            for (int32_t row = r.top; row < r.bottom; ++row) {
                const size_t at = static_cast<size_t>(row) * stride + first;
                std::copy_n(pixels_.begin() + static_cast<std::ptrdiff_t>(at), bytes, data + at);
            }
        }
    }
    target.MarkDirty();
    return true;
}

void SkinFrameCache::Compose(SkinSurface& target, std::vector<Step>& steps)
{
    drawn_ = 0;
    changed_.reset();
    changeBuffer_ = target.BufferId();
    changeFrom_ = target.Revision();
    if (!target.IsCreated()) {
        Invalidate();
        changeTo_ = target.Revision();
        return;
    }
    // The steps that look as they did in the last frame.
    const size_t stable = SamePrefix(steps, last_);
    const bool untouched =
        target_ == &target && lastBuffer_ == target.BufferId() && revision_ == target.Revision();
    if (untouched && stable == steps.size() && last_.size() == steps.size()) {
        changed_.emplace();
        changeTo_ = target.Revision();
        return;
    }

    // The surface holds the last frame: the kept pixels where the last
    // frame's steps after them did not draw, when that frame started from the
    // same kept steps and nothing else drew since.
    const bool holdsLast = untouched && !kept_.empty() && last_.size() >= kept_.size() &&
                           std::equal(kept_.begin(), kept_.end(), last_.begin());
    // When the steps are those of the last frame: put back and draw again
    // only the pixels of the steps that changed and of the steps that draw
    // on them.
    std::vector<SkinRect> damage;
    std::vector<bool> redraw;
    if (holdsLast && steps.size() == last_.size() && FindDamage(steps, target, damage, redraw) &&
        RestoreSnapshot(target, steps, damage)) {
        for (size_t i = kept_.size(); i < steps.size(); ++i) {
            if (!redraw[i])
                continue;
            if (steps[i].draw)
                steps[i].draw(target);
            ++drawn_;
        }
        DropRepeats(damage);
        changed_ = std::move(damage);
        Remember(target, steps);
        return;
    }
    // Otherwise putting back only where the last frame's steps after the
    // kept ones drew is enough.
    std::optional<std::vector<SkinRect>> undo;
    if (holdsLast) {
        undo.emplace();
        if (!AddDrawnPixels(last_, kept_.size(), last_.size(), target, *undo))
            undo.reset();
    }
    const size_t start = RestoreSnapshot(target, steps, undo) ? kept_.size() : 0;
    // A run of first steps that held over two frames is likely to hold over
    // the next ones too: keep the pixels after it.
    const size_t keepAt = stable > start && stable < steps.size() ? stable : steps.size();
    for (size_t i = start; i < steps.size(); ++i) {
        if (i == keepAt)
            TakeSnapshot(target, steps, i);
        if (steps[i].draw)
            steps[i].draw(target);
        ++drawn_;
    }

    // Changed: what was put back and what was drawn on it. Groups that drew
    // where they drew last time name the same rectangles twice; the host
    // gets each once.
    if (start > 0 && undo) {
        changed_ = std::move(undo);
        bool known = true;
        for (size_t i = start; i < steps.size() && known; ++i)
            known = AddPixelsOf(steps[i].look, target, *changed_);
        if (known)
            DropRepeats(*changed_);
        else
            changed_.reset();
    }
    Remember(target, steps);
}

void SkinFrameCache::Remember(const SkinSurface& target, std::vector<Step>& steps)
{
    last_.clear();
    for (Step& step : steps)
        last_.push_back(std::move(step.look));
    target_ = &target;
    lastBuffer_ = target.BufferId();
    revision_ = target.Revision();
    changeTo_ = target.Revision();
}
