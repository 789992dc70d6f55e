#pragma once
// Helpers for the window-host tests: a temporary folder, PNG files made from a
// pixel rule, and a dialog that records what reaches its handlers.
#include <cstdint>
#include "tests/support/TestPlatform.h"
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "skin/SkinDialog.h"
#include "platform/DrawingBackend.h"

namespace hosttest {

class ScratchFolder {
public:
    ScratchFolder()
    {
        std::random_device seed;
        path_ = std::filesystem::temp_directory_path() /
                ("zt_host_" + std::to_string(seed()) + "_" + std::to_string(seed()));
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::wstring File(const std::string& name) const { return (path_ / name).wstring(); }
    std::string NarrowFile(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// A width x height PNG whose pixel (x, y) is pixel(x, y), straight 0xAARRGGBB.
inline void WritePng(const std::wstring& path, int width, int height,
                     const std::function<uint32_t(int, int)>& pixel)
{
    auto surface = ztest::Drawing().CreateSurface(width, height);
    uint8_t* data = surface->Data();
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(surface->Stride()));
        for (int x = 0; x < width; ++x) {
            const uint32_t c = pixel(x, y);
            const uint32_t a = c >> 24;
            auto pre = [a](uint32_t v) { return (v * a + 127) / 255; };
            row[x] = (a << 24) | (pre((c >> 16) & 0xFF) << 16) | (pre((c >> 8) & 0xFF) << 8) |
                     pre(c & 0xFF);
        }
    }
    surface->MarkDirty();
    surface->WritePng(path);
}

// Opaque red on the left half, fully transparent on the right half.
inline uint32_t HalfRed(int x, int width) { return x < width / 2 ? 0xFFFF0000u : 0x00000000u; }

struct Event {
    unsigned message;
    int32_t x;
    int32_t y;
    bool operator==(const Event&) const = default;
};

// A window on the dialog base that records its presses, releases and moves,
// and moves itself with the pointer when pressed inside its drag strip.
class RecordingDialog : public SkinDialog {
public:
    using SkinDialog::SkinDialog;
    using SkinDialog::m_background;
    using SkinDialog::m_currentCursor;

    SkinRect dragStrip{0, 0, 0, 0};
    std::vector<Event> events;
    std::vector<unsigned> helpCommands;
    std::vector<LResult> userMessages;
    bool consumeKeys = false;
    int destroyed = 0;
    std::function<void()> onDestroy;

protected:
    void OnLButtonDown(WParam, int32_t x, int32_t y) override
    {
        if (dragStrip.Contains(x, y)) {
            PostMsg(WM_NCLBUTTONDOWN, HTCAPTION, MakePointLParam(x, y));
            return;
        }
        events.push_back({WM_LBUTTONDOWN, x, y});
    }
    void OnLButtonUp(WParam, int32_t x, int32_t y) override { events.push_back({WM_LBUTTONUP, x, y}); }
    void OnMouseMove(WParam, int32_t x, int32_t y) override { events.push_back({WM_MOUSEMOVE, x, y}); }
    bool PreTranslateMessage(unsigned message, WParam wParam, LParam) override
    {
        return consumeKeys && message == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE);
    }
    void DefaultContextHelp(uintptr_t, unsigned command) override { helpCommands.push_back(command); }
    LResult OnUserMessage(unsigned message, WParam wParam, LParam) override
    {
        userMessages.push_back(LResult(message - WM_USER) * 1000 + LResult(wParam));
        return LResult(wParam) * 2;
    }
    void OnDestroy() override
    {
        ++destroyed;
        if (onDestroy)
            onDestroy();
    }
};

} // namespace hosttest
