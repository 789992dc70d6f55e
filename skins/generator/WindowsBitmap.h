#pragma once
#include <cairo.h>

#include <filesystem>

namespace skingen {

// Writes a Cairo image as an uncompressed 24-bit Windows bitmap (BITMAPINFOHEADER,
// rows bottom-up), the form NSIS's wizard pages load. Bitmaps of this kind
// carry no alpha, so the picture must be opaque: false for a pixel that is not,
// and when the file cannot be written.
bool WriteWindowsBitmap(cairo_surface_t* image, const std::filesystem::path& out);

}  // namespace skingen
