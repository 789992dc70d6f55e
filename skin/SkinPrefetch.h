#pragma once
#include <cstdint>
#include <string>
#include <vector>

class DrawingBackend;
class FileSystem;

// Work a window can do while it waits with nothing on screen to change:
// decode every file of some skin folders into the decoded-image cache, one
// file a step, then draw a few words in the given font styles onto a scratch
// surface so that the font files are loaded before the first frame needs
// them. The cache checks each file's stamp when it is used, so a file that
// changes after its step is read anew.
class SkinPrefetch {
public:
    struct FontStyle {
        const wchar_t* family;
        uint32_t size;
        bool bold;
        bool italic;
    };

    SkinPrefetch(DrawingBackend& drawing, FileSystem& files, const std::wstring& skinRoot,
                 const std::vector<std::wstring>& subfolders, std::vector<FontStyle> fonts);

    // Does one step; false once everything is done.
    bool Step();

private:
    DrawingBackend& drawing_;
    FileSystem& fileSystem_;
    std::vector<std::wstring> files_;
    std::vector<FontStyle> fonts_;
    size_t next_ = 0;
};
