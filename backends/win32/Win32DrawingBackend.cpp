// Drawing seam on GDI+ bitmaps over pixel buffers this backend owns.
#include "backends/win32/Win32DrawingBackend.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "backends/shared/FileBytes.h"
#include "backends/win32/Win32DrawingSession.h"
#include "backends/win32/Win32Image.h"
#include "backends/win32/Win32Surface.h"
#include "backends/win32/Win32Text.h"

namespace {

using win32draw::SessionPtr;

class Win32DrawingBackend final : public DrawingBackend {
public:
    explicit Win32DrawingBackend(SessionPtr session) : session_(std::move(session)) {}

    std::unique_ptr<DrawingSurface> CreateSurface(int width, int height) override
    {
        return CreateScaledSurface(width, height, 1.0);
    }

    std::unique_ptr<DrawingSurface> CreateScaledSurface(int width, int height, double scale) override
    {
        if (width < 0 || height < 0 || !(scale > 0) || scale > 8 || !session_->Ok())
            return nullptr;
        auto surface =
            std::make_unique<win32draw::Win32Surface>(session_, static_cast<int>(std::lround(width * scale)),
                                                      static_cast<int>(std::lround(height * scale)), scale);
        if (!surface->Usable())
            return nullptr;
        return surface;
    }

    SkinImagePtr DecodeFile(const std::wstring& path) override
    {
        std::FILE* file = _wfopen(win32text::NativePath(path).c_str(), L"rb");
        if (!file)
            return nullptr;
        const std::vector<uint8_t> bytes = ReadAndCloseFile(file);
        return DecodeBytes(bytes.data(), bytes.size());
    }

    SkinImagePtr DecodeBytes(const uint8_t* data, size_t size) override
    {
        // Skins are PNG files; other formats GDI+ could read are refused as on
        // every other platform.
        if (!session_->Ok())
            return std::make_shared<win32draw::Win32Image>();
        return win32draw::DecodePng(data, size);
    }

    bool FontFamilyExists(const std::wstring& family) override
    {
        if (family.empty())
            return false;
        // The fallback family always counts: text in it is drawn, with the
        // generic sans-serif face when it is not installed itself.
        return win32draw::FamilyMade(family) || family == win32draw::kFallbackFamily;
    }

private:
    SessionPtr session_;
};

}  // namespace

std::unique_ptr<DrawingBackend> CreateWin32DrawingBackend()
{
    return std::make_unique<Win32DrawingBackend>(std::make_shared<win32draw::DrawingSession>());
}
