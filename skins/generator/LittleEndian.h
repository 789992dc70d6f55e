#pragma once
#include <cstdint>
#include <string>

namespace skingen {

// Appends v to out least significant byte first, as Windows' file headers
// (bitmaps, icons) store their numbers.
inline void PutLe16(std::string& out, uint32_t v)
{
    out.push_back(char(v & 0xFF));
    out.push_back(char((v >> 8) & 0xFF));
}

inline void PutLe32(std::string& out, uint32_t v)
{
    PutLe16(out, v & 0xFFFF);
    PutLe16(out, v >> 16);
}

}  // namespace skingen
