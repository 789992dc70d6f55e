/*
 * Warms the skin image cache and the text drawing ahead of use, one piece per call. The
 * constructor lists the files of each subfolder under skinRoot. Each Step decodes one file and,
 * once the files are done, draws one label per font style on a throwaway surface. next_ counts
 * through both phases.
 */
#include "skin/SkinPrefetch.h"

#include "skin/SkinControls.h"
#include "skin/SkinImageCache.h"
#include "skin/SkinSurface.h"
#include "skin/SkinUtil.h"

SkinPrefetch::SkinPrefetch(DrawingBackend& drawing, FileSystem& files, const std::wstring& skinRoot,
                           const std::vector<std::wstring>& subfolders, std::vector<FontStyle> fonts)
    : drawing_(drawing), fileSystem_(files), fonts_(std::move(fonts))
{
    for (const std::wstring& sub : subfolders) {
        std::vector<std::wstring> folders;
        std::vector<std::wstring> files;
        // Subfolders are ignored; only the files found are decoded.
        ListFolderEntries(fileSystem_, skinRoot + sub, L"*.*", folders, files);
        for (const std::wstring& name : files)
            files_.push_back(skinRoot + sub + L"/" + name);
    }
}

bool SkinPrefetch::Step()
{
    if (next_ < files_.size()) {
        DecodeSkinFileCached(drawing_, fileSystem_, files_[next_++]);
        return true;
    }
    // next_ past the files indexes the fonts, so with 3 files, next_ 4 is font 1.
    const size_t font = next_ - files_.size();
    if (font < fonts_.size()) {
        SkinSurface scratch(drawing_);
        scratch.Create(0, 0, 64, 24);
        SkinLabel label;
        label.text = L"Korvan 1920 x 1080";
        label.rect = SkinRect{0, 0, 64, 24};
        label.family = fonts_[font].family;
        label.size = fonts_[font].size;
        label.bold = fonts_[font].bold;
        label.italic = fonts_[font].italic;
        label.colour = 0xFFFFFF;
        label.alpha = 255;
        label.visible = true;
        label.Draw(scratch);
        ++next_;
    }
    // Once everything is done, further calls do nothing and keep returning false.
    return next_ < files_.size() + fonts_.size();
}
