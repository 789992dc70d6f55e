// Painting the main window and enabling or disabling its panel.
#include "device/SettingsRecord.h"
#include "mainwindow/CGUIGDIPlusMfcFrameMain.h"

std::span<CGUICtrlSlider> CGUIGDIPlusMfcFrameMain::ActiveResolutionSliders()
{
    return std::span<CGUICtrlSlider>(m_resSliders).subspan(static_cast<size_t>(ActiveResolutionOffset()), 2);
}

int CGUIGDIPlusMfcFrameMain::ActiveResolutionOffset() const
{
    return Record::FrameRateBit(m_working) != 0 ? MainCtrl::kSldDp1At120 : MainCtrl::kSldDp1At60;
}

// Every frame is drawn in full, always in this order, and handed to the host.
void CGUIGDIPlusMfcFrameMain::ComposeFrame()
{
    CGUIMemSurface& surface = m_surface;

    m_workPath = m_skinRootPath + L"GUIFrameMain/GUIFrameMainBK.qmg";
    DrawSkinBackground(0, 0, 0, 0, 255, m_workPath);

    for (const CGUIStcText& label : m_fixedLabels)
        label.Draw(surface);
    for (const CGUIStcText& label : m_deviceLabels)
        label.Draw(surface);
    for (const CGUICtrlCheck& radio : m_deviceRadios)
        radio.Draw(surface);

    // Only the pictures of the working record's display mode (the mode
    // pictures themselves are never visible).
    const int mode = Record::ModeIndex(m_working);
    m_images[static_cast<size_t>(MainCtrl::kImgModeFirst + mode)].Draw(surface);
    m_images[static_cast<size_t>(MainCtrl::kImgBezelFirst + mode)].Draw(surface);
    DrawBezelPreview();

    m_checkBox[0].Draw(surface);
    for (const CGUICtrlSwitch& sw : m_switches)
        sw.Draw(surface);
    for (const CGUICtrlBtn& button : m_buttons)
        button.Draw(surface);

    for (std::span<const CGUICtrlCheck> group :
         {std::span<const CGUICtrlCheck>(m_rdoDisplayMode), std::span<const CGUICtrlCheck>(m_rdoClockSync),
          std::span<const CGUICtrlCheck>(m_rdoFrameRate), std::span<const CGUICtrlCheck>(m_rdoHLimit),
          std::span<const CGUICtrlCheck>(m_rdoVLimit), std::span<const CGUICtrlCheck>(m_rdoDeviceId)}) {
        for (const CGUICtrlCheck& radio : group)
            radio.Draw(surface);
    }

    for (const CGUICtrlSlider& slider : ActiveResolutionSliders())
        slider.Draw(surface);
    if (Record::FrameRateBit(m_working) != 0) {
        for (size_t i = 0; i < m_dp1Labels120.size(); ++i) {
            m_dp1Labels120[i].Draw(surface);
            m_dp2Labels120[i].Draw(surface);
        }
    } else {
        for (size_t i = 0; i < m_dp1Labels60.size(); ++i) {
            m_dp1Labels60[i].Draw(surface);
            m_dp2Labels60[i].Draw(surface);
        }
    }

    for (const CGUIStcText& label : m_bezelLabels)
        label.Draw(surface);
    for (const CGUICtrlSlider& slider : m_bezelSliders)
        slider.Draw(surface);

    m_images[MainCtrl::kImgHotKeys].Draw(surface);
    if (IsBusy())
        m_images[MainCtrl::kImgBusyShade].Draw(surface);

    UpdateLayeredFrame();
}

// Enabling maps a selected check or radio button (3) back to 1, so callers
// only enable a panel they disabled before. The title, the Serial COM switch
// and the Exit button are never touched.
void CGUIGDIPlusMfcFrameMain::SetPanelEnabled(bool enable)
{
    const bool greyed = !enable;
    for (size_t i = 1; i < m_fixedLabels.size(); ++i)
        m_fixedLabels[i].greyed = greyed;
    for (CGUIStcText& label : m_deviceLabels)
        label.greyed = greyed;

    for (CGUIStcImage& image : m_images)
        enable ? image.Enable() : image.Disable();

    for (int i = MainCtrl::kBtnHwReset; i <= MainCtrl::kBtnApply; ++i)
        enable ? m_buttons[i].Enable() : m_buttons[i].Disable();

    enable ? m_checkBox[0].Enable() : m_checkBox[0].Disable();
    for (int i : {MainCtrl::kSwPattern, MainCtrl::kSwRgbw})
        enable ? m_switches[i].Enable() : m_switches[i].Disable();

    for (std::span<CGUICtrlCheck> group :
         {std::span<CGUICtrlCheck>(m_rdoDisplayMode), std::span<CGUICtrlCheck>(m_rdoClockSync),
          std::span<CGUICtrlCheck>(m_rdoFrameRate), std::span<CGUICtrlCheck>(m_rdoHLimit),
          std::span<CGUICtrlCheck>(m_rdoVLimit), std::span<CGUICtrlCheck>(m_deviceRadios),
          std::span<CGUICtrlCheck>(m_rdoDeviceId)}) {
        for (CGUICtrlCheck& radio : group)
            enable ? radio.Enable() : radio.Disable();
    }

    for (CGUICtrlSlider& slider : m_resSliders)
        enable ? slider.Enable() : slider.Disable();
    for (CGUICtrlSlider& slider : m_bezelSliders)
        enable ? slider.Enable() : slider.Disable();

    for (auto* labels : {&m_dp1Labels60, &m_dp2Labels60}) {
        for (CGUIStcText& label : *labels)
            label.greyed = greyed;
    }
    for (auto* labels : {&m_dp1Labels120, &m_dp2Labels120}) {
        for (CGUIStcText& label : *labels)
            label.greyed = greyed;
    }
    for (CGUIStcText& label : m_bezelLabels)
        label.greyed = greyed;
}
