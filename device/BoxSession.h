#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "device/BoxLink.h"
#include "device/BoxPacket.h"
#include "device/BoxTransaction.h"
#include "device/DeviceList.h"
#include "device/SessionSteps.h"
#include "device/SettingsModel.h"
#include "platform/Clock.h"
#include "platform/SerialDevice.h"

// How a sequence ended: the failing step, the list position it addressed,
// why its transaction failed (None when the session was told to stop before
// the step, Stopped when the stop cut its pause or answer wait short) and,
// when the port itself failed or refused the request, the port's cause.
struct SessionResult {
    SessionStep failed = SessionStep::None;
    int slot = -1;
    AnswerFailure why = AnswerFailure::None;
    LinkFault cause;

    bool Ok() const { return failed == SessionStep::None; }
};

// A change a sequence makes to the session's records or device list.
enum class SessionChange {
    ReadRecords,    // nothing changes: the sequence takes copies of the records to work on
    RecordsRead,    // answer, confirmed and working records take the box's answer
    AnswerRead,     // only the answer record takes the last answer received
    BoxIdChanged,   // the current box's entry took a new ID
    RequestFailed,  // the working record keeps the failed request's bytes 0 to 3
};

// The control session with the boxes on the serial ports: the device list
// with its six slots and current link, the three settings records (confirmed:
// what the selected box last reported; working: what is to be sent; answer:
// the last answer received), and the request sequences of the control centre
// and of the command-line tool, so that both put the same bytes on the wire.
//
// Threads. Reset, Apply and ApplyToEveryBox may run on a thread other than
// their owner's: they work on copies of the records and make every change of
// the records and of the device list's entries through the commit function,
// which the owner can point at its own thread (and wait there). Without one,
// changes run at once. The current link is the only state they write outside
// a commit. The other sequences run on the owner's thread: the pattern
// commands stamp the working record directly.
class BoxSession {
public:
    // Every command of connect, reset and apply is followed by this pause
    // before its answer is awaited; the pattern commands wait for none.
    static constexpr uint32_t kCommandPauseMs = 1000;
    static constexpr uint32_t kPatternPauseMs = 0;

    using Commit =
        std::function<void(SessionChange, const SessionResult&, const std::function<void()>& change)>;

    BoxSession(SerialPortProvider& ports, Clock& clock);
    BoxSession(const BoxSession&) = delete;
    BoxSession& operator=(const BoxSession&) = delete;

    void SetCommit(Commit commit) { commit_ = std::move(commit); }

    // Tells a running sequence to stop: a pause or answer wait in progress
    // ends within a poll period (AnswerFailure::Stopped), and the next step
    // it would take fails at once (AnswerFailure::None). Any thread.
    void RequestStop() { stop_ = true; }
    void ClearStop() { stop_ = false; }
    bool StopRequested() const { return stop_.load(); }

    const BoxPacket& Confirmed() const { return confirmed_; }
    const BoxPacket& Working() const { return working_; }
    const BoxPacket& Answer() const { return answer_; }
    // The owner edits the working record (the window through its settings
    // model) and packs its panel into it before an apply.
    BoxPacket& Working() { return working_; }
    const DeviceList& Devices() const { return devices_; }
    // For owners that fill a list themselves (tests, tools).
    DeviceList& Devices() { return devices_; }
    int Count() const { return devices_.count; }
    int Selected() const { return devices_.selectedDevice; }

    // Discovery on COM1 to COM14, then the first box found becomes selected
    // and current and its answer to a query goes into the three records.
    SessionResult Connect();
    // What the last Connect's discovery saw on each port it tried.
    const std::vector<PortProbe>& DiscoveryProbes() const { return probes_; }
    // Closes every link and forgets the boxes (selection back to the first).
    void Disconnect();
    // Makes list position slot selected and current; when its link is open,
    // queries it and takes the answer into the records.
    SessionResult Select(int slot);
    // Select's query of the current box with an answer wait of waitMs (a
    // light query: is the box still there?); its answer goes into the
    // records. A link whose port failed is opened again first, so a box
    // plugged in again is found.
    SessionResult Probe(uint32_t waitMs);
    // Reset of the current box, then a query whose answer goes into the
    // records.
    SessionResult Reset(ResetKind kind);
    // The requests Apply and ApplyToEveryBox would send now (the settings
    // model's plans for the records and the device list as they stand).
    ApplyPlan PlanApply() const;
    ApplyPlan PlanApplyToEveryBox() const;
    // Carries out PlanApply: the working record to the current box.
    SessionResult Apply();
    // Carries out PlanApplyToEveryBox: the working record's settings to every
    // listed box in turn. Afterwards the selected box is current again and,
    // after a full run, its quiet re-read goes into the records.
    SessionResult ApplyToEveryBox();
    // Pattern on (or RGBW on: code) and pattern off for list position slot,
    // which becomes current.
    SessionResult PatternOn(int slot, uint8_t code);
    SessionResult PatternOff(int slot);
    // Pattern on for the box at list position slot when its link is open,
    // then the selected box again, read quietly (PatternOnListedBox); and
    // pattern off to every listed box, then the same.
    void PatternOnListedBox(int slot, uint8_t code);
    void PatternOffEveryBox();

private:
    void Change(SessionChange change, const SessionResult& result, const std::function<void()>& apply);
    // The box's answer goes into the answer, confirmed and working records.
    void TakeAnswer(const BoxPacket& answer);
    SessionResult Fail(SessionStep step, int slot, AnswerFailure why);
    // On a worker: the failed request's stamp goes into the working record.
    SessionResult FailRequest(const BoxPacket& request, SessionStep step, int slot, AnswerFailure why);
    // Makes the selected box current and, when it answers a query, takes the
    // answer into the records; nothing is reported.
    void QuerySelectedQuietly();
    ApplyPlan PlanFrom(const BoxPacket& confirmed, const BoxPacket& working, bool everyBox) const;
    // Sends one request of a plan over link: a command stamps and sends
    // request, a query reads into answer. False, with why, when it fails or
    // the session was told to stop.
    bool Carry(BoxLink* link, const PlannedRequest& step, BoxPacket& request, BoxPacket& answer,
               AnswerFailure& why);

    Clock& clock_;
    DeviceList devices_;
    BoxPacket confirmed_;
    BoxPacket working_;
    BoxPacket answer_;
    Commit commit_;
    std::atomic<bool> stop_{false};
    std::vector<PortProbe> probes_;
};
