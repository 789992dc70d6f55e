#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <thread>

#include "device/BoxSession.h"
#include "mainwindow/BusyGate.h"
#include "mainwindow/PanelView.h"
#include "platform/MessageLoop.h"

// Hardware reset, software reset and apply, each on a worker thread, one at a
// time. A start claims the gate's worker (the window is busy from then on)
// and starts the thread; the worker does the serial traffic and hands every
// change of the window (records, controls, frames, message boxes) to the
// window's thread, waiting for it. The worker borrows the window's message
// loop, session, gate and panel, which outlive it.
class DeviceWorker {
public:
    enum class Operation : int32_t { HardwareReset, SoftwareReset, Apply };

    // What the worker asks of its window, on the window's thread: a frame
    // composed; a button's pending flag cleared; whether a test pattern is
    // on; whether an apply goes to every box; the device list's labels
    // written again; an error message of the error table shown.
    struct Window {
        std::function<void()> compose;
        std::function<void(uint32_t button)> freeButton;
        std::function<bool()> patternShown;
        std::function<bool()> applyToEveryBox;
        std::function<void()> relabelDevices;
        std::function<void(size_t error)> showError;
    };

    DeviceWorker(MessageLoop& loop, BoxSession& session, BusyGate& gate, PanelView& panel, Window window);
    ~DeviceWorker();

    // The buttons' handlers (F12 posts the Hardware Reset button's index too).
    void OnHardwareReset(uint32_t button) { Start(Operation::HardwareReset, button); }
    void OnSoftwareReset(uint32_t button) { Start(Operation::SoftwareReset, button); }
    void OnApply(uint32_t button) { Start(Operation::Apply, button); }

    bool Running() const { return gate_.WorkerRunning(); }
    // Blocks until a running worker has ended, keeping the message loop going
    // so that the worker's hand-overs are served; asks it to stop after its
    // current request, without further message boxes, when stopSoon is set.
    void Wait(bool stopSoon);
    // The session's commit function: runs a change of the session on the
    // window's thread, and there, while a worker runs, what the window does
    // with it.
    void Commit(SessionChange change, const SessionResult& result, const std::function<void()>& apply);

private:
    void Start(Operation operation, uint32_t button);
    void Run(Operation operation, uint8_t button);

    MessageLoop& loop_;
    BoxSession& session_;
    BusyGate& gate_;
    PanelView& panel_;
    Window window_;
    // Joined, never detached: the next start joins the previous (already
    // ended) one, and the destructor a last one.
    std::thread thread_;
    Operation operation_ = Operation::HardwareReset;
};
