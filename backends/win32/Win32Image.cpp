/*
 * Converts between PNG bytes or files and premultiplied ARGB32 pixel vectors through GDI+.
 * DecodePng checks the signature, wraps the bytes in a memory stream and lets a GDI+ Bitmap decode
 * them. It then copies the pixels out, so the resulting Win32Image holds no GDI+ object; any
 * failure gives an empty image. WritePng finds the PNG encoder, un-premultiplies the pixels and
 * saves them.
 */
#include "backends/win32/Win32Image.h"

#include <windows.h>

// GDI+ needs the COM declarations first.
#include <objidl.h>

#include <gdiplus.h>
#include <shlwapi.h>

#include <climits>
#include <cstring>
#include <memory>

#include "backends/win32/Win32Text.h"

namespace win32draw {

namespace {

// The pixels of a decoded bitmap as premultiplied ARGB32; false when GDI+
// cannot convert them.
bool ReadPremultiplied(Gdiplus::Bitmap& bitmap, int& width, int& height, std::vector<uint32_t>& pixels)
{
    width = static_cast<int>(bitmap.GetWidth());
    height = static_cast<int>(bitmap.GetHeight());
    if (width <= 0 || height <= 0)
        return false;
    pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    Gdiplus::BitmapData data{};
    data.Width = static_cast<UINT>(width);
    data.Height = static_cast<UINT>(height);
    data.Stride = width * 4;
    data.PixelFormat = PixelFormat32bppPARGB;
    data.Scan0 = pixels.data();
    Gdiplus::Rect all(0, 0, width, height);
    // With ImageLockModeUserInputBuf, LockBits converts into the caller's buffer (pixels), so the
    // copy is complete once the lock succeeds; UnlockBits only releases it.
    if (bitmap.LockBits(&all, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeUserInputBuf,
                        PixelFormat32bppPARGB, &data) != Gdiplus::Ok)
        return false;
    bitmap.UnlockBits(&data);
    return true;
}

bool PngEncoder(CLSID& clsid)
{
    UINT count = 0;
    UINT bytes = 0;
    if (Gdiplus::GetImageEncodersSize(&count, &bytes) != Gdiplus::Ok || bytes == 0)
        return false;
    std::vector<uint8_t> buffer(bytes);
    // The buffer holds the ImageCodecInfo array followed by the strings it points to, which is why
    // its size is asked for in bytes.
    auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    if (Gdiplus::GetImageEncoders(count, bytes, codecs) != Gdiplus::Ok)
        return false;
    for (UINT i = 0; i < count; ++i) {
        if (codecs[i].MimeType && std::wcscmp(codecs[i].MimeType, L"image/png") == 0) {
            clsid = codecs[i].Clsid;
            return true;
        }
    }
    return false;
}

}  // namespace

bool PngSignature(const uint8_t* data, size_t size)
{
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return data && size >= sizeof signature && std::memcmp(data, signature, sizeof signature) == 0;
}

SkinImagePtr DecodePng(const uint8_t* data, size_t size)
{
    // The size is capped at UINT_MAX because SHCreateMemStream takes a UINT length.
    if (!PngSignature(data, size) || size > UINT_MAX)
        return std::make_shared<Win32Image>();
    IStream* stream = SHCreateMemStream(data, static_cast<UINT>(size));
    if (!stream)
        return std::make_shared<Win32Image>();
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    bool decoded = false;
    {
        // The bitmap reads from the stream, so it is destroyed in this scope before the stream is
        // released.
        Gdiplus::Bitmap bitmap(stream, FALSE);
        decoded = bitmap.GetLastStatus() == Gdiplus::Ok && ReadPremultiplied(bitmap, width, height, pixels);
    }
    stream->Release();
    if (!decoded)
        return std::make_shared<Win32Image>();
    return std::make_shared<Win32Image>(width, height, std::move(pixels));
}

bool WritePng(const std::wstring& path, const std::vector<uint32_t>& premultiplied, int width, int height)
{
    CLSID png{};
    if (!PngEncoder(png))
        return false;
    // The file holds straight alpha; the encoder is handed straight ARGB so
    // that no codec has to undo the premultiplication.
    std::vector<uint32_t> straight(premultiplied.size());
    for (size_t i = 0; i < premultiplied.size(); ++i) {
        const uint32_t p = premultiplied[i];
        const uint32_t a = p >> 24;
        if (a == 0 || a == 255) {
            // Fully transparent pixels become all zero and opaque ones need no change; this also
            // keeps a zero alpha out of the division.
            straight[i] = a == 0 ? 0u : p;
            continue;
        }
        // Example: a = 128 with a channel of 64 gives (64*255 + 64) / 128 = 128. Adding a/2 rounds
        // to the nearest value, and the cap holds channels that rounding pushed past 255.
        auto un = [a](uint32_t c) { return std::min<uint32_t>(255u, (c * 255u + a / 2) / a); };
        straight[i] = (a << 24) | (un((p >> 16) & 0xFF) << 16) | (un((p >> 8) & 0xFF) << 8) | un(p & 0xFF);
    }
    Gdiplus::Bitmap bitmap(width, height, width * 4, PixelFormat32bppARGB,
                           reinterpret_cast<BYTE*>(straight.data()));
    if (bitmap.GetLastStatus() != Gdiplus::Ok)
        return false;
    return bitmap.Save(win32text::NativePath(path).c_str(), &png, nullptr) == Gdiplus::Ok;
}

}  // namespace win32draw
