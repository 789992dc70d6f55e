/*
 * Helpers that go through FileSystem and DrawingBackend: the program folder, a filtered folder
 * listing, a length-checked path test, decoding of embedded resources with a preferred twice-size
 * twin, and the size of a skin image taken from either a resource or a file.
 */
#include "skin/SkinUtil.h"

#include <cwctype>

#include "platform/FileSystem.h"
#include "skin/EmbeddedResources.h"
#include "skin/SkinImageCache.h"

std::wstring GetProgramFolder(FileSystem& files)
{
    std::wstring path = files.ProgramPath();
    // Everything from the last '/' on is dropped, so "/opt/app/bin/prog" gives "/opt/app/bin". A
    // path with no '/' comes back whole.
    const size_t slash = path.find_last_of(L'/');
    if (slash != std::wstring::npos)
        path.erase(slash);
    return path;
}

void ListFolderEntries(FileSystem& files, const std::wstring& folder, const std::wstring& pattern,
                       std::vector<std::wstring>& subfolders, std::vector<std::wstring>& fileNames)
{
    // The pattern is lower-cased before ListFolder receives it.
    std::wstring lower = pattern;
    for (wchar_t& c : lower)
        c = static_cast<wchar_t>(std::towlower(c));
    std::vector<PlatformFolderEntry> entries;
    files.ListFolder(folder, lower, entries);
    for (PlatformFolderEntry& entry : entries) {
        if (entry.isFolder) {
            // "." and ".." are filtered out here. Names are moved out, since the entries vector is
            // discarded on return.
            if (entry.name != L"." && entry.name != L"..")
                subfolders.push_back(std::move(entry.name));
        } else if (entry.isFile) {
            // An entry flagged as neither a folder nor a file is not listed.
            fileNames.push_back(std::move(entry.name));
        }
    }
}

bool PathExists(FileSystem& files, const std::wstring& path)
{
    constexpr size_t kMaxPath = 260;
    // A path of kMaxPath characters or more returns false without asking the file system.
    if (path.size() >= kMaxPath)
        return false;
    return files.PathMatches(path);
}

bool LoadPngResourceImage(DrawingBackend& drawing, uint16_t id, const std::wstring& type, SkinImagePtr& image)
{
    return LoadPngResourceImage(drawing, id, type, image, drawing.SkinScale());
}

bool LoadPngResourceImage(DrawingBackend& drawing, uint16_t id, const std::wstring& type, SkinImagePtr& image,
                          double screenScale)
{
    // Above 1.0 the twin is tried first. It is taken only when it has data and decodes to a
    // non-zero width and height, and it is then marked as 2 pixels per unit; otherwise the code
    // falls through to the plain resource.
    if (screenScale > 1.0) {
        // The resource's twice-size twin, when the program holds one that decodes.
        const EmbeddedResource* twin = FindEmbeddedResource(id, type + kTwiceSizeResourceSuffix);
        if (twin && twin->data) {
            SkinImagePtr decoded = drawing.DecodeBytes(twin->data, twin->size);
            if (decoded && decoded->PixelWidth() > 0 && decoded->PixelHeight() > 0) {
                decoded->SetPixelScale(2.0);
                image = std::move(decoded);
                return true;
            }
        }
    }
    const EmbeddedResource* resource = FindEmbeddedResource(id, type);
    if (!resource || !resource->data)
        return false;
    // Unlike the twin, the plain resource is accepted whenever an image object comes back, even
    // one of zero size.
    SkinImagePtr decoded = drawing.DecodeBytes(resource->data, resource->size);
    if (!decoded)
        return false;
    image = std::move(decoded);
    return true;
}

void GetSkinImageSize(DrawingBackend& drawing, FileSystem& files, uint32_t resourceId,
                      const std::wstring& path, SkinRect& rectangle)
{
    SkinImagePtr image;
    // A non-zero resourceId wins over path. The id is narrowed to 16 bits, and the load's result
    // is not checked, because an empty image is caught just below.
    if (resourceId != 0)
        LoadPngResourceImage(drawing, static_cast<uint16_t>(resourceId), L"PNG", image);
    else
        image = DecodeSkinFileCached(drawing, files, path);
    if (!image)
        return;
    rectangle = SkinRect{0, 0, image->Width(), image->Height()};
}
