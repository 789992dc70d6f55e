/*
 * Writes a cairo ARGB32 image to a file as an uncompressed 24-bit Windows bitmap. The whole file
 * is built in memory first: headers, then rows from the bottom up, each in blue-green-red order
 * and padded to four bytes. Any pixel that is not fully opaque stops the process, and in that case
 * nothing is written. At the end the buffer goes to disk in one write.
 */
#include "skins/generator/WindowsBitmap.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "skins/generator/LittleEndian.h"

namespace skingen {

bool WriteWindowsBitmap(cairo_surface_t* image, const std::filesystem::path& out)
{
    // Flushing first makes sure drawing still pending on the surface is in the data that is read
    // below.
    cairo_surface_flush(image);
    const int width = cairo_image_surface_get_width(image);
    const int height = cairo_image_surface_get_height(image);
    const int stride = cairo_image_surface_get_stride(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    // Each row is padded to a multiple of four bytes.
    const uint32_t rowBytes = (uint32_t(width) * 3 + 3) & ~3u;
    const uint32_t pixelBytes = rowBytes * uint32_t(height);
    // A 14-byte file header plus the 40-byte info header.
    constexpr uint32_t kHeaders = 14 + 40;

    std::string file;
    file += "BM";
    PutLe32(file, kHeaders + pixelBytes);
    PutLe32(file, 0);  // reserved
    PutLe32(file, kHeaders);
    PutLe32(file, 40);  // BITMAPINFOHEADER
    PutLe32(file, uint32_t(width));
    PutLe32(file, uint32_t(height));  // positive: the bottom row comes first
    PutLe16(file, 1);                 // planes
    PutLe16(file, 24);                // bits per pixel
    PutLe32(file, 0);                 // BI_RGB, no compression
    PutLe32(file, pixelBytes);
    PutLe32(file, 2835);  // 72 dots per inch, in dots per metre
    PutLe32(file, 2835);
    PutLe32(file, 0);  // no palette
    PutLe32(file, 0);
    for (int y = height - 1; y >= 0; --y) {
        // Each cairo ARGB32 pixel is read as one native 32-bit word, with alpha in the top byte.
        const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < width; ++x) {
            const uint32_t p = row[x];
            // cairo stores colour premultiplied by alpha. Requiring full opacity means the stored
            // colour bytes equal the real colour, which the alpha-free 24-bit format needs.
            if ((p >> 24) != 0xFF) {
                std::fprintf(stderr, "bitmap: %s: pixel (%d, %d) is not opaque\n", out.c_str(), x, y);
                return false;
            }
            file.push_back(char(p & 0xFF));          // blue
            file.push_back(char((p >> 8) & 0xFF));   // green
            file.push_back(char((p >> 16) & 0xFF));  // red
        }
        // Pads the row up to rowBytes. For width 5 that adds 1 zero byte.
        file.append(rowBytes - uint32_t(width) * 3, '\0');
    }

    // Replaces any existing file. A failed open or write shows up through the stream's state on
    // the next check.
    std::ofstream o(out, std::ios::binary | std::ios::trunc);
    o.write(file.data(), std::streamsize(file.size()));
    if (!o) {
        std::fprintf(stderr, "bitmap: cannot write %s\n", out.c_str());
        return false;
    }
    return true;
}

}  // namespace skingen
