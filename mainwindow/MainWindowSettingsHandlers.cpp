// Handlers of the controls that edit the working record: display mode, clock
// sync, frame rate, resolutions, bezel limits and values. The settings model
// makes each edit; the window shows what it changed, with its own timing:
// sliders report through posted messages and the frame follows the release.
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

}  // namespace

// What an edit changed, on the controls: labels, bezel values put back to 0
// (the slider moves and reports), rebuilt bezel sliders, enablement. Nothing
// is composed here.
void MainWindow::ShowSettingsEffect(const SettingsEffect& effect)
{
    BoxPacket& working = m_session.Working();
    if (effect.relabel)
        UpdateResolutionLabels(working);
    if (effect.hBezelToZero) {
        SkinSlider& h = BezelSliders()[MainCtrl::kSldHBezel];
        if (h.GetStopIndex() != 0) {
            h.MoveToStop(0);
            PostMsg(MainMsg::kHBezel, MainCtrl::kSldHBezel, 0);
        }
    }
    if (effect.vBezelToZero) {
        SkinSlider& v = BezelSliders()[MainCtrl::kSldVBezel];
        if (v.GetStopIndex() != 0) {
            v.MoveToStop(0);
            PostMsg(MainMsg::kVBezel, MainCtrl::kSldVBezel, 0);
        }
    }
    if (effect.newHLimit)
        RebuildHBezelSlider(working[Record::kHLimit]);
    if (effect.newVLimit)
        RebuildVBezelSlider(working[Record::kVLimit]);
    if (effect.bezelOffer)
        UpdateBezelEnablement(working);
    if (effect.resolutionOffer)
        UpdateResolutionEnablement(working);
}

// --- radio groups and resolutions --------------------------------

// A settings radio group's message: the group rule, then the model's edit of
// that group. The frame composed by the group rule still shows the old
// choice; new lists, pictures and enablement appear with the release that
// follows. The device ID reaches the working record when the settings are
// applied.
void MainWindow::OnSettingChoice(SettingGroup group, WParam k)
{
    ApplyRadioGroupRule(group, k);
    ShowSettingsEffect(SettingsModel::Choose(group, m_session.Working(), Choice(k)));
}

// A DP2 slider that follows DP1 moves without reporting: byte 9 changes only
// when the DP2 slider itself reports or at apply time. No frame here: the
// mouse handler that posted composes.
void MainWindow::OnDp1Resolution(WParam index)
{
    if (IsDp1Slider(index))
        ShowSettingsEffect(
            SettingsModel::SetDp1(m_session.Working(), ResolutionSliders()[index].GetStopIndex()));
    ClearPending(ResolutionSliders(), index);
}

void MainWindow::OnDp2Resolution(WParam index)
{
    if (IsDp2Slider(index))
        SettingsModel::SetDp2(m_session.Working(), ResolutionSliders()[index].GetStopIndex());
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
        SettingsModel::SetHBezel(m_session.Working(), BezelSliders()[index].GetStopIndex());
        LabelBezel(m_session.Working()[Record::kHBezel], BezelLabels()[MainCtrl::kSldHBezel], L"HBezel = %d");
        ComposeFrame();
    }
    ClearPending(BezelSliders(), index);
}

void MainWindow::OnVBezel(WParam index)
{
    if (index < BezelSliders().size()) {
        SettingsModel::SetVBezel(m_session.Working(), BezelSliders()[index].GetStopIndex());
        LabelBezel(m_session.Working()[Record::kVBezel], BezelLabels()[MainCtrl::kSldVBezel], L"VBezel = %d");
        ComposeFrame();
    }
    ClearPending(BezelSliders(), index);
}
