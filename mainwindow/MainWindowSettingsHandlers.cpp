// Handlers of the controls that edit the working record: display mode, clock
// sync, frame rate, resolutions, bezel limits and values.
#include <cwchar>

#include "device/SettingsRecord.h"
#include "mainwindow/ClearPending.h"
#include "mainwindow/MainWindow.h"

namespace {

constexpr WParam kDisplayModes = 4;
constexpr WParam kClockSyncs = 3;
constexpr WParam kFrameRates = 2;
constexpr WParam kHLimits = 6;
constexpr WParam kVLimits = 4;
constexpr uint8_t kHLimitStep = 50;
constexpr uint8_t kVLimitStep = 15;
constexpr size_t kBezelLabelChars = 127;

// A slider's stop as a record byte: no stop (-1) becomes 0xFF.
uint8_t StopByte(const SkinSlider& slider)
{
    return static_cast<uint8_t>(slider.GetStopIndex());
}

bool IsDp1Slider(WParam index)
{
    return index == MainCtrl::kSldDp1At60 || index == MainCtrl::kSldDp1At120;
}

bool IsDp2Slider(WParam index)
{
    return index == MainCtrl::kSldDp2At60 || index == MainCtrl::kSldDp2At120;
}

}  // namespace

// --- display mode, clock sync, frame rate, resolutions --------------------------------

// The frame composed by the group rule still shows the old mode; the new
// lists, pictures and enablement appear with the release that follows.
void MainWindow::OnDisplayModeSelect(WParam k)
{
    ApplyRadioGroupRule(m_rdoDisplayMode, k);
    if (k >= kDisplayModes)
        return;
    Record::SetModeIndex(m_session.Working(), static_cast<int>(k));
    UpdateResolutionLabels(m_session.Working());
    UpdateBezelEnablement(m_session.Working());
    UpdateResolutionEnablement(m_session.Working());
}

void MainWindow::OnClockSyncSelect(WParam k)
{
    ApplyRadioGroupRule(m_rdoClockSync, k);
    if (k >= kClockSyncs)
        return;
    Record::SetClockSync(m_session.Working(), static_cast<uint32_t>(k));
    UpdateBezelEnablement(m_session.Working());
}

// Bytes 8 and 9 keep the previous frame rate's stops until a slider of the new
// frame rate reports, or until the selections are packed at apply time. The
// bezel sliders follow the new frame rate at once: bezel compensation exists
// only at 60 Hz.
void MainWindow::OnFrameRateSelect(WParam k)
{
    ApplyRadioGroupRule(m_rdoFrameRate, k);
    if (k >= kFrameRates)
        return;
    Record::SetFrameRateBit(m_session.Working(), static_cast<uint32_t>(k));
    UpdateResolutionLabels(m_session.Working());
    UpdateBezelEnablement(m_session.Working());
    UpdateResolutionEnablement(m_session.Working());
}

// A new DP1 resolution puts both bezel values back to 0, and where DP2 follows
// DP1 it moves the DP2 slider along (which does not report: byte 9 changes
// only when the DP2 slider itself reports or at apply time). No frame here:
// the mouse handler that posted composes.
void MainWindow::OnDp1Resolution(WParam index)
{
    if (!IsDp1Slider(index)) {
        ClearPending(m_resSliders, index);
        return;
    }
    UpdateResolutionEnablement(m_session.Working());

    SkinSlider& h = m_bezelSliders[MainCtrl::kSldHBezel];
    if (h.GetStopIndex() != 0) {
        h.MoveToStop(0);
        PostMsg(MainMsg::kHBezel, MainCtrl::kSldHBezel, 0);
    }
    SkinSlider& v = m_bezelSliders[MainCtrl::kSldVBezel];
    if (v.GetStopIndex() != 0) {
        v.MoveToStop(0);
        PostMsg(MainMsg::kVBezel, MainCtrl::kSldVBezel, 0);
    }

    m_session.Working()[Record::kDp1Resolution] = StopByte(m_resSliders[index]);
    m_resSliders[index].pending = false;
}

void MainWindow::OnDp2Resolution(WParam index)
{
    if (IsDp2Slider(index))
        m_session.Working()[Record::kDp2Resolution] = StopByte(m_resSliders[index]);
    ClearPending(m_resSliders, index);
}

// --- bezel limits and values ----------------------------------------------------------

// A new H limit rebuilds the H slider on stop 0; the limit "0" also puts both
// bezel values back to 0.
void MainWindow::OnHLimitSelect(WParam k)
{
    ApplyRadioGroupRule(m_rdoHLimit, k);
    if (k >= kHLimits)
        return;
    if (k == 0) {
        m_session.Working()[Record::kHLimit] = 0;
        SkinSlider& h = m_bezelSliders[MainCtrl::kSldHBezel];
        if (h.GetStopIndex() != 0) {
            h.MoveToStop(0);
            PostMsg(MainMsg::kHBezel, MainCtrl::kSldHBezel, 0);
        }
        SkinSlider& v = m_bezelSliders[MainCtrl::kSldVBezel];
        if (v.GetStopIndex() != 0) {
            v.MoveToStop(0);
            PostMsg(MainMsg::kVBezel, MainCtrl::kSldVBezel, 0);
        }
    } else {
        m_session.Working()[Record::kHLimit] = static_cast<uint8_t>(kHLimitStep * k);
    }
    RebuildHBezelSlider(m_session.Working()[Record::kHLimit]);
    UpdateBezelEnablement(m_session.Working());
}

void MainWindow::OnVLimitSelect(WParam k)
{
    ApplyRadioGroupRule(m_rdoVLimit, k);
    if (k >= kVLimits)
        return;
    m_session.Working()[Record::kVLimit] = static_cast<uint8_t>(kVLimitStep * (k + 1));
    RebuildVBezelSlider(m_session.Working()[Record::kVLimit]);
    UpdateBezelEnablement(m_session.Working());
}

namespace {

// The bezel value a slider reports, its record byte and its label; a thumb on
// no stop reads 255.
uint8_t ReportBezel(const SkinSlider& slider, SkinLabel& label, const wchar_t* format)
{
    const uint8_t value = StopByte(slider);
    wchar_t text[kBezelLabelChars] = {};
    std::swprintf(text, kBezelLabelChars, format, int(value));
    label.text = text;
    return value;
}

}  // namespace

void MainWindow::OnHBezel(WParam index)
{
    if (index < m_bezelSliders.size()) {
        m_session.Working()[Record::kHBezel] =
            ReportBezel(m_bezelSliders[index], m_bezelLabels[MainCtrl::kSldHBezel], L"HBezel = %d");
        ComposeFrame();
    }
    ClearPending(m_bezelSliders, index);
}

void MainWindow::OnVBezel(WParam index)
{
    if (index < m_bezelSliders.size()) {
        m_session.Working()[Record::kVBezel] =
            ReportBezel(m_bezelSliders[index], m_bezelLabels[MainCtrl::kSldVBezel], L"VBezel = %d");
        ComposeFrame();
    }
    ClearPending(m_bezelSliders, index);
}
