// Painting the main window and enabling or disabling its panel.
#include "device/SettingsRecord.h"
#include "mainwindow/MainControlRuns.h"
#include "mainwindow/MainWindow.h"

int32_t MainWindow::SelectorValue(int32_t selector) const
{
    switch (selector) {
        case MainGroup::kSelMode:
            return Record::ModeIndex(panel_->Model().Working());
        case MainGroup::kSelFrameRate:
            return Record::FrameRateBit(panel_->Model().Working()) != 0 ? 1 : 0;
        case MainGroup::kSelBusy:
            return IsBusy() ? 1 : 0;
        default:
            return 0;
    }
}

// Every frame shows the background and the control set in its order, and is
// handed to the host. The frame cache draws only the groups from the first one
// that changed; the pixels are those of a frame drawn in full.
void MainWindow::ComposeFrame()
{
    workPath_ = skinRootPath_ + L"GUIFrameMain/GUIFrameMainBK.qmg";
    std::vector<SkinFrameCache::Step> steps;
    steps.reserve(MainGroup::kCount + 1);
    steps.push_back(BackgroundStep(0, 0, 0, 0, 255, workPath_));
    controls_.AppendSteps(steps);
    frameCache_.Compose(surface_, steps);
    UpdateLayeredFrame();
}

// Enabling maps a selected check or radio button (3) back to 1, so callers
// only enable a panel they disabled before. The title, the Serial COM switch
// and the Exit button keep their state.
void MainWindow::SetPanelEnabled(bool enable)
{
    controls_.SetEnabled(enable);
}
