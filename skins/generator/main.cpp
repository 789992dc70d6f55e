// skin-generator: draws the control centre's skin set and the launcher's
// PNG resources, and composes previews of them.
//
//   skin-generator --skins <GUISkin folder> --installer <installer/res folder> [--icons <hicolor folder>]
//                  [--windows-icon <file.ico>]   (packs the hicolor icons into the Windows programs' icon)
//                  [--setup-pictures <folder>]   (setup.exe's wizard bitmaps)
//   skin-generator --preview out.png [--disabled] [--busy] [--mode 0..3] [--120hz] [--pressed N]
//   skin-generator --splash-preview out.png --launcher-preview out.png
//   skin-generator --contact-sheet out.png [--only <part of a file name>]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "skins/generator/Art.h"
#include "skins/generator/WindowsBitmap.h"
#include "skins/generator/WindowsIcon.h"

namespace {

// Returns 2, the exit status for a bad or missing option. It is kept apart from the 1 that main
// returns when an output fails.
int Usage()
{
    std::fprintf(
        stderr,
        "usage: skin-generator [--skins DIR] [--installer DIR] [--icons DIR [--windows-icon ICO]]\n"
        "                      [--setup-pictures DIR]\n"
        "                      [--preview PNG [--disabled] [--busy] [--mode 0-3] [--120hz] [--pressed N]]\n"
        "                      [--splash-preview PNG] [--launcher-preview PNG]\n"
        "                      [--contact-sheet PNG [--only TEXT]]\n");
    return 2;
}

// Where the twice-size twin of a picture goes: skin files keep their name in a
// sibling folder ("GUIFrameMain/X.qmg" -> "GUIFrameMain@2x/X.qmg"), so the 1x
// folders hold exactly the files they always did; a file at the top of its
// folder gets the suffix on its name ("png129.png" -> "png129@2x.png").
std::string TwiceSizePath(const std::string& relativePath)
{
    // Only the last slash counts, so "a/b/c.png" becomes "a/b@2x/c.png". A top-level name without
    // a dot gets "@2x" at its end.
    const size_t slash = relativePath.rfind('/');
    if (slash != std::string::npos)
        return relativePath.substr(0, slash) + "@2x" + relativePath.substr(slash);
    const size_t dot = relativePath.rfind('.');
    if (dot == std::string::npos)
        return relativePath + "@2x";
    return relativePath.substr(0, dot) + "@2x" + relativePath.substr(dot);
}

// Keeps going after a failed picture so the rest are still written. It returns false if any write
// failed. A folder that cannot be created is not reported itself; it shows up as that picture's
// failed write.
bool WriteAll(const std::vector<const skingen::Picture*>& pictures, const std::filesystem::path& root,
              bool twiceSize = false)
{
    bool ok = true;
    for (const skingen::Picture* p : pictures) {
        const std::filesystem::path out =
            root / (twiceSize ? TwiceSizePath(p->relativePath) : p->relativePath);
        std::error_code ec;
        std::filesystem::create_directories(out.parent_path(), ec);
        if (!p->strip->WritePng(out.string())) {
            std::fprintf(stderr, "cannot write %s\n", out.c_str());
            ok = false;
        }
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string skinsDir, installerDir, iconsDir, windowsIcon, setupDir, preview, splashPreview,
        launcherPreview, sheet, only;
    skingen::PreviewOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Advances i past the value it returns. When the option is the last argument it gives an
        // empty string, so "--skins" at the end acts as if it were not given.
        const auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
        // Any unknown word ends the run with the usage text. "--mode" keeps only the low two bits,
        // so 5 becomes 1, and text atoi cannot read becomes 0.
        if (a == "--skins")
            skinsDir = next();
        else if (a == "--installer")
            installerDir = next();
        else if (a == "--icons")
            iconsDir = next();
        else if (a == "--windows-icon")
            windowsIcon = next();
        else if (a == "--setup-pictures")
            setupDir = next();
        else if (a == "--preview")
            preview = next();
        else if (a == "--splash-preview")
            splashPreview = next();
        else if (a == "--launcher-preview")
            launcherPreview = next();
        else if (a == "--contact-sheet")
            sheet = next();
        else if (a == "--only")
            only = next();
        else if (a == "--disabled")
            options.enabled = false;
        else if (a == "--busy")
            options.busy = true;
        else if (a == "--120hz")
            options.rate120 = true;
        else if (a == "--mode")
            options.mode = std::atoi(next().c_str()) & 3;
        else if (a == "--pressed")
            options.pressed = std::atoi(next().c_str());
        else
            return Usage();
    }
    // "--windows-icon" and "--only" alone do not count as outputs; they only refine "--icons" and
    // "--contact-sheet".
    if (skinsDir.empty() && installerDir.empty() && iconsDir.empty() && setupDir.empty() && preview.empty() &&
        splashPreview.empty() && launcherPreview.empty() && sheet.empty()) {
        return Usage();
    }

    // These 1x pictures are drawn whatever was asked for, because the previews and the contact
    // sheet use them as well as the writers.
    std::vector<skingen::Picture> mainSkins = skingen::DrawMainWindowSkins();
    skingen::Picture splash = skingen::DrawSplash();
    std::vector<skingen::Picture> launcher = skingen::DrawLauncherResources();

    // These hold pointers into the vectors above, which stay unchanged from here on, so the
    // pointers remain valid. The splash joins the skin set and is written under "--skins".
    std::vector<const skingen::Picture*> skinSet, launcherSet;
    for (const auto& p : mainSkins)
        skinSet.push_back(&p);
    skinSet.push_back(&splash);
    for (const auto& p : launcher)
        launcherSet.push_back(&p);

    // Launcher entries go in last, so a launcher picture with the same relative path as a skin
    // picture replaces it in the map.
    skingen::PictureMap byName;
    for (const auto* p : skinSet)
        byName[p->relativePath] = p->strip.get();
    for (const auto* p : launcherSet)
        byName[p->relativePath] = p->strip.get();

    // Each requested output is tried even after an earlier one failed; the &= only records the
    // failure.
    bool ok = true;
    if (!skinsDir.empty())
        ok &= WriteAll(skinSet, skinsDir);
    if (!installerDir.empty())
        ok &= WriteAll(launcherSet, installerDir);
    if (!skinsDir.empty() || !installerDir.empty()) {
        // The same pictures drawn at twice the pixel density for high-density
        // screens. The program icon is left out: it is already 256 pixels.
        skingen::SetPixelScale(2);
        std::vector<skingen::Picture> mainSkins2x = skingen::DrawMainWindowSkins();
        mainSkins2x.push_back(skingen::DrawSplash());
        std::vector<skingen::Picture> launcher2x = skingen::DrawLauncherResources();
        // The scale goes back to 1 before any later drawing, so the desktop icons and setup
        // pictures come out at 1x.
        skingen::SetPixelScale(1);
        std::vector<const skingen::Picture*> skinSet2x, launcherSet2x;
        for (const auto& p : mainSkins2x)
            skinSet2x.push_back(&p);
        for (const auto& p : launcher2x) {
            // rfind at position 0 tests for a prefix: only launcher pictures whose path starts
            // with "png" get a twice-size twin.
            if (p.relativePath.rfind("png", 0) == 0)
                launcherSet2x.push_back(&p);
        }
        if (!skinsDir.empty())
            ok &= WriteAll(skinSet2x, skinsDir, true);
        if (!installerDir.empty())
            ok &= WriteAll(launcherSet2x, installerDir, true);
    }
    // The Windows icon is handled only inside this block, so "--windows-icon" without "--icons"
    // does nothing.
    if (!iconsDir.empty()) {
        const std::vector<skingen::Picture> icons = skingen::DrawDesktopIcons();
        std::vector<const skingen::Picture*> iconSet;
        for (const auto& p : icons)
            iconSet.push_back(&p);
        ok &= WriteAll(iconSet, iconsDir);
        if (!windowsIcon.empty()) {
            std::vector<std::filesystem::path> files;
            // The icon is packed from the PNG files just written to disk, so it reads them back
            // rather than using the pictures in memory.
            for (const auto* p : iconSet)
                files.push_back(std::filesystem::path(iconsDir) / p->relativePath);
            ok &= skingen::WriteWindowsIcon(files, windowsIcon);
        }
    }
    if (!setupDir.empty()) {
        for (const skingen::Picture& p : skingen::DrawSetupPictures())
            ok &= skingen::WriteWindowsBitmap(p.strip->Surface(),
                                              std::filesystem::path(setupDir) / p.relativePath);
    }
    // Previews look pictures up by relative path in byName, which holds only the 1x drawings.
    if (!preview.empty())
        ok &= skingen::WriteMainPreview(byName, options, preview);
    if (!splashPreview.empty())
        ok &= skingen::WriteSplashPreview(byName, splashPreview);
    if (!launcherPreview.empty())
        ok &= skingen::WriteLauncherPreview(byName, launcherPreview);
    if (!sheet.empty()) {
        // Skin pictures come before launcher pictures, each in drawing order. An empty "--only"
        // keeps all of them; otherwise a picture is kept when its relative path contains that text
        // anywhere.
        std::vector<const skingen::Picture*> all;
        for (const auto* p : skinSet) {
            if (only.empty() || p->relativePath.find(only) != std::string::npos)
                all.push_back(p);
        }
        for (const auto* p : launcherSet) {
            if (only.empty() || p->relativePath.find(only) != std::string::npos)
                all.push_back(p);
        }
        ok &= skingen::WriteContactSheet(all, sheet);
    }
    // Returns 0 when every requested output succeeded and 1 when any failed.
    return ok ? 0 : 1;
}
