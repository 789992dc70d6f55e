// Mouse and key input of the main window: the drag strip, the busy guard, the
// order in which control groups are hit-tested, and the pointer shape.
#include "mainwindow/MainControlRuns.h"
#include "mainwindow/MainWindow.h"

namespace {

bool InDragStrip(int32_t x, int32_t y)
{
    return x <= MainCtrl::kDragRight && y <= MainCtrl::kDragBottom;
}

}  // namespace

void MainWindow::SetPointer(HostCursor shape)
{
    currentCursor_ = shape;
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
    controls_.Press(x, y, [this](const SkinControlSet::Event& event) { ReportLater(event); });

    ComposeFrame();
    SkinDialog::OnLButtonDown(flags, x, y);
}

void MainWindow::OnLButtonUp(WParam flags, int32_t x, int32_t y)
{
    if (IsBusy())
        return;

    ReleaseCapture();
    controls_.Release(x, y, [this](const SkinControlSet::Event& event) { ReportLater(event); });

    ComposeFrame();
    SkinDialog::OnLButtonUp(flags, x, y);
}

void MainWindow::OnMouseMove(WParam flags, int32_t x, int32_t y)
{
    if (IsBusy()) {
        SetPointer(HostCursor::Arrow);
        return;
    }
    if (controls_.IsOverPressable(x, y)) {
        SetPointer(HostCursor::Hand);
        return;
    }

    // A resolution slider under the pointer or being dragged recomposes the
    // frame at every move; a bezel slider leaves that to its handler.
    const SkinControlSet::MoveResult moved = controls_.Move(x, y);
    if (moved.action.index >= 0) {
        if (moved.action.post)
            ReportLater(moved.Reported());
        if (moved.group != MainGroup::kBezelSliders)
            ComposeFrame();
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
