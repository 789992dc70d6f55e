// The bezel preview: the display mode's panels over its bezel picture, shrunk
// by the current H and V bezel values.
#include <algorithm>

#include "device/SettingsRecord.h"
#include "mainwindow/BezelPreview.h"
#include "mainwindow/MainControlRuns.h"
#include "mainwindow/MainWindow.h"

namespace {

// Preview pixels for the value a bezel slider stands on (its limit is its
// stop count - 1; a thumb on no stop counts as -1).
int32_t SliderOffset(const SkinSlider& slider, float monitorSize, float previewSize)
{
    return BezelPreview::Offset(slider.stopCount - 1, slider.GetStopIndex(), monitorSize, previewSize);
}

}  // namespace

BezelPreview::Panels MainWindow::BezelPanels()
{
    // A disabled apply button goes with a disabled panel: the preview is then
    // drawn in greys.
    const bool applyDisabled = !MainRuns::Buttons(controls_)[MainCtrl::kBtnApply].IsEnabled();
    const uint32_t a = applyDisabled ? BezelPreview::kGreyA : BezelPreview::kLiveA;
    const uint32_t b = applyDisabled ? BezelPreview::kGreyB : BezelPreview::kLiveB;

    int32_t dx = 0;
    int32_t dy = 0;
    // Only the stretches shrink their panels by the bezels.
    const BezelPreview::MonitorSize monitor =
        BezelPreview::ShrunkMonitor(Record::Mode(panel_->Model().Working()));
    if (monitor.width > 0.0f)
        dx = SliderOffset(MainRuns::BezelSliders(controls_)[MainCtrl::kSldHBezel],
                          BezelPreview::kMonitorWidth, monitor.width);
    if (monitor.height > 0.0f)
        dy = SliderOffset(MainRuns::BezelSliders(controls_)[MainCtrl::kSldVBezel],
                          BezelPreview::kMonitorHeight, monitor.height);

    return BezelPreview::PanelsFor(panel_->Model().Working(), dx, dy, a, b);
}

void MainWindow::DrawBezelPreview()
{
    const BezelPreview::Panels panels = BezelPanels();
    for (int i = 0; i < panels.count; ++i) {
        const BezelPreview::Panel& p = panels.panel[static_cast<size_t>(i)];
        painter_.FillGradientRect(surface_, p.leftColour, p.rightColour, p.rect.left, p.rect.top,
                                  p.rect.right, p.rect.bottom);
    }
}

void MainWindow::AddBezelPreviewLook(SkinLook& look)
{
    const BezelPreview::Panels panels = BezelPanels();
    look.KnowArea();
    look.Add(panels.count);
    for (int i = 0; i < panels.count; ++i) {
        const BezelPreview::Panel& p = panels.panel[static_cast<size_t>(i)];
        look.Add(p.rect);
        look.Add(p.leftColour);
        look.Add(p.rightColour);
        // A gradient fills between its edges, whichever way round they are.
        look.AddArea(SkinRect{std::min(p.rect.left, p.rect.right), std::min(p.rect.top, p.rect.bottom),
                              std::max(p.rect.left, p.rect.right), std::max(p.rect.top, p.rect.bottom)});
    }
}
