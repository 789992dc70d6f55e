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
//
// While the drawing's skin scale is above 1 the file's twice-size twin (same
// name in the sibling folder "<folder>@2x") is taken instead, with pixel scale
// 2; a twin that is missing or does not decode falls back to the file itself.
SkinImagePtr DecodeSkinFileCached(DrawingBackend& drawing, FileSystem& files, const std::wstring& path);
// The same for a surface of the given scale (pixels per unit) rather than the
// drawing's skin scale: the twin above 1.
SkinImagePtr DecodeSkinFileCached(DrawingBackend& drawing, FileSystem& files, const std::wstring& path,
                                  double screenScale);

// ".../GUIFrameMain/X.qmg" -> ".../GUIFrameMain@2x/X.qmg"; empty for a path
// without a folder.
std::wstring TwiceSizeSkinPath(const std::wstring& path);

// Forgets every cached image (tests, low-memory situations).
void ClearSkinImageCache();
