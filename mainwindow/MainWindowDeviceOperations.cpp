// Hardware reset, software reset and apply: fixed request sequences with
// fixed pauses, run on one short-lived worker thread so that the window keeps
// being served while a box works.
//
// Threads. The worker only does serial traffic. Whatever touches the window -
// the three records, the controls, the device-list labels, a frame, a message
// box - it hands to the window's thread with RunOnUiThread and waits for, in
// the order the sequence needs it. The window's thread therefore never sees a
// record or a control change under its feet and no frame is drawn by two
// threads. The worker reads the records only inside those hand-overs (it
// works on copies) and writes nothing of the window itself except the current
// link of the device list, which nothing on the window's thread uses while a
// worker runs: the mouse is ignored while busy and the hot keys are refused.
//
// Lifetime. The thread is joined, never detached: the next start joins the
// previous (already ended) one, and Disconnect - which the window runs when it
// is destroyed - waits for a running worker while it keeps the message loop
// going, so the worker never outlives the window.
#include <atomic>
#include <cstdint>
#include <system_error>
#include <thread>

#include "mainwindow/TextTables.h"
#include "device/BoxTransaction.h"
#include "device/SettingsRecord.h"
#include "mainwindow/ProcessFlags.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/ClearPending.h"

namespace {

// Every command these operations send is followed by this pause before its
// answer is awaited.
constexpr uint32_t kCommandPauseMs = 1000;
// How long each round of the message loop may block while the window waits
// for its worker to end.
constexpr uint32_t kWaitRoundMs = 10;

}  // namespace

struct MainWindow::WorkerState {
    std::thread thread;
    std::atomic<bool> running{false};
    // Set when the window goes away: no further requests, no message boxes.
    std::atomic<bool> stop{false};

    ~WorkerState()
    {
        if (thread.joinable())
            thread.join();
    }
};

bool MainWindow::WorkerRunning() const
{
    return m_workerState && m_workerState->running.load();
}

void MainWindow::WaitForWorker(bool stopSoon)
{
    if (!m_workerState)
        return;
    WorkerState& worker = *m_workerState;
    if (stopSoon && worker.running.load())
        worker.stop = true;
    while (worker.running.load())
        Host().PumpMessages(kWaitRoundMs);
    if (worker.thread.joinable())
        worker.thread.join();
}

void MainWindow::StartDeviceOperation(int32_t kind, WParam buttonIndex)
{
    if (ProcessFlags::workerBusy.load() != 0 || ProcessFlags::patternActive.load() != 0)
        return;
    if (kind != kOpApply &&
        (m_switches[MainCtrl::kSwPattern].IsSelected() || m_switches[MainCtrl::kSwRgbw].IsSelected()))
        return;
    // Claimed here, on the window's thread, before the thread exists: no
    // message handled after this one can see the panel idle while a worker
    // is about to start.
    if (!ProcessFlags::ClaimWorker())
        return;

    m_workerButtonIndex = int32_t(buttonIndex);
    m_workerKind = kind;
    if (!m_workerState)
        m_workerState = std::make_shared<WorkerState>();
    WorkerState& worker = *m_workerState;
    // The previous worker released the flag in its last hand-over; at most
    // its return is still to come.
    if (worker.thread.joinable())
        worker.thread.join();

    SetBusy(true);
    ComposeFrame();

    worker.stop = false;
    worker.running = true;
    const uint8_t index = uint8_t(buttonIndex & 0xFF);
    try {
        worker.thread = std::thread([this, kind, index] { RunDeviceWorker(kind, index); });
    } catch (const std::system_error&) {
        worker.running = false;
        SetBusy(false);
        ComposeFrame();
        ProcessFlags::ReleaseWorker();
        ClearPending(m_buttons, index);
    }
}

void MainWindow::RunDeviceWorker(int32_t kind, uint8_t buttonIndex)
{
    switch (kind) {
    case kOpHardwareReset:
        RunResetOnWorker(BoxProtocol::kHardwareReset, ErrorText::kHardwareResetNotConfirmed,
                         ErrorText::kHardwareResetReadBack);
        break;
    case kOpSoftwareReset:
        RunResetOnWorker(BoxProtocol::kSoftwareReset, ErrorText::kSoftwareResetNotConfirmed,
                         ErrorText::kSoftwareResetReadBack);
        break;
    case kOpApply:
        RunApplyOnWorker();
        break;
    default:
        break;
    }
    Host().RunOnUiThread([&] {
        SetBusy(false);
        ComposeFrame();
        ProcessFlags::ReleaseWorker();
        ClearPending(m_buttons, buttonIndex);
    });
    // The last touch of the window: from here on the window may go.
    m_workerState->running = false;
}

void MainWindow::FailOnWorker(const BoxPacket& request, size_t errorIndex)
{
    Host().RunOnUiThread([&] {
        // A request stamps its code, marker and value into the working
        // record; that stamp stays, nothing else of the records changes.
        for (size_t i = 0; i < 4; ++i)
            m_working[i] = request[i];
        if (!m_workerState->stop.load())
            ShowDeviceError(errorIndex);
    });
}

void MainWindow::RunResetOnWorker(uint8_t code, size_t commandError, size_t queryError)
{
    BoxPacket request;
    BoxPacket answer;
    BoxLink* link = nullptr;
    uint8_t boxId = 0;
    Host().RunOnUiThread([&] {
        request = m_working;
        answer = m_answer;
        link = m_devices.CurrentLink();
        boxId = m_devices.Current().boxId;
    });
    if (m_workerState->stop.load())
        return;

    if (!SendCommand(link, m_clock, request, code, boxId, kCommandPauseMs)) {
        FailOnWorker(request, commandError);
        return;
    }
    if (m_workerState->stop.load() || !QueryBox(link, m_clock, answer)) {
        FailOnWorker(request, queryError);
        return;
    }
    Host().RunOnUiThread([&] {
        m_answer = answer;
        m_confirmed = answer;
        m_working = answer;
        LoadSelections();
        UpdateBezelEnablement(m_working);
        UpdateResolutionEnablement(m_working);
    });
}

void MainWindow::RunApplyOnWorker()
{
    BoxPacket request;
    BoxPacket confirmed;
    BoxPacket answer;
    bool everyBox = false;
    int count = 0;
    Host().RunOnUiThread([&] {
        PackSelections();
        request = m_working;
        confirmed = m_confirmed;
        answer = m_answer;
        everyBox = m_deviceSettingSync != 0;
        count = m_devices.count;
    });
    const std::atomic<bool>& stop = m_workerState->stop;
    const uint8_t newId = request[Record::kBoxId];

    if (everyBox) {
        size_t failure = SIZE_MAX;
        for (int i = 0; i < count && i < DeviceList::kSlots && failure == SIZE_MAX; ++i) {
            m_devices.SetCurrent(i);
            BoxLink* link = m_devices.CurrentLink();
            if (!link->IsOpen())
                continue;
            const uint8_t boxId = m_devices.entries[size_t(i)].boxId;
            if (stop.load() ||
                !SendCommand(link, m_clock, request, BoxProtocol::kSettings, boxId, kCommandPauseMs))
                failure = ErrorText::kApplySettingsNotConfirmed;
            else if (stop.load() ||
                     !SendCommand(link, m_clock, request, BoxProtocol::kApplyEnd, boxId, kCommandPauseMs))
                failure = ErrorText::kApplyEndNotConfirmed;
            else if (stop.load() || !QueryBox(link, m_clock, answer))
                failure = ErrorText::kApplyReadBack;
        }
        Host().RunOnUiThread([&] {
            // Single-box operations that follow go to the box the list shows.
            m_devices.SetCurrent(m_devices.selectedDevice);
            m_answer = answer;
            if (failure == SIZE_MAX) {
                m_confirmed = answer;
                m_working = answer;
            }
        });
        if (failure != SIZE_MAX)
            FailOnWorker(request, failure);
        return;
    }

    BoxLink* link = m_devices.CurrentLink();
    BoxEntry& entry = m_devices.Current();
    if (!SettingsEqual(confirmed, request) &&
        (stop.load() ||
         !SendCommand(link, m_clock, request, BoxProtocol::kSettings, entry.boxId, kCommandPauseMs))) {
        FailOnWorker(request, ErrorText::kApplySettingsNotConfirmed);
        return;
    }
    if (newId != confirmed[Record::kBoxId]) {
        if (stop.load() ||
            !SendCommand(link, m_clock, request, BoxProtocol::kSetId, newId, kCommandPauseMs)) {
            FailOnWorker(request, ErrorText::kApplySetIdNotConfirmed);
            return;
        }
        Host().RunOnUiThread([&] {
            entry.boxId = newId;
            for (int i = 0; i < m_devices.count && i < MainCtrl::kDeviceSlots; ++i)
                UpdateDeviceLabel(i);
        });
    }
    if (stop.load() ||
        !SendCommand(link, m_clock, request, BoxProtocol::kApplyEnd, entry.boxId, kCommandPauseMs)) {
        FailOnWorker(request, ErrorText::kApplyEndNotConfirmed);
        return;
    }
    if (stop.load() || !QueryBox(link, m_clock, answer)) {
        FailOnWorker(request, ErrorText::kApplyReadBack);
        return;
    }
    Host().RunOnUiThread([&] {
        m_answer = answer;
        m_confirmed = answer;
        m_working = answer;
    });
}
