// Mouse and key input of the main window: the drag strip, the busy guard, the
// order in which control groups are hit-tested, and the pointer shape.
#include "mainwindow/MainWindow.h"

namespace {

bool InDragStrip(int32_t x, int32_t y)
{
    return x <= MainCtrl::kDragRight && y <= MainCtrl::kDragBottom;
}

}  // namespace

void MainWindow::PostAction(const ControlAction& action, WParam offset)
{
    if (action.post)
        PostMsg(action.message, action.wParam + offset, 0);
}

void MainWindow::SetPointer(HostCursor shape)
{
    m_currentCursor = shape;
    SendMsg(WM_SETCURSOR, 0, 0);
}

void MainWindow::OnLButtonDown(WParam flags, int32_t x, int32_t y)
{
    // The strip moves the window even while a device operation runs.
    if (InDragStrip(x, y)) {
        PostMsg(WM_NCLBUTTONDOWN, HTCAPTION, MakePointLParam(x, y));
        return;
    }
    if (IsBusy())
        return;

    SetCapture();
    PostAction(PressCheckBoxes(m_checkBox, x, y));
    PostAction(PressSwitches(m_switches, x, y));
    PressButtons(m_buttons, x, y);  // posts on release
    PostAction(PressRadioButtons(m_deviceRadios, x, y));
    PostAction(m_radios.Press(x, y));
    PostAction(PressSliders(ActiveResolutionSliders(), x, y), WParam(ActiveResolutionOffset()));
    PostAction(PressSliders(m_bezelSliders, x, y));

    ComposeFrame();
    SkinDialog::OnLButtonDown(flags, x, y);
}

void MainWindow::OnLButtonUp(WParam flags, int32_t x, int32_t y)
{
    if (IsBusy())
        return;

    ReleaseCapture();
    PostAction(ReleaseButtons(m_buttons, x, y));
    PostAction(ReleaseSliders(m_resSliders));
    PostAction(ReleaseSliders(m_bezelSliders));

    ComposeFrame();
    SkinDialog::OnLButtonUp(flags, x, y);
}

bool MainWindow::IsOverPressable(int32_t x, int32_t y) const
{
    if (IsOverClickable(std::span<const SkinCheck>(m_checkBox), x, y) ||
        IsOverClickable(std::span<const SkinSwitch>(m_switches), x, y) ||
        IsOverClickable(std::span<const SkinButton>(m_buttons), x, y) ||
        IsOverClickable(std::span<const SkinCheck>(m_deviceRadios), x, y))
        return true;
    return m_radios.IsOverClickable(x, y);
}

void MainWindow::OnMouseMove(WParam flags, int32_t x, int32_t y)
{
    if (IsBusy()) {
        SetPointer(HostCursor::Arrow);
        return;
    }
    if (IsOverPressable(x, y)) {
        SetPointer(HostCursor::Hand);
        return;
    }

    // A resolution slider under the pointer or being dragged recomposes the
    // frame at every move; a bezel slider leaves that to its handler.
    const ControlAction resolution = MoveSliders(ActiveResolutionSliders(), x, y);
    if (resolution.index >= 0) {
        PostAction(resolution, WParam(ActiveResolutionOffset()));
        ComposeFrame();
        SetPointer(HostCursor::Hand);
        return;
    }
    const ControlAction bezel = MoveSliders(m_bezelSliders, x, y);
    if (bezel.index >= 0) {
        PostAction(bezel);
        SetPointer(HostCursor::Hand);
        return;
    }

    SetPointer(HostCursor::Arrow);
    SkinDialog::OnMouseMove(flags, x, y);
}

// Enter and Escape never reach the dialog keys, so they neither close the
// window nor act on a control.
bool MainWindow::PreTranslateMessage(unsigned message, WParam wParam, LParam lParam)
{
    if (message == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE))
        return true;
    return SkinDialog::PreTranslateMessage(message, wParam, lParam);
}

// The window closes only through its Exit button.
void MainWindow::OnOK() {}

void MainWindow::OnCancel() {}
