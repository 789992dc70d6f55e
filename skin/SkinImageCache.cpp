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

// Every skin file of the control centre (29) and the launcher's background,
// with room to spare. The controls hold the same images anyway, so a cached
// image costs no memory of its own while its window lives.
constexpr size_t kSlots = 40;

std::mutex g_mutex;
std::vector<CachedImage> g_cache;
uint64_t g_useCounter = 0;
}  // namespace

SkinImagePtr DecodeSkinFileCached(DrawingBackend& drawing, FileSystem& files, const std::wstring& path)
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
    if (!exists || !image)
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

void ClearSkinImageCache()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_cache.clear();
}
