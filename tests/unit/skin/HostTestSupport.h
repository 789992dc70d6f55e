#pragma once
// Helpers for the window-host tests: a temporary folder, PNG files made from a
// pixel rule, and a dialog that records what reaches its handlers.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/DrawingBackend.h"
#include "skin/SkinDialog.h"
#include "tests/support/ScratchFiles.h"

namespace hosttest {

using ztest::ScratchFolder;
using ztest::WritePng;

// Opaque red on the left half, fully transparent on the right half.
inline uint32_t HalfRed(int x, int width)
{
    return x < width / 2 ? 0xFFFF0000u : 0x00000000u;
}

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
    using SkinDialog::background_;
    using SkinDialog::currentCursor_;
    using SkinDialog::SkinDialog;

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

}  // namespace hosttest
