#pragma once
#include <string>

#include "tools/zentilectl/ConfirmSystem.h"

// --confirm on POSIX systems: the answer read from descriptor 0 with poll, the
// watchdog started with posix_spawn from /proc/self/exe in a new session,
// joined to the command by two pipes.
class PosixConfirmSystem : public ConfirmSystem {
public:
    // traceFile: the wire trace the watchdog appends to as well ("" for none).
    explicit PosixConfirmSystem(std::string traceFile) : traceFile_(std::move(traceFile)) {}

    bool InputIsTerminal() override;
    void DiscardInput() override;
    LineWait ReadAnswer(uint32_t ms, std::string& line) override;
    std::unique_ptr<WatchdogHandle> StartWatchdog(std::string& why) override;
    void BecomeWatchdog() override;
    LineWait ReadOrder(uint32_t ms, std::string& line) override;
    void Reply(const std::string& line) override;

private:
    std::string traceFile_;
    std::string pending_;  // bytes read from descriptor 0 after the last line
};
