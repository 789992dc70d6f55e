// Hardware reset, software reset and apply: the box session's sequences, run
// on one short-lived worker thread so that the window keeps being served while
// a box works.
//
// Threads. The worker only runs the session's sequence, which does the serial
// traffic. Every change the session makes to its records and device list comes
// through the session's commit function, which the window runs on its own
// thread with RunOnUiThread, together with what the window does about it (the
// controls, the device-list labels, a message box), in the order the sequence
// needs it. The window's thread therefore never sees a record or a control
// change under its feet and no frame is drawn by two threads. Outside those
// hand-overs the worker writes only the session's current link, which nothing
// on the window's thread uses while a worker runs: the mouse is ignored while
// busy and the hot keys are refused.
//
// Lifetime. The thread is joined, never detached: the next start joins the
// previous (already ended) one, and Disconnect - which the window runs when it
// is destroyed - waits for a running worker while it keeps the message loop
// going, so the worker never outlives the window.
#include <atomic>
#include <cstdint>
#include <system_error>
#include <thread>

#include "device/BoxSession.h"
#include "mainwindow/ClearPending.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/TextTables.h"

namespace {

// How long each round of the message loop may block while the window waits
// for its worker to end.
constexpr uint32_t kWaitRoundMs = 10;

}  // namespace

struct MainWindow::WorkerState {
    std::thread thread;

    ~WorkerState()
    {
        if (thread.joinable())
            thread.join();
    }
};

bool MainWindow::WorkerRunning() const
{
    return m_gate.WorkerRunning();
}

void MainWindow::WaitForWorker(bool stopSoon)
{
    if (!m_workerState)
        return;
    WorkerState& worker = *m_workerState;
    // When the window goes away: no further requests, no message boxes.
    if (stopSoon && m_gate.WorkerRunning())
        m_session.RequestStop();
    while (m_gate.WorkerRunning())
        Host().PumpMessages(kWaitRoundMs);
    if (worker.thread.joinable())
        worker.thread.join();
}

void MainWindow::StartDeviceOperation(int32_t kind, WParam buttonIndex)
{
    if (m_gate.Busy() || m_gate.PatternActive())
        return;
    if (kind != kOpApply &&
        (Switches()[MainCtrl::kSwPattern].IsSelected() || Switches()[MainCtrl::kSwRgbw].IsSelected()))
        return;
    // Claimed here, on the window's thread, before the thread exists: no
    // message handled after this one can see the panel idle while a worker
    // is about to start.
    if (!m_gate.ClaimWorker())
        return;

    m_workerButtonIndex = int32_t(buttonIndex);
    m_workerKind = kind;
    if (!m_workerState)
        m_workerState = std::make_shared<WorkerState>();
    WorkerState& worker = *m_workerState;
    // The previous worker released the gate in its last hand-over; at most
    // its return is still to come.
    if (worker.thread.joinable())
        worker.thread.join();

    ComposeFrame();

    m_session.ClearStop();
    m_gate.SetWorkerRunning(true);
    const uint8_t index = uint8_t(buttonIndex & 0xFF);
    try {
        worker.thread = std::thread([this, kind, index] { RunDeviceWorker(kind, index); });
    } catch (const std::system_error&) {
        m_gate.SetWorkerRunning(false);
        m_gate.ReleaseWorker();
        ComposeFrame();
        ClearPending(Buttons(), index);
    }
}

void MainWindow::CommitSessionChange(SessionChange change, const SessionResult& result,
                                     const std::function<void()>& apply)
{
    Host().RunOnUiThread([&] {
        const bool onWorker = WorkerRunning();
        if (onWorker && change == SessionChange::ReadRecords && m_workerKind == kOpApply)
            m_session.Working() = m_panel.Packed();
        apply();
        if (!onWorker)
            return;
        switch (change) {
            case SessionChange::RecordsRead:
                // A reset shows what the box reports now; an apply leaves the
                // panel as the user set it, unless the box reports settings
                // other than the panel's (it did not take them all).
                if (m_workerKind != kOpApply || !m_panel.Shows(m_session.Working())) {
                    LoadPanel();
                }
                break;
            case SessionChange::BoxIdChanged:
                for (int i = 0; i < m_session.Count() && i < MainCtrl::kDeviceSlots; ++i)
                    UpdateDeviceLabel(i);
                break;
            case SessionChange::RequestFailed:
                if (!m_session.StopRequested())
                    ShowDeviceError(StepMessage(result.failed, m_workerKind == kOpHardwareReset
                                                                   ? ResetKind::Hardware
                                                                   : ResetKind::Software));
                break;
            case SessionChange::ReadRecords:
            case SessionChange::AnswerRead:
                break;
        }
    });
}

void MainWindow::RunDeviceWorker(int32_t kind, uint8_t buttonIndex)
{
    switch (kind) {
        case kOpHardwareReset:
            m_session.Reset(ResetKind::Hardware);
            break;
        case kOpSoftwareReset:
            m_session.Reset(ResetKind::Software);
            break;
        case kOpApply: {
            bool everyBox = false;
            Host().RunOnUiThread([&] { everyBox = m_deviceSettingSync != 0; });
            if (everyBox)
                m_session.ApplyToEveryBox();
            else
                m_session.Apply();
            break;
        }
        default:
            break;
    }
    Host().RunOnUiThread([&] {
        m_gate.ReleaseWorker();
        ComposeFrame();
        ClearPending(Buttons(), buttonIndex);
    });
    // The last touch of the window: from here on the window may go.
    m_gate.SetWorkerRunning(false);
}
