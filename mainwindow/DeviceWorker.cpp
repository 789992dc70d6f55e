// Hardware reset, software reset and apply: the box session's sequences, run
// on one short-lived worker thread so that the window keeps being served while
// a box works.
//
// Threads. The worker only runs the session's sequence, which does the serial
// traffic. Every change the session makes to its records and device list comes
// through the session's commit function, which the window's thread runs with
// RunOnUiThread, together with what the window does about it (the controls,
// the device-list labels, a message box), in the order the sequence needs it.
// The window's thread therefore never sees a record or a control change under
// its feet and no frame is drawn by two threads. Outside those hand-overs the
// worker writes only the session's current link, which nothing on the
// window's thread uses while a worker runs: the mouse is ignored while busy
// and the hot keys are refused.
//
// Lifetime. The window waits for a running worker when it disconnects, which
// it does when it is destroyed, keeping the message loop going, so the worker
// never outlives the window.
#include "mainwindow/DeviceWorker.h"

#include <system_error>

#include "device/SessionSteps.h"

namespace {

// How long each round of the message loop may block while the window waits
// for its worker to end.
constexpr uint32_t kWaitRoundMs = 10;

}  // namespace

DeviceWorker::DeviceWorker(MessageLoop& loop, BoxSession& session, BusyGate& gate, PanelView& panel,
                           Window window)
    : loop_(loop), session_(session), gate_(gate), panel_(panel), window_(std::move(window))
{}

DeviceWorker::~DeviceWorker()
{
    if (thread_.joinable())
        thread_.join();
}

void DeviceWorker::Wait(bool stopSoon)
{
    // When the window goes away: no further requests, no message boxes.
    if (stopSoon && gate_.WorkerRunning())
        session_.RequestStop();
    while (gate_.WorkerRunning())
        loop_.PumpMessages(kWaitRoundMs);
    if (thread_.joinable())
        thread_.join();
}

void DeviceWorker::Start(Operation operation, uint32_t button)
{
    if (gate_.Busy() || gate_.PatternActive())
        return;
    if (operation != Operation::Apply && window_.patternShown())
        return;
    // Claimed here, on the window's thread, before the thread exists: no
    // message handled after this one can see the panel idle while a worker
    // is about to start.
    if (!gate_.ClaimWorker())
        return;

    operation_ = operation;
    // The previous worker released the gate in its last hand-over; at most
    // its return is still to come.
    if (thread_.joinable())
        thread_.join();

    window_.compose();

    session_.ClearStop();
    gate_.SetWorkerRunning(true);
    const uint8_t index = uint8_t(button & 0xFF);
    try {
        thread_ = std::thread([this, operation, index] { Run(operation, index); });
    } catch (const std::system_error&) {
        gate_.SetWorkerRunning(false);
        gate_.ReleaseWorker();
        window_.compose();
        window_.freeButton(index);
    }
}

void DeviceWorker::Commit(SessionChange change, const SessionResult& result,
                          const std::function<void()>& apply)
{
    loop_.RunOnUiThread([&] {
        const bool onWorker = Running();
        if (onWorker && change == SessionChange::ReadRecords && operation_ == Operation::Apply)
            session_.Working() = panel_.Model().Packed();
        apply();
        if (!onWorker)
            return;
        switch (change) {
            case SessionChange::RecordsRead:
                // A reset shows what the box reports now; an apply leaves the
                // panel as the user set it, unless the box reports settings
                // other than the panel's (it did not take them all).
                if (operation_ != Operation::Apply || !panel_.Model().Shows(session_.Working())) {
                    panel_.Load();
                }
                break;
            case SessionChange::BoxIdChanged:
                window_.relabelDevices();
                break;
            case SessionChange::RequestFailed:
                if (!session_.StopRequested())
                    window_.showError(StepMessage(result.failed, operation_ == Operation::HardwareReset
                                                                     ? ResetKind::Hardware
                                                                     : ResetKind::Software));
                break;
            case SessionChange::ReadRecords:
            case SessionChange::AnswerRead:
                break;
        }
    });
}

void DeviceWorker::Run(Operation operation, uint8_t button)
{
    switch (operation) {
        case Operation::HardwareReset:
            session_.Reset(ResetKind::Hardware);
            break;
        case Operation::SoftwareReset:
            session_.Reset(ResetKind::Software);
            break;
        case Operation::Apply: {
            bool everyBox = false;
            loop_.RunOnUiThread([&] { everyBox = window_.applyToEveryBox(); });
            if (everyBox)
                session_.ApplyToEveryBox();
            else
                session_.Apply();
            break;
        }
    }
    loop_.RunOnUiThread([&] {
        gate_.ReleaseWorker();
        window_.compose();
        window_.freeButton(button);
    });
    // The last touch of the window: from here on the window may go.
    gate_.SetWorkerRunning(false);
}
