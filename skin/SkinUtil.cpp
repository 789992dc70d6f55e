#include "skin/SkinUtil.h"

#include <cwctype>

#include "skin/EmbeddedResources.h"
#include "skin/SkinImageCache.h"
#include "platform/FileSystem.h"

std::wstring GetProgramFolder()
{
    std::wstring path = PlatformProgramPath();
    const size_t slash = path.find_last_of(L'/');
    if (slash != std::wstring::npos)
        path.erase(slash);
    return path;
}

void ListFolderEntries(const std::wstring& folder, const std::wstring& pattern,
                       std::vector<std::wstring>& subfolders, std::vector<std::wstring>& files)
{
    std::wstring lower = pattern;
    for (wchar_t& c : lower)
        c = static_cast<wchar_t>(std::towlower(c));
    std::vector<PlatformFolderEntry> entries;
    PlatformListFolder(folder, lower, entries);
    for (PlatformFolderEntry& entry : entries) {
        if (entry.isFolder) {
            if (entry.name != L"." && entry.name != L"..")
                subfolders.push_back(std::move(entry.name));
        } else if (entry.isFile) {
            files.push_back(std::move(entry.name));
        }
    }
}

bool PathExists(const std::wstring& path)
{
    constexpr size_t kMaxPath = 260;
    if (path.size() >= kMaxPath)
        return false;
    return PlatformPathMatches(path);
}

bool LoadPngResourceImage(uint16_t id, const std::wstring& type, SkinImagePtr& image)
{
    const EmbeddedResource* resource = FindEmbeddedResource(id, type);
    if (!resource || !resource->data)
        return false;
    SkinImagePtr decoded = PlatformDrawingBackend().DecodeBytes(resource->data, resource->size);
    if (!decoded)
        return false;
    image = std::move(decoded);
    return true;
}

void GetSkinImageSize(uint32_t resourceId, const std::wstring& path, SkinRect& rectangle)
{
    SkinImagePtr image;
    if (resourceId != 0)
        LoadPngResourceImage(static_cast<uint16_t>(resourceId), L"PNG", image);
    else
        image = DecodeSkinFileCached(path);
    if (!image)
        return;
    rectangle = SkinRect {0, 0, image->Width(), image->Height()};
}
