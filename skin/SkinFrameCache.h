#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/DrawingBackend.h"
#include "platform/SkinRect.h"

class SkinSurface;

// Everything one draw step puts on the surface, written down as bytes: two
// steps with equal looks draw the same pixels. Images count by identity (a
// decoded image never changes; a changed file decodes to a new one), and the
// look holds on to them, so an image's address is never reused by another
// while a look names it.
class SkinLook {
public:
    template <typename T>
    void Add(const T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        const char* bytes = reinterpret_cast<const char*>(&value);
        bytes_.append(bytes, sizeof value);
    }
    void AddText(std::wstring_view text)
    {
        Add(text.size());
        bytes_.append(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
    }
    void AddImage(const SkinImagePtr& image)
    {
        Add(image.get());
        if (image)
            images_.push_back(image);
    }
    // A look that equals no other, not even itself: for a step whose drawing
    // cannot be described.
    void MarkUnknown() { unknown_ = true; }

    // Where the step draws, in units. A step that says where it draws calls
    // KnowArea and then adds the rectangle of everything it draws (the
    // rectangle from left, top, |width| and |height|, as images and text are
    // placed); a drawing it cannot place marks the area unknown. A look that
    // was never told draws anywhere.
    void KnowArea(size_t expectedRectangles = 0)
    {
        areaKnown_ = true;
        areas_.reserve(expectedRectangles);
    }
    void AddArea(const SkinRect& rect);
    void MarkAreaUnknown() { areaUnknown_ = true; }
    // The rectangles, or null when the step may draw anywhere.
    const std::vector<SkinRect>* Area() const { return areaKnown_ && !areaUnknown_ ? &areas_ : nullptr; }

    bool operator==(const SkinLook& other) const
    {
        return !unknown_ && !other.unknown_ && bytes_ == other.bytes_;
    }

private:
    std::string bytes_;
    std::vector<SkinImagePtr> images_;
    bool unknown_ = false;
    bool areaKnown_ = false;
    bool areaUnknown_ = false;
    std::vector<SkinRect> areas_;
};

// Composes a window's frames from a list of draw steps (the background first,
// then the controls in drawing order) and draws only what changed:
// - a frame whose every step looks as it did in the frame before, on a surface
//   nobody drew on since, is already there and is not drawn again;
// - the pixels after the run of first steps that stayed the same over two
//   frames are kept, so a later frame that starts with the same run restores
//   them and draws only the steps after it;
// - where every step after that run says where it draws, and the surface
//   holds the frame before, only the pixels of the steps that changed are
//   restored, grown by those of every step that draws on them, and only those
//   steps are drawn again (in full, in their order).
// Restored pixels are a copy of what the same steps drew, so a frame is
// byte for byte the frame drawn from scratch. The frame says which pixels
// changed (ChangedPixels), so a host copies just those. A new surface (size,
// scale) or any drawing on it outside Compose makes the cache start over.
class SkinFrameCache {
public:
    struct Step {
        SkinLook look;
        std::function<void(SkinSurface&)> draw;
    };

    void Compose(SkinSurface& target, std::vector<Step>& steps);
    // Forgets every kept frame: the next one is drawn in full.
    void Invalidate();

    // How many steps the last Compose drew (tests and benchmarks).
    size_t StepsDrawn() const { return drawn_; }

    // The pixels the last Compose changed on target, when it went from the
    // frame at (buffer, revision) to the surface as it is now: rectangles of
    // pixels, which may overlap (none when nothing changed). Nothing when the
    // change is not known to be that small or starts from another frame.
    std::optional<std::vector<SkinRect>> ChangedPixels(const SkinSurface& target, uint64_t buffer,
                                                       uint64_t revision) const;

private:
    void TakeSnapshot(SkinSurface& target, const std::vector<Step>& steps, size_t count);
    // The pixels to put back and the steps after the kept ones to draw again
    // when the surface holds the last frame: where the changed steps drew and
    // draw, grown by every step that draws there. False when a step involved
    // may draw anywhere.
    bool FindDamage(const std::vector<Step>& steps, const SkinSurface& target, std::vector<SkinRect>& damage,
                    std::vector<bool>& redraw) const;
    // Takes the steps' looks as the last frame's, drawn on target.
    void Remember(const SkinSurface& target, std::vector<Step>& steps);
    // Puts the kept pixels back, all of them or only those in the rectangles.
    bool RestoreSnapshot(SkinSurface& target, const std::vector<Step>& steps,
                         const std::optional<std::vector<SkinRect>>& only);

    // The surface and buffer the last frame went to, and the surface's
    // revision after that frame.
    const SkinSurface* target_ = nullptr;
    uint64_t lastBuffer_ = 0;
    uint64_t revision_ = 0;
    std::vector<SkinLook> last_;  // the looks of the last frame's steps

    // What the last Compose changed: from which buffer and revision to which
    // revision, and the pixels (nothing: not known to be less than all).
    uint64_t changeBuffer_ = 0;
    uint64_t changeFrom_ = 0;
    uint64_t changeTo_ = 0;
    std::optional<std::vector<SkinRect>> changed_;

    // The pixels after the first kept_.size() steps, on buffer buffer_.
    std::vector<SkinLook> kept_;
    std::vector<uint8_t> pixels_;
    uint64_t buffer_ = 0;
    size_t drawn_ = 0;
};
