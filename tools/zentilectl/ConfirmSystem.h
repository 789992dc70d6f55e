#pragma once
#include <cstdint>
#include <memory>
#include <string>

// What --confirm asks of the system: the user's answer from the terminal, and
// a watchdog process that outlives the command, puts the boxes back when the
// command is gone before the user kept the change, and stands down when told.

// How a wait for one line ended.
enum class LineWait { Line, End, TimedOut };

// The command's end of a running watchdog: lines to its standard input, lines
// from its standard output.
class WatchdogHandle {
public:
    // Dropping a handle without Finish leaves the watchdog on its own: it
    // then sees the end of its input, as when the command is killed.
    virtual ~WatchdogHandle() = default;
    // One line to the watchdog; false when it is gone.
    virtual bool Send(const std::string& line) = 0;
    // The watchdog's next line within ms, without its line end.
    virtual LineWait Receive(uint32_t ms, std::string& line) = 0;
    // Ends the watchdog's input and waits at most ms for it to end; false
    // when it is still running then.
    virtual bool Finish(uint32_t ms) = 0;
};

class ConfirmSystem {
public:
    virtual ~ConfirmSystem() = default;
    // Whether standard input is a terminal, where a user can answer.
    virtual bool InputIsTerminal() = 0;
    // Forgets what was typed on standard input so far: keys pressed while the
    // change was sent answer nothing.
    virtual void DiscardInput() = 0;
    // The next line typed on standard input within ms, without its line end.
    virtual LineWait ReadAnswer(uint32_t ms, std::string& line) = 0;
    // Starts the watchdog: this program again with the command
    // `confirm-watchdog`, in a session of its own (a hang-up of the
    // terminal does not reach it), tracing where this program traces. Null,
    // with the reason, when it cannot be started.
    virtual std::unique_ptr<WatchdogHandle> StartWatchdog(std::string& why) = 0;

    // In the watchdog: from now on hang-ups, Ctrl-C and a closed pipe do not
    // end the process.
    virtual void BecomeWatchdog() = 0;
    // In the watchdog: the command's next line within ms, and a line back.
    virtual LineWait ReadOrder(uint32_t ms, std::string& line) = 0;
    virtual void Reply(const std::string& line) = 0;
};
