// Painting the main window and enabling or disabling its panel.
#include "device/SettingsRecord.h"
#include "mainwindow/MainWindow.h"

int32_t MainWindow::SelectorValue(int32_t selector) const
{
    switch (selector) {
        case MainGroup::kSelMode:
            return Record::ModeIndex(m_session.Working());
        case MainGroup::kSelFrameRate:
            return Record::FrameRateBit(m_session.Working()) != 0 ? 1 : 0;
        case MainGroup::kSelBusy:
            return IsBusy() ? 1 : 0;
        default:
            return 0;
    }
}

// Every frame is drawn in full, always in the control set's order, and handed
// to the host.
void MainWindow::ComposeFrame()
{
    m_workPath = m_skinRootPath + L"GUIFrameMain/GUIFrameMainBK.qmg";
    DrawSkinBackground(0, 0, 0, 0, 255, m_workPath);
    m_controls.Draw(m_surface);
    UpdateLayeredFrame();
}

// Enabling maps a selected check or radio button (3) back to 1, so callers
// only enable a panel they disabled before. The title, the Serial COM switch
// and the Exit button keep their state.
void MainWindow::SetPanelEnabled(bool enable)
{
    m_controls.SetEnabled(enable);
}
