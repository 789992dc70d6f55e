#include "skin/SkinPrefetch.h"

#include "skin/SkinControls.h"
#include "skin/SkinImageCache.h"
#include "skin/SkinSurface.h"
#include "skin/SkinUtil.h"

SkinPrefetch::SkinPrefetch(DrawingBackend& drawing, FileSystem& files, const std::wstring& skinRoot,
                           const std::vector<std::wstring>& subfolders, std::vector<FontStyle> fonts)
    : m_drawing(drawing), m_fileSystem(files), m_fonts(std::move(fonts))
{
    for (const std::wstring& sub : subfolders) {
        std::vector<std::wstring> folders;
        std::vector<std::wstring> files;
        ListFolderEntries(m_fileSystem, skinRoot + sub, L"*.*", folders, files);
        for (const std::wstring& name : files)
            m_files.push_back(skinRoot + sub + L"/" + name);
    }
}

bool SkinPrefetch::Step()
{
    if (m_next < m_files.size()) {
        DecodeSkinFileCached(m_drawing, m_fileSystem, m_files[m_next++]);
        return true;
    }
    const size_t font = m_next - m_files.size();
    if (font < m_fonts.size()) {
        SkinSurface scratch(m_drawing);
        scratch.Create(0, 0, 64, 24);
        SkinLabel label;
        label.text = L"Korvan 1920 x 1080";
        label.rect = SkinRect{0, 0, 64, 24};
        label.family = m_fonts[font].family;
        label.size = m_fonts[font].size;
        label.bold = m_fonts[font].bold;
        label.italic = m_fonts[font].italic;
        label.colour = 0xFFFFFF;
        label.alpha = 255;
        label.visible = true;
        label.Draw(scratch);
        ++m_next;
    }
    return m_next < m_files.size() + m_fonts.size();
}
