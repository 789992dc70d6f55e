#pragma once
// What every GDI+ surface of one drawing backend shares: GDI+ itself, the
// fonts made so far and the text blocks drawn so far, and the choice of the
// family text is drawn in when the one asked for is missing.
#include <windows.h>

// GDI+ needs the COM declarations first.
#include <objidl.h>

#include <gdiplus.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

namespace win32draw {

// Premultiplied pixels of a text block, at (x, y) of the surface.
struct TextPatch {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};
// Text, layout x, y, width, height, family, em size, style bits, colour.
using TextKey = std::tuple<std::wstring, double, double, double, double, std::wstring, double, int, uint32_t>;

// GDI+ stays started while the backend or any of its surfaces lives. Decoded
// images keep plain pixels and no GDI+ object, so they may outlive both.
class DrawingSession {
public:
    DrawingSession();
    ~DrawingSession();
    DrawingSession(const DrawingSession&) = delete;
    DrawingSession& operator=(const DrawingSession&) = delete;
    bool Ok() const { return ok_; }

    // Text draws hold this lock: the cached fonts are shared by every surface.
    std::mutex textLock;
    // The font of a family (empty: the generic sans-serif face) at an em size
    // in pixels and style; null when GDI+ cannot make it. Under textLock.
    const Gdiplus::Font* FontFor(const std::wstring& family, double emPixels, int style);

    // Text drawn once onto a patch, by everything that decides its pixels.
    // Under textLock.
    std::shared_ptr<const TextPatch> CachedText(const TextKey& key);
    void KeepText(const TextKey& key, std::shared_ptr<const TextPatch> patch);

private:
    using FontKey = std::tuple<std::wstring, double, int>;
    std::map<TextKey, std::shared_ptr<const TextPatch>> text_;
    ULONG_PTR token_ = 0;
    bool ok_ = false;
    std::map<FontKey, std::unique_ptr<Gdiplus::Font>> fonts_;
};
using SessionPtr = std::shared_ptr<DrawingSession>;

// The fallback family of every text, as on the other platforms: when GDI+
// cannot make a family, text asked for in it is drawn in this one, and when
// this one is missing too, in the system's generic sans-serif face.
extern const wchar_t kFallbackFamily[];

// Whether GDI+ makes a font family of that name (asked once per name).
bool FamilyMade(const std::wstring& family);

// The family text in family is drawn with: the family itself when GDI+ makes
// it, else the fallback family, else the generic sans-serif face (returned as
// an empty name). The first time a name needs a stand-in, stderr says so.
std::wstring DrawnFamily(const std::wstring& family);

}  // namespace win32draw
