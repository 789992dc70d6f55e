#pragma once
// Pixel arithmetic on premultiplied ARGB32 words.
#include <cstdint>

namespace win32draw {

// Every channel of p times factor / 255, two channels per multiplication,
// each rounded to the nearest value.
inline uint32_t MulUn8x4(uint32_t p, uint32_t factor)
{
    uint32_t rb = (p & 0x00FF00FFu) * factor + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    uint32_t ag = ((p >> 8) & 0x00FF00FFu) * factor + 0x00800080u;
    ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    return rb | ag;
}

// Channel-wise sum, each channel held at 255.
inline uint32_t AddSaturated(uint32_t x, uint32_t y)
{
    uint32_t rb = (x & 0x00FF00FFu) + (y & 0x00FF00FFu);
    rb = (rb | (0x10000100u - ((rb >> 8) & 0x00010001u))) & 0x00FF00FFu;
    uint32_t ag = ((x >> 8) & 0x00FF00FFu) + ((y >> 8) & 0x00FF00FFu);
    ag = (ag | (0x10000100u - ((ag >> 8) & 0x00010001u))) & 0x00FF00FFu;
    return rb | (ag << 8);
}

// Every channel times factor / 255.
inline uint32_t Scale(uint32_t p, uint32_t factor)
{
    return factor == 255 ? p : MulUn8x4(p, factor);
}

// Source over destination.
inline uint32_t Over(uint32_t s, uint32_t d)
{
    const uint32_t a = s >> 24;
    if (a == 255)
        return s;
    if (s == 0)
        return d;
    return AddSaturated(s, MulUn8x4(d, 255 - a));
}

// a and b weighted (256 - weight) : weight.
inline uint32_t Mix(uint32_t a, uint32_t b, uint32_t weight)
{
    if (weight == 0 || a == b)
        return a;
    if (weight >= 256)
        return b;
    const uint32_t keep = 256 - weight;
    auto channel = [&](int shift) {
        return ((((a >> shift) & 0xFF) * keep + ((b >> shift) & 0xFF) * weight + 128) >> 8) << shift;
    };
    return channel(24) | channel(16) | channel(8) | channel(0);
}

}  // namespace win32draw
