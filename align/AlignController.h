#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "device/BoxPacket.h"
#include "device/BoxSession.h"
#include "device/SettingsModel.h"
#include "platform/Clock.h"

// The bezel values and limits zentile-align steers a box to.
struct AlignTarget {
    uint8_t hLimit = 0;
    uint8_t vLimit = 0;
    uint8_t hBezel = 0;
    uint8_t vBezel = 0;
    bool operator==(const AlignTarget&) const = default;

    static AlignTarget Of(const BoxPacket& record);
};

// The record `zentilectl set --com N --h-limit .. --v-limit .. --h-bezel ..
// --v-bezel ..` sends to a box that reported base: a limit the box already
// holds is no edit, a bezel goes in only where the settings offer it.
BoxPacket RecordFor(const BoxPacket& base, const AlignTarget& target);

// Makes the box on COM port com the session's only box and reads its record
// into the session, as `zentilectl set --com N` does. False, with the line
// that says why ("COM3: cannot open ...", "COM3: query: no answer within
// 20 s"), when the port does not open or the box does not answer.
bool ReadOneBox(BoxSession& session, int com, std::string& problem);
// ReadOneBox in two: the port opened as the session's only box (at once),
// then its record read (up to the answer wait, which the session's stop cuts
// short).
bool OpenBoxPort(BoxSession& session, int com, std::string& problem);
bool QueryOpenBox(BoxSession& session, int com, std::string& problem);

// Why a session step failed: its step and the cause in words.
std::string DescribeFailure(const SessionResult& result);

// The keys of the pattern, as the window maps them.
enum class AlignKey { Right, Left, Up, Down, HLimitUp, HLimitDown, VLimitUp, VLimitDown, Keep, Undo };

// How the last apply went, for the pattern.
struct AlignStatus {
    bool applying = false;
    int applies = 0;      // applies finished so far (write-back included)
    std::string failure;  // "the end of the apply was not confirmed: the port hung up ..."
    // Set by a light query that found the box gone ("the port hung up ..."),
    // cleared by one it answers again.
    std::string missing;
    bool leaving = false;  // Enter or Esc was pressed, or a signal came
    bool keeping = false;  // ... and it was Enter: the last change goes out
};

// The alignment of one box, on the user-interface thread: the keys edit a
// panel of the settings model (so a new limit puts its bezel to 0 as in the
// window), and every change reaches the box through the box session's apply,
// carried out on a worker. While an apply runs, keys only move the target;
// when it ends, the latest target is sent if it differs from what went out,
// so holding a key never queues applies.
//
// Leaving: Keep (Enter) lets the last target reach the box and ends; Undo
// (Esc, closing the window) and Quit(status) (a signal) write back the record
// the box had at start, when anything was sent, and end. A failed apply is
// shown and ends the run with status 1 once the user leaves. A second Esc
// while the box has not yet answered stops waiting for it and ends at once
// with status 1, naming what it may still hold.
//
// Between applies, Probe sends a light query now and then, so a box that
// goes away is shown before the next key.
class AlignController {
public:
    // How long a light query waits for the answer.
    static constexpr uint32_t kProbeWaitMs = 1500;
    // A second Esc sooner than this after the first is taken for the same
    // press (a key held until it repeats) and changes nothing.
    static constexpr uint32_t kSecondEscMs = 700;

    struct Hooks {
        // Runs work on the worker thread.
        std::function<void(std::function<void()>)> startWork;
        // Hands work from the worker to the user-interface thread.
        std::function<void(std::function<void()>)> toUi;
        // Something the pattern shows changed (user-interface thread).
        std::function<void()> changed;
        // The run ended; ExitStatus and ExitMessage say how.
        std::function<void()> finished;
        // The time a second Esc is measured in; without it every second Esc
        // counts.
        Clock* clock = nullptr;
    };

    // session holds the box at list position slot, read: its records are the
    // box's. Between applies the session is the caller's; during one it
    // belongs to the worker.
    AlignController(BoxSession& session, int slot, Hooks hooks);
    AlignController(const AlignController&) = delete;
    AlignController& operator=(const AlignController&) = delete;

    // Starts with an H bezel of its own (from millimetres): applied at once.
    void StartWithHBezel(int hBezel);

    void OnKey(AlignKey key, bool shift);
    // Writes back the start record and ends with status; a second one while
    // that runs ends at once, as a second Esc does.
    void Quit(int status);
    // A light query of the box when nothing else is sent and the run is not
    // ending; its outcome sets or clears Status().missing.
    void Probe();
    // The last way out, when the user-interface thread cannot go on (the
    // display went away): once the worker has ended, writes the start record
    // back on the calling thread, when anything was sent, and ends with
    // status.
    void PutBackNow(int status);

    int Com() const { return com_; }
    const BoxPacket& StartRecord() const { return start_; }
    // The record the keys have made so far (what the box will hold).
    const BoxPacket& TargetRecord() const { return panel_.Working(); }
    BezelsOffered Offered() const { return SettingsModel::OfferedBezels(panel_.Working()); }
    const AlignStatus& Status() const { return status_; }
    bool Finished() const { return finished_; }
    int ExitStatus() const { return exitStatus_; }
    // The stderr lines of a failed run (empty otherwise), each ending in "\n".
    const std::string& ExitMessage() const { return exitMessage_; }

private:
    struct Outcome {
        SessionResult result;
        BoxPacket confirmed;
        bool reread = false;
    };

    // What a job does on the worker: after a failure the box's record is
    // read first, then the target goes out.
    Outcome Send(const AlignTarget& target, bool reread);
    void OnProbed(const SessionResult& result);
    // Stops waiting for a silent box and ends at once.
    void Abandon();
    void Steer(SettingGroup group, int step);
    void MoveBezel(bool horizontal, int delta);
    // Sends the target unless an apply runs (then it waits its turn).
    void Request();
    void StartApply(const AlignTarget& target, bool writeBack);
    void OnApplied(const Outcome& outcome, bool writeBack);
    void Leave(int status, bool keep);
    // Carries on leaving once no apply runs: the kept target or the write-back.
    void Proceed();
    void Finish();

    BoxSession& session_;
    int slot_;
    int com_;
    Hooks hooks_;
    BoxPacket start_;
    SettingsModel panel_;

    bool busy_ = false;
    bool probing_ = false;
    bool sentAny_ = false;
    bool lastFailed_ = false;
    std::optional<AlignTarget> inFlight_;
    std::optional<AlignTarget> lastSent_;
    // The latest target other than the start record that went out: what the
    // box may hold when the write-back does not reach it.
    std::optional<AlignTarget> mayHold_;
    AlignStatus status_;

    bool leaving_ = false;
    bool keep_ = false;
    uint32_t leftAtMs_ = 0;  // the clock's millisecond count at the first Enter or Esc
    bool finished_ = false;
    int exitStatus_ = 0;
    std::string firstFailure_;
    std::string exitMessage_;
};
