#pragma once
#include <cstdint>
#include <string>

#include "ZentileVersion.h"
#include "skin/SkinDialog.h"

// The start-up picture of the control centre: a borderless per-pixel-alpha
// window showing the splash skin image with the version text, centred on a
// fixed 1600 x 1050 area (not on the real screen). It has no controls: Enter
// and Escape do nothing, and a press anywhere drags it. The main window owns
// it, creates and shows it while it prepares itself, and hides it when ready.
class SplashWindow : public SkinDialog {
public:
    static constexpr unsigned kTemplateId = 103;
    // Posted to itself at the end of OnInitDialog: place the window and draw it.
    static constexpr unsigned kPlaceMessage = WM_USER + 10;
    static constexpr int32_t kAreaWidth = 1600;
    static constexpr int32_t kAreaHeight = 1050;
    static constexpr const wchar_t* kVersionText = kZentileDisplayVersionW;
    static constexpr const wchar_t* kImageFile = L"GUIFrameSplash/GUIFrameSplashBK.qmg";
    // Where the version text goes on the splash picture: right-aligned against
    // the rectangle's right edge and centred between its top and bottom.
    static constexpr SkinRect kVersionRect{6, 313, 264, 330};

    explicit SplashWindow(UiHost& host);
    ~SplashWindow() override;

    // Top-left corner that centres a width x height window on the fixed area;
    // the halves round toward zero, so an oversized window gets a negative one.
    static int32_t CentredLeft(int32_t width) { return (kAreaWidth - width) / 2; }
    static int32_t CentredTop(int32_t height) { return (kAreaHeight - height) / 2; }

protected:
    bool OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    void OnLButtonDown(WParam flags, int32_t x, int32_t y) override;
    void OnScaleChanged() override { DrawSplash(); }
    LResult OnUserMessage(unsigned message, WParam wParam, LParam lParam) override;

private:
    // Background, version text, then the layered update.
    void DrawSplash();
    void PlaceAndDraw();
};
