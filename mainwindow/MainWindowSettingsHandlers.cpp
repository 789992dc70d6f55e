// Handlers of the controls that edit the working record: display mode, clock
// sync, frame rate, resolutions, bezel limits and values. The window's
// settings model makes each edit; ShowPanel shows what it changed, with the
// window's own timing: sliders report through posted messages and the frame
// follows the release.
#include <cwchar>

#include "device/SettingsModel.h"
#include "device/SettingsRecord.h"
#include "mainwindow/ClearPending.h"
#include "mainwindow/MainWindow.h"

namespace {

constexpr size_t kBezelLabelChars = 127;

bool IsDp1Slider(WParam index)
{
    return index == MainCtrl::kSldDp1At60 || index == MainCtrl::kSldDp1At120;
}

bool IsDp2Slider(WParam index)
{
    return index == MainCtrl::kSldDp2At60 || index == MainCtrl::kSldDp2At120;
}

int Choice(WParam k)
{
    return k < 64 ? static_cast<int>(k) : -1;
}

// The frame rate whose pair a resolution slider belongs to (0: 60 Hz).
int SliderRate(WParam index)
{
    return index == MainCtrl::kSldDp1At120 || index == MainCtrl::kSldDp2At120 ? 1 : 0;
}

}  // namespace

// --- radio groups and resolutions --------------------------------

// A settings radio group's message: the group rule, then the model's edit of
// that group. The frame composed by the group rule still shows the old
// choice; new lists, pictures and enablement appear with the release that
// follows. The device ID reaches the working record when the settings are
// applied.
void MainWindow::OnSettingChoice(SettingGroup group, WParam k)
{
    ApplyRadioGroupRule(group, k);
    ShowPanel(m_panel.Select(group, Choice(k)));
}

// A DP2 slider that follows DP1 moves without reporting: byte 9 changes only
// when the DP2 slider itself reports or at apply time. A slider of the pair
// not shown reports only when it was held while the frame rate changed; its
// stop stays with its own rate. No frame here: the mouse handler that posted
// composes.
void MainWindow::OnDp1Resolution(WParam index)
{
    if (IsDp1Slider(index))
        ShowPanel(m_panel.MoveDp1(SliderRate(index), ResolutionSliders()[index].GetStopIndex()));
    ClearPending(ResolutionSliders(), index);
}

void MainWindow::OnDp2Resolution(WParam index)
{
    if (IsDp2Slider(index))
        m_panel.MoveDp2(SliderRate(index), ResolutionSliders()[index].GetStopIndex());
    ClearPending(ResolutionSliders(), index);
}

// --- bezel values ----------------------------------------------------------

namespace {

// The label of a bezel value; a thumb on no stop reads 255.
void LabelBezel(uint8_t value, SkinLabel& label, const wchar_t* format)
{
    wchar_t text[kBezelLabelChars] = {};
    std::swprintf(text, kBezelLabelChars, format, int(value));
    label.text = text;
}

}  // namespace

void MainWindow::OnHBezel(WParam index)
{
    if (index < BezelSliders().size()) {
        m_panel.MoveHBezel(BezelSliders()[index].GetStopIndex());
        LabelBezel(m_panel.Working()[Record::kHBezel], BezelLabels()[MainCtrl::kSldHBezel], L"HBezel = %d");
        ComposeFrame();
    }
    ClearPending(BezelSliders(), index);
}

void MainWindow::OnVBezel(WParam index)
{
    if (index < BezelSliders().size()) {
        m_panel.MoveVBezel(BezelSliders()[index].GetStopIndex());
        LabelBezel(m_panel.Working()[Record::kVBezel], BezelLabels()[MainCtrl::kSldVBezel], L"VBezel = %d");
        ComposeFrame();
    }
    ClearPending(BezelSliders(), index);
}
