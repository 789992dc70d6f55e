#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/DrawingBackend.h"
#include "platform/SkinRect.h"

class FileSystem;

// Utility functions around skins: program folder, folder listing, path test,
// embedded PNG resources and image sizes. Paths use '/' separators.

// Folder of the running program, without a trailing separator.
std::wstring GetProgramFolder(FileSystem& files);

// Appends the bare names of the entries of folder that match pattern (wildcards
// '*' and '?', matched case-insensitively; "*.*" matches every name) to
// subfolders and files. Regular files go to files; "." and ".." are never
// listed. Neither list is cleared; a missing folder adds nothing.
void ListFolderEntries(FileSystem& files, const std::wstring& folder, const std::wstring& pattern,
                       std::vector<std::wstring>& subfolders, std::vector<std::wstring>& fileNames);

// True when at least one file or folder matches the path (wildcards allowed).
// A path of 260 characters or more is never found.
bool PathExists(FileSystem& files, const std::wstring& path);

// Decodes the embedded resource (id, type). False, with image left empty, when
// there is no such resource; true when an image object exists, which may still
// report width 0 when the bytes are not a decodable image. While the drawing's
// skin scale is above 1, the twin (id, type + "@2x") is taken when it decodes.
bool LoadPngResourceImage(DrawingBackend& drawing, uint16_t id, const std::wstring& type,
                          SkinImagePtr& image);
// The same for a surface of the given scale rather than the drawing's.
bool LoadPngResourceImage(DrawingBackend& drawing, uint16_t id, const std::wstring& type, SkinImagePtr& image,
                          double screenScale);

// (0, 0, width, height) of the PNG resource resourceId, or of the image file at
// path when resourceId is 0. Without an image object the rectangle is left
// untouched; an undecodable image gives (0, 0, 0, 0).
void GetSkinImageSize(DrawingBackend& drawing, FileSystem& files, uint32_t resourceId,
                      const std::wstring& path, SkinRect& rectangle);
