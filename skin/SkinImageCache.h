#pragma once
#include <string>

#include "platform/DrawingBackend.h"

class FileSystem;

// Decodes a skin file drawn at every frame (a window's background), reusing
// the image decoded last time while the file is the same version: same
// device, inode, size and modification time. A file that disappears or
// changes is read anew, so the result is always what decoding the file now
// would give. Holds the few most recently used files; safe from any thread.
SkinImagePtr DecodeSkinFileCached(DrawingBackend& drawing, FileSystem& files, const std::wstring& path);

// Forgets every cached image (tests, low-memory situations).
void ClearSkinImageCache();
