#pragma once
#include <atomic>
#include <cstdint>

// What keeps the main window's operations apart, owned by the window: whether
// boxes are connected, the device-operation worker (claimed, and its thread
// running), a switched-on test pattern and the ESC operation. The start
// handlers and the hot keys read it; connection, the worker, the pattern
// switches and the ESC operation write it. Everything but the worker's
// running state is written on the window's thread; the atomics let a worker
// and a waiting thread read it safely.
class BusyGate {
public:
    void SetConnected(bool connected) { connected_ = connected; }
    bool Connected() const { return connected_.load(); }

    // A device operation claims the worker with one compare-and-swap, so that
    // two can never both start; false when one holds it already. While it is
    // held the window is busy: it ignores presses and releases and shades
    // every frame. The worker's last hand-over releases it.
    bool ClaimWorker() { return Claim(worker_); }
    void ReleaseWorker() { worker_ = false; }
    bool Busy() const { return worker_.load(); }

    // The worker's thread: running from just before it starts until its very
    // last touch of the window, after its last hand-over.
    void SetWorkerRunning(bool running) { workerRunning_ = running; }
    bool WorkerRunning() const { return workerRunning_.load(); }

    void SetPatternActive(bool active) { pattern_ = active; }
    bool PatternActive() const { return pattern_.load(); }

    // The ESC operation (every pattern off) claims the gate for its run.
    bool ClaimEscape() { return Claim(escape_); }
    void ReleaseEscape() { escape_ = false; }
    bool EscapeBusy() const { return escape_.load(); }

    // True while any operation runs that silences the hot keys.
    bool AnyOperationRunning() const { return Busy() || PatternActive() || EscapeBusy(); }
    // The hot keys post nothing without a connection or while an operation runs.
    bool SilencesHotKeys() const { return !Connected() || AnyOperationRunning(); }

private:
    // Sets a free flag in one compare-and-swap; false when it was set.
    static bool Claim(std::atomic<bool>& flag)
    {
        bool idle = false;
        return flag.compare_exchange_strong(idle, true);
    }

    std::atomic<bool> connected_{false};
    std::atomic<bool> worker_{false};
    std::atomic<bool> workerRunning_{false};
    std::atomic<bool> pattern_{false};
    std::atomic<bool> escape_{false};
};
