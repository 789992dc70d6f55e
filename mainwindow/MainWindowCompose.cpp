// Painting the main window and enabling or disabling its panel.
#include "device/SettingsRecord.h"
#include "mainwindow/MainWindow.h"

std::span<SkinSlider> MainWindow::ActiveResolutionSliders()
{
    return std::span<SkinSlider>(m_resSliders).subspan(static_cast<size_t>(ActiveResolutionOffset()), 2);
}

int MainWindow::ActiveResolutionOffset() const
{
    return Record::FrameRateBit(m_session.Working()) != 0 ? MainCtrl::kSldDp1At120 : MainCtrl::kSldDp1At60;
}

// Every frame is drawn in full, always in this order, and handed to the host.
void MainWindow::ComposeFrame()
{
    SkinSurface& surface = m_surface;

    m_workPath = m_skinRootPath + L"GUIFrameMain/GUIFrameMainBK.qmg";
    DrawSkinBackground(0, 0, 0, 0, 255, m_workPath);

    for (const SkinLabel& label : m_fixedLabels)
        label.Draw(surface);
    for (const SkinLabel& label : m_deviceLabels)
        label.Draw(surface);
    for (const SkinCheck& radio : m_deviceRadios)
        radio.Draw(surface);

    // Only the pictures of the working record's display mode (the mode
    // pictures themselves are never visible).
    const int mode = Record::ModeIndex(m_session.Working());
    m_images[static_cast<size_t>(MainCtrl::kImgModeFirst + mode)].Draw(surface);
    m_images[static_cast<size_t>(MainCtrl::kImgBezelFirst + mode)].Draw(surface);
    DrawBezelPreview();

    m_checkBox[0].Draw(surface);
    for (const SkinSwitch& sw : m_switches)
        sw.Draw(surface);
    for (const SkinButton& button : m_buttons)
        button.Draw(surface);

    m_radios.Draw(surface);

    for (const SkinSlider& slider : ActiveResolutionSliders())
        slider.Draw(surface);
    if (Record::FrameRateBit(m_session.Working()) != 0) {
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

    for (const SkinLabel& label : m_bezelLabels)
        label.Draw(surface);
    for (const SkinSlider& slider : m_bezelSliders)
        slider.Draw(surface);

    m_images[MainCtrl::kImgHotKeys].Draw(surface);
    if (IsBusy())
        m_images[MainCtrl::kImgBusyShade].Draw(surface);

    UpdateLayeredFrame();
}

// Enabling maps a selected check or radio button (3) back to 1, so callers
// only enable a panel they disabled before. The title, the Serial COM switch
// and the Exit button are never touched.
void MainWindow::SetPanelEnabled(bool enable)
{
    const bool greyed = !enable;
    for (size_t i = 1; i < m_fixedLabels.size(); ++i)
        m_fixedLabels[i].greyed = greyed;
    for (SkinLabel& label : m_deviceLabels)
        label.greyed = greyed;

    for (SkinPicture& image : m_images)
        enable ? image.Enable() : image.Disable();

    for (int i = MainCtrl::kBtnHwReset; i <= MainCtrl::kBtnApply; ++i)
        enable ? m_buttons[i].Enable() : m_buttons[i].Disable();

    enable ? m_checkBox[0].Enable() : m_checkBox[0].Disable();
    for (int i : {MainCtrl::kSwPattern, MainCtrl::kSwRgbw})
        enable ? m_switches[i].Enable() : m_switches[i].Disable();

    m_radios.SetEnabled(enable);
    for (SkinCheck& radio : m_deviceRadios)
        enable ? radio.Enable() : radio.Disable();

    for (SkinSlider& slider : m_resSliders)
        enable ? slider.Enable() : slider.Disable();
    for (SkinSlider& slider : m_bezelSliders)
        enable ? slider.Enable() : slider.Disable();

    for (auto* labels : {&m_dp1Labels60, &m_dp2Labels60}) {
        for (SkinLabel& label : *labels)
            label.greyed = greyed;
    }
    for (auto* labels : {&m_dp1Labels120, &m_dp2Labels120}) {
        for (SkinLabel& label : *labels)
            label.greyed = greyed;
    }
    for (SkinLabel& label : m_bezelLabels)
        label.greyed = greyed;
}
