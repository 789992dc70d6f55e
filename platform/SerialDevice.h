#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// How one call on an open serial port ended. Every call says why it stopped,
// so that a failure further up can name its cause instead of a bare "-1".
struct SerialOutcome {
    enum Kind : uint8_t {
        Ok,        // done: all bytes written, bytes read or counted, or bytes arrived while waiting
        TimedOut,  // the bound passed first: a write cut short, a wait that saw no byte
        HungUp,    // the other end is gone (box or bridge removed, pseudo-terminal closed)
        OsError,   // the system refused the call; code and text say how
    };
    Kind kind = Ok;
    long code = 0;     // the system's error number (errno, GetLastError) where it gave one
    std::string text;  // the system's own words for code (strerror, FormatMessageW)

    bool IsOk() const { return kind == Ok; }
    // Hung up or refused: nothing more will come over the port until it is
    // opened again.
    bool PortFailed() const { return kind == HungUp || kind == OsError; }

    static SerialOutcome Success() { return {}; }
    static SerialOutcome Timeout() { return {TimedOut, 0, {}}; }
    static SerialOutcome HangUp(long code = 0, std::string text = {})
    {
        return {HungUp, code, std::move(text)};
    }
    static SerialOutcome Error(long code, std::string text) { return {OsError, code, std::move(text)}; }
};

// Serial seam: one opened serial port. Implementations: termios on Linux
// (backends/posix), overlapped I/O on Windows (backends/win32), fakes in the
// tests.
class SerialDevice {
public:
    virtual ~SerialDevice() = default;
    // Line settings: baud rate and data bits; no parity, one stop bit where the
    // platform has no current settings to keep. False when the port refuses.
    virtual bool SetLine(uint32_t baud, int dataBits) = 0;
    // Driver receive and transmit queue sizes; false when refused.
    virtual bool SetQueues(uint32_t rxBytes, uint32_t txBytes) = 0;
    // Writes count bytes, waiting at most timeoutMs for the line to take them;
    // written says how many it took. Ok only when all of them went out;
    // TimedOut when the bound cut the write short.
    virtual SerialOutcome Write(const uint8_t* data, size_t count, uint32_t timeoutMs, size_t& written) = 0;
    // Number of bytes waiting in the receive queue, clearing line errors.
    // HungUp once the port is gone and nothing is left to read.
    virtual SerialOutcome BytesWaiting(size_t& waiting) = 0;
    // Reads what has arrived, at most max bytes, without waiting; got is 0
    // when nothing was there.
    virtual SerialOutcome Read(uint8_t* buffer, size_t max, size_t& got) = 0;
    // Blocks until bytes arrive (Ok) or timeoutMs passes (TimedOut). A port
    // that can deliver nothing (hung up, failed) reports so, but only after
    // waiting out the bound, so that callers that poll never spin.
    virtual SerialOutcome WaitForBytes(uint32_t timeoutMs) = 0;
};

// Why a port could not be opened, for callers that report it (the command-line
// tool); the window ignores it.
struct SerialOpenError {
    enum Kind { None, Missing, Busy, Permission, NotATty, Other } kind = None;
    std::string path;    // the device path that was tried
    std::string reason;  // the system's own words (strerror) or a short text
};

// Opens COM port n (1 and up) exclusively.
class SerialPortProvider {
public:
    virtual ~SerialPortProvider() = default;
    virtual std::unique_ptr<SerialDevice> OpenPort(int comNumber, SerialOpenError* error) = 0;
};
