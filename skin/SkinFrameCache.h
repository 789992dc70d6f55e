#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/DrawingBackend.h"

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
        m_bytes.append(bytes, sizeof value);
    }
    void AddText(const std::wstring& text)
    {
        Add(text.size());
        m_bytes.append(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
    }
    void AddImage(const SkinImagePtr& image)
    {
        Add(image.get());
        if (image)
            m_images.push_back(image);
    }
    // A look that equals no other, not even itself: for a step whose drawing
    // cannot be described.
    void MarkUnknown() { m_unknown = true; }

    bool operator==(const SkinLook& other) const
    {
        return !m_unknown && !other.m_unknown && m_bytes == other.m_bytes;
    }

private:
    std::string m_bytes;
    std::vector<SkinImagePtr> m_images;
    bool m_unknown = false;
};

// Composes a window's frames from a list of draw steps (the background first,
// then the controls in drawing order) and draws only what changed:
// - a frame whose every step looks as it did in the frame before, on a surface
//   nobody drew on since, is already there and is not drawn again;
// - the pixels after the run of first steps that stayed the same over two
//   frames are kept, so a later frame that starts with the same run restores
//   them and draws only the steps after it.
// Restored pixels are a copy of what the same steps drew, so a frame is
// byte for byte the frame drawn from scratch. A new surface (size, scale) or
// any drawing on it outside Compose makes the cache start over.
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
    size_t StepsDrawn() const { return m_drawn; }

private:
    void TakeSnapshot(SkinSurface& target, const std::vector<Step>& steps, size_t count);
    bool RestoreSnapshot(SkinSurface& target, const std::vector<Step>& steps);

    // The surface and buffer the last frame went to, and the surface's
    // revision after that frame.
    const SkinSurface* m_target = nullptr;
    uint64_t m_lastBuffer = 0;
    uint64_t m_revision = 0;
    std::vector<SkinLook> m_last;  // the looks of the last frame's steps

    // The pixels after the first m_kept.size() steps, on buffer m_buffer.
    std::vector<SkinLook> m_kept;
    std::vector<uint8_t> m_pixels;
    uint64_t m_buffer = 0;
    size_t m_drawn = 0;
};
