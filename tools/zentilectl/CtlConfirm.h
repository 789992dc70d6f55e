#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "device/BoxPacket.h"
#include "tools/zentilectl/ConfirmSystem.h"
#include "tools/zentilectl/CtlCommon.h"

// --confirm: a change that stays only when the user keeps it. Before the change
// a watchdog process takes the boxes' earlier records; after it the command
// shows what changed and waits for a `y`. Anything else puts every box back
// with the requests an apply makes; when the command is gone before an
// answer (a hang-up, a kill), the watchdog puts them back at the deadline.

struct ConfirmOptions {
    bool on = false;
    uint32_t seconds = 0;
    std::string file;  // --confirm-file: its appearance keeps the change
};

// The options --confirm SECONDS and --confirm-file PATH, for a command's set.
void AddConfirmOptions(OptionSet& options);
// Reads them; false, reported (status 2), when they cannot be used: with
// --dry-run, on a system without a watchdog, without a terminal on standard
// input and without --confirm-file, or with a file that is there already.
bool ParseConfirmOptions(const CtlContext& ctx, const std::string& command, const CommandLine& a,
                         ConfirmOptions& options, int& status);

// A box whose settings a change may have to put back.
struct HeldBox {
    int com = 0;
    BoxPacket earlier;  // the box's answer before the change
};

class ConfirmRun {
public:
    // Inactive (every call a no-op that succeeds) when the options are off.
    ConfirmRun(const CtlContext& ctx, ConfirmOptions options);
    // A run left without Ask or PutBackAfterFailure leaves its watchdog to
    // put the boxes back at the deadline.
    ~ConfirmRun();
    ConfirmRun(const ConfirmRun&) = delete;
    ConfirmRun& operator=(const ConfirmRun&) = delete;

    bool Active() const { return options_.on; }
    // Before the change: a watchdog takes the earlier records. False,
    // reported, when none starts; then nothing may be changed.
    bool Hold(std::vector<HeldBox> boxes);
    // After a change that failed: every box is put back at once. Returns the
    // failure status.
    int PutBackAfterFailure();
    // After the change: shows on stderr what changed (now: the held boxes
    // with their records after the change, in the order held), asks, and keeps the change
    // (kOk) or puts every box back (kPutBack; kFailure when a box could not be
    // put back).
    int Ask(const std::vector<HeldBox>& now);

private:
    void StandDown();

    const CtlContext& ctx_;
    ConfirmOptions options_;
    std::vector<HeldBox> boxes_;
    std::unique_ptr<WatchdogHandle> watchdog_;
};

// The listed boxes of a session whose links are open, with their records as
// they are now (the selected box's from the session's records, the others
// queried). False, reported, when one does not answer.
bool ReadSessionBoxes(const CtlContext& ctx, BoxSession& session, std::vector<HeldBox>& boxes);

// Puts each box back to its earlier record, with the requests an apply makes;
// names each box put back, and each that could not be. True when all were.
bool PutBackBoxes(const CtlContext& ctx, const std::vector<HeldBox>& boxes);

// The watchdog's command (`zentilectl confirm-watchdog`, started by --confirm
// itself): reads the boxes and the time from the command, and puts the boxes
// back when the command ends without telling it to stand down.
inline constexpr const char* kWatchdogCommand = "confirm-watchdog";
int RunConfirmWatchdog(const CtlContext& ctx);
