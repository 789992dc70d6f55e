/*
 * Reads each PNG whole, checks its signature and that the header chunk comes first, and takes the
 * picture's size from that header. It then builds an icon file in memory: a 6-byte header, one
 * 16-byte directory entry per picture, and the PNG bytes appended in the same order, each entry
 * pointing at its bytes by offset. Nothing is opened for output until every input has passed the
 * checks, so a bad picture leaves the output file as it was.
 */
#include "skins/generator/WindowsIcon.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "skins/generator/LittleEndian.h"

namespace skingen {

namespace {

// Reads four bytes at an offset as one big-endian number, the byte order PNG uses; each char
// passes through uint8_t first so bytes above 0x7F do not sign-extend. The caller must have at
// least at + 4 bytes.
uint32_t BigEndian32(const std::string& bytes, size_t at)
{
    return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
           uint32_t(uint8_t(bytes[at + 2])) << 8 | uint32_t(uint8_t(bytes[at + 3]));
}

}  // namespace

bool WriteWindowsIcon(const std::vector<std::filesystem::path>& pngs, const std::filesystem::path& out)
{
    static const char kSignature[] = "\x89PNG\r\n\x1a\n";
    std::vector<std::string> images;
    for (const auto& path : pngs) {
        std::ifstream in(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The size comes from the header chunk, the first chunk of every PNG.
        if (bytes.size() < 24 || std::memcmp(bytes.data(), kSignature, 8) != 0 ||
            bytes.compare(12, 4, "IHDR") != 0) {
            std::fprintf(stderr, "icon: %s is not a PNG picture\n", path.c_str());
            return false;
        }
        // Width is at bytes 16 to 19 and height at 20 to 23: 8 signature bytes, then the chunk's
        // 4-byte length and 4-byte type.
        const uint32_t width = BigEndian32(bytes, 16);
        const uint32_t height = BigEndian32(bytes, 20);
        // An entry stores each side in one byte, so 256 is the largest size that fits.
        if (width != height || width == 0 || width > 256) {
            std::fprintf(stderr, "icon: %s is %ux%u; an icon entry is square, at most 256 pixels\n",
                         path.c_str(), width, height);
            return false;
        }
        images.push_back(std::move(bytes));
    }

    // Header, one 16-byte directory entry per picture, then the pictures.
    std::string file;
    PutLe16(file, 0);  // reserved
    PutLe16(file, 1);  // an icon (2 would be a cursor)
    PutLe16(file, uint32_t(images.size()));
    // The first picture starts right after the directory: with three pictures, 6 + 16 * 3 = 54.
    // Each later picture's offset adds the length of the one before it.
    uint32_t offset = uint32_t(6 + 16 * images.size());
    for (const std::string& png : images) {
        // Width alone is read here, since the loop above only kept pictures whose width equals
        // their height.
        const uint32_t size = BigEndian32(png, 16);
        file.push_back(char(size == 256 ? 0 : size));  // width; 0 stands for 256
        file.push_back(char(size == 256 ? 0 : size));  // height
        file.push_back(0);                             // no palette
        file.push_back(0);                             // reserved
        PutLe16(file, 1);                              // colour planes
        PutLe16(file, 32);                             // bits per pixel
        PutLe32(file, uint32_t(png.size()));
        PutLe32(file, offset);
        offset += uint32_t(png.size());
    }
    for (const std::string& png : images)
        file += png;

    std::ofstream o(out, std::ios::binary | std::ios::trunc);
    o.write(file.data(), std::streamsize(file.size()));
    // This one check covers both a file that could not be opened and a write that failed.
    if (!o) {
        std::fprintf(stderr, "icon: cannot write %s\n", out.c_str());
        return false;
    }
    return true;
}

}  // namespace skingen
