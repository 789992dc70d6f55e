#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Clock.h"
#include "platform/SerialDevice.h"

// What went wrong on an open port, and in which call: the cause that a failed
// write or a port that failed during an answer wait reports.
struct LinkFault {
    enum Op : uint8_t { None, Write, Read, Wait } op = None;
    SerialOutcome outcome;

    bool Any() const { return op != None; }
};
// The call's name: "write", "read" or "wait".
const char* LinkFaultOpName(LinkFault::Op op);
// The cause in words is DescribeLinkFault (FailureText.h).
// A short fixed name of the outcome for machine-readable output: "ok",
// "timed-out", "hung-up", "os-error".
const char* SerialOutcomeName(SerialOutcome::Kind kind);

// The serial link to one controller box. Opens the port with the box's line
// settings and offers a write bounded in time and a read that never waits for
// data. It knows nothing of packets.
class BoxLink {
public:
    static constexpr uint32_t kBaudRate = 460800;
    static constexpr int kDataBits = 8;
    static constexpr uint32_t kQueueBytes = 10000;
    static constexpr uint32_t kWriteWaitMs = 1000;

    explicit BoxLink(SerialPortProvider* ports = nullptr) : ports_(ports) {}
    ~BoxLink() { Close(); }
    BoxLink(const BoxLink&) = delete;
    BoxLink& operator=(const BoxLink&) = delete;

    void SetPortProvider(SerialPortProvider* ports) { ports_ = ports; }

    // Opens COM port n. On a link that is already open this does nothing and
    // succeeds: the link stays on the port it was opened on.
    bool Open(int portNumber);
    // Releases the port; harmless on a closed link.
    void Close();
    bool IsOpen() const { return open_ && device_ != nullptr; }
    // The port the link was opened on, 0 when closed.
    int PortNumber() const { return IsOpen() ? port_ : 0; }

    // True when all count bytes were written within the write bound. A write
    // that the bound cuts short is a failure: the box would take the rest of
    // the packet for the start of the next request.
    bool Write(const uint8_t* bytes, size_t count);
    // Reads what is waiting, at most max bytes; 0 when nothing is waiting, the
    // link is closed, or the port failed.
    size_t Read(uint8_t* buffer, size_t max);
    // Blocks at most ms until bytes arrive; a closed link simply sleeps.
    void WaitForBytes(uint32_t ms, Clock& clock);
    // True once the open port reported a hang-up or an I/O error (box or
    // bridge unplugged). Nothing more can arrive over it: it writes nothing
    // until the link is closed and opened again.
    bool PortFailed() const { return IsOpen() && failed_; }
    // The last thing that went wrong on the port since it was opened: the
    // failure that ended it, or a write cut short by its bound. A failed port
    // keeps the fault that failed it.
    const LinkFault& LastFault() const { return fault_; }

    // Why the last Open failed (for tools that report it).
    const SerialOpenError& LastOpenError() const { return openError_; }

private:
    // Keeps a call's outcome when it is not Ok; a port that failed stays so.
    void Note(LinkFault::Op op, SerialOutcome outcome);

    SerialPortProvider* ports_;
    std::unique_ptr<SerialDevice> device_;
    int open_ = 0;
    int port_ = 0;
    bool failed_ = false;
    LinkFault fault_;
    SerialOpenError openError_;
};
