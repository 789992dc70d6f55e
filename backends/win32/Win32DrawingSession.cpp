/*
 * Keeps GDI+ started for the life of a drawing session and caches the fonts and rendered text
 * patches its surfaces share. It also keeps process-wide answers on which font families GDI+ can
 * make. FontFor and the text cache are maps keyed by everything that decides the result.
 * FamilyMade and DrawnFamily keep their own static maps under their own mutexes.
 */
#include "backends/win32/Win32DrawingSession.h"

#include <cstdio>

#include "backends/win32/Win32Text.h"

namespace win32draw {

const wchar_t kFallbackFamily[] = L"Arial";

DrawingSession::DrawingSession()
{
    Gdiplus::GdiplusStartupInput input;
    ok_ = Gdiplus::GdiplusStartup(&token_, &input, nullptr) == Gdiplus::Ok;
}

DrawingSession::~DrawingSession()
{
    // Fonts are GDI+ objects, so they are freed here; left to member destruction, they would be
    // freed only after GdiplusShutdown.
    fonts_.clear();
    if (ok_)
        Gdiplus::GdiplusShutdown(token_);
}

const Gdiplus::Font* DrawingSession::FontFor(const std::wstring& family, double emPixels, int style)
{
    const FontKey key{family, emPixels, style};
    auto known = fonts_.find(key);
    if (known != fonts_.end())
        return known->second.get();
    // The generic sans-serif face is the default; a named family replaces it only when GDI+
    // constructs that family without error.
    const Gdiplus::FontFamily* fontFamily = Gdiplus::FontFamily::GenericSansSerif();
    std::unique_ptr<Gdiplus::FontFamily> madeFamily;
    if (!family.empty()) {
        madeFamily = std::make_unique<Gdiplus::FontFamily>(family.c_str());
        if (madeFamily->GetLastStatus() == Gdiplus::Ok)
            fontFamily = madeFamily.get();
    }
    auto font = std::make_unique<Gdiplus::Font>(fontFamily, static_cast<Gdiplus::REAL>(emPixels), style,
                                                Gdiplus::UnitPixel);
    // A font that failed is cached as null as well, so the same key is not tried again on every
    // draw.
    if (font->GetLastStatus() != Gdiplus::Ok)
        font.reset();
    return fonts_.emplace(key, std::move(font)).first->second.get();
}

std::shared_ptr<const TextPatch> DrawingSession::CachedText(const TextKey& key)
{
    auto known = text_.find(key);
    return known == text_.end() ? nullptr : known->second;
}

void DrawingSession::KeepText(const TextKey& key, std::shared_ptr<const TextPatch> patch)
{
    // Bounded: a window shows a few hundred texts at most; when changing
    // values have filled the cache it starts over.
    if (text_.size() >= 1024)
        text_.clear();
    text_.emplace(key, std::move(patch));
}

bool FamilyMade(const std::wstring& family)
{
    static std::mutex lock;
    static std::map<std::wstring, bool> made;
    if (family.empty())
        return false;
    std::lock_guard<std::mutex> hold(lock);
    auto known = made.find(family);
    if (known != made.end())
        return known->second;
    Gdiplus::FontFamily probe(family.c_str());
    const bool ok = probe.GetLastStatus() == Gdiplus::Ok && probe.IsAvailable();
    made.emplace(family, ok);
    return ok;
}

std::wstring DrawnFamily(const std::wstring& family)
{
    if (FamilyMade(family))
        return family;
    static std::mutex told;
    static std::map<std::wstring, bool> reported;
    // Example: "Foo" missing and Arial present returns "Arial" and prints the notice once for
    // "Foo". With Arial missing too it returns an empty name, which FontFor turns into the generic
    // face.
    const std::wstring face = FamilyMade(kFallbackFamily) ? std::wstring(kFallbackFamily) : std::wstring();
    std::lock_guard<std::mutex> hold(told);
    if (reported.emplace(family, true).second)
        std::fprintf(stderr, "zentile: font \"%s\" is not installed; text in it is drawn with \"%s\"\n",
                     Utf8FromWide(family).c_str(),
                     face.empty() ? "the generic sans-serif face" : Utf8FromWide(face).c_str());
    return face;
}

}  // namespace win32draw
