#pragma once
#include <string>

#include "platform/DrawingBackend.h"

class FileSystem;

// Decodes a skin file, reusing the image decoded last time while the file is
// the same version: same device, inode, size and modification time. A file
// that disappears or changes is read anew, so the result is always what
// decoding the file now would give. Windows draw their backgrounds through it
// at every frame, the main window's controls load their images through it
// (one decode for the many radio buttons that share a file), and start-up
// decodes the skin set into it ahead of time. Holds the most recently used
// files; safe from any thread.
SkinImagePtr DecodeSkinFileCached(DrawingBackend& drawing, FileSystem& files, const std::wstring& path);

// Forgets every cached image (tests, low-memory situations).
void ClearSkinImageCache();
