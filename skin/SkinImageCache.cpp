#include "skin/SkinImageCache.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/FileSystem.h"

namespace {
struct CachedImage {
    DrawingBackend* drawing = nullptr;
    std::wstring path;
    PlatformFileStamp stamp;
    SkinImagePtr image;
    uint64_t lastUse = 0;
};

// Every skin file of the control centre (29), their twice-size twins and the
// launcher's background, with room to spare. The controls hold the same images anyway, so a cached
// image costs no memory of its own while its window lives.
constexpr size_t kSlots = 72;

std::mutex g_mutex;
std::vector<CachedImage> g_cache;
uint64_t g_useCounter = 0;

SkinImagePtr DecodeCached(DrawingBackend& drawing, FileSystem& files, const std::wstring& path,
                          double pixelScale)
{
    PlatformFileStamp stamp;
    const bool exists = files.StampFile(path, stamp);
    auto same = [&](const CachedImage& c) { return c.drawing == &drawing && c.path == path; };
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        auto it = std::find_if(g_cache.begin(), g_cache.end(), same);
        if (it != g_cache.end()) {
            if (exists && it->stamp == stamp) {
                it->lastUse = ++g_useCounter;
                return it->image;
            }
            g_cache.erase(it);
        }
    }
    // Decoding takes milliseconds: do it outside the lock.
    SkinImagePtr image = drawing.DecodeFile(path);
    if (!image)
        return image;
    image->SetPixelScale(pixelScale);
    if (!exists)
        return image;

    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = std::find_if(g_cache.begin(), g_cache.end(), same);
    if (it == g_cache.end()) {
        if (g_cache.size() >= kSlots) {
            it = std::min_element(
                g_cache.begin(), g_cache.end(),
                [](const CachedImage& a, const CachedImage& b) { return a.lastUse < b.lastUse; });
        } else {
            it = g_cache.emplace(g_cache.end());
        }
    }
    *it = CachedImage{&drawing, path, stamp, image, ++g_useCounter};
    return image;
}

}  // namespace

std::wstring TwiceSizeSkinPath(const std::wstring& path)
{
    const size_t slash = path.find_last_of(L"/\\");
    if (slash == std::wstring::npos || slash == 0)
        return std::wstring();
    return path.substr(0, slash) + L"@2x" + path.substr(slash);
}

SkinImagePtr DecodeSkinFileCached(DrawingBackend& drawing, FileSystem& files, const std::wstring& path)
{
    return DecodeSkinFileCached(drawing, files, path, drawing.SkinScale());
}

SkinImagePtr DecodeSkinFileCached(DrawingBackend& drawing, FileSystem& files, const std::wstring& path,
                                  double screenScale)
{
    if (screenScale > 1.0) {
        // The twin drawn for high-density screens, when it is there and
        // decodes; anything else falls back to the 1x file.
        const std::wstring twin = TwiceSizeSkinPath(path);
        if (!twin.empty()) {
            SkinImagePtr image = DecodeCached(drawing, files, twin, 2.0);
            if (image && image->PixelWidth() > 0 && image->PixelHeight() > 0)
                return image;
        }
    }
    return DecodeCached(drawing, files, path, 1.0);
}

void ClearSkinImageCache()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_cache.clear();
}
