#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tools/boxsim/BoxModel.h"
#include "tools/boxsim/EventLog.h"

// One simulated box on a pseudo-terminal. The simulator reads requests from
// the master side; clients open the slave through the link DIR/COM<n>.
//
// The simulator keeps its own descriptor on the slave open for its whole life,
// and never reads from it: while it is open the master never sees a hang-up,
// so clients can open and close the port as often as they like, and the line
// keeps its raw settings between clients. That descriptor is also what lets
// the simulator undo a client's TIOCEXCL: on a pseudo-terminal the exclusive
// flag outlives the client that set it, so a non-root client could not open
// the port a second time. An inotify watch on the slave tells when clients open
// and close it; when the last one closes, the flag is cleared, the line is made
// raw again and answers nobody can read any more are discarded, as with a real
// serial port that is closed.
class PtyBox {
public:
    using Sink = std::function<void(const std::string& line)>;

    PtyBox(const BoxConfig& config, const EventLog& log, Sink sink);
    ~PtyBox();
    PtyBox(const PtyBox&) = delete;
    PtyBox& operator=(const PtyBox&) = delete;

    // Creates the pseudo-terminal and the link DIR/COM<n>. A stale link is
    // replaced; anything else at that path is left alone and reported.
    bool Start(const std::string& dir, std::string& error);
    // Removes the link if it still points at this box's terminal.
    void RemoveLink();
    // Unplugs the box as a pulled cable would: the link goes, the terminal
    // closes (a client that holds the port sees it hang up) and answers not
    // yet written are lost. Plug gives it a new terminal and the link again;
    // the box keeps its settings and ID.
    void Pull();
    bool Plug(std::string& error);
    bool Pulled() const { return master_ < 0; }

    int MasterFd() const { return master_; }
    int WatchFd() const { return watch_; }
    int Com() const { return model_.Config().com; }
    const std::string& LinkPath() const { return link_; }
    const std::string& PtsPath() const { return pts_; }
    const BoxConfig& Config() const { return model_.Config(); }

    // Reads what clients sent and did, then writes the answers that are due
    // and drops stalled fragments. Call whenever either descriptor is
    // readable or a deadline has passed.
    void Service(int64_t nowMs);
    // The next time Service has something to do without new input, if any.
    std::optional<int64_t> NextDeadline() const;

private:
    struct PendingWrite {
        int64_t dueMs;
        std::vector<uint8_t> bytes;
    };

    void Emit(const std::string& line) const;
    void Schedule(const BoxEvent& event, int64_t nowMs);
    void MakeRaw();
    std::vector<BoxEvent> ReadRequests(int64_t nowMs);
    void ReadClientChanges(int& opened, int& closed);
    void LastClientClosed();
    void WriteDue(int64_t nowMs);

    BoxModel model_;
    const EventLog& log_;
    Sink sink_;
    int master_ = -1;
    int slave_ = -1;  // held open, never read
    int watch_ = -1;
    std::string pts_;
    std::string dir_;
    std::string link_;
    bool linked_ = false;
    int clients_ = 0;
    std::deque<PendingWrite> pending_;
    int64_t lastDueMs_ = 0;
};
