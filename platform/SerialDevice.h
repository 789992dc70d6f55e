#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// Serial seam: one opened serial port. Implementations: termios on Linux
// (platform/posix), scripted fakes in the tests.
class SerialDevice {
public:
    virtual ~SerialDevice() = default;
    // Line settings: baud rate and data bits; no parity, one stop bit where the
    // platform has no current settings to keep. False when the port refuses.
    virtual bool SetLine(uint32_t baud, int dataBits) = 0;
    // Driver receive and transmit queue sizes; false when refused.
    virtual bool SetQueues(uint32_t rxBytes, uint32_t txBytes) = 0;
    // Writes up to count bytes, waiting at most timeoutMs for the line to take
    // them. Returns the number written (0..count), or -1 on an error.
    virtual long Write(const uint8_t* data, size_t count, uint32_t timeoutMs) = 0;
    // Number of bytes waiting in the receive queue, clearing line errors;
    // -1 when the port has failed (unplugged, hung up).
    virtual long BytesWaiting() = 0;
    // Reads what has arrived, at most max bytes, without waiting. Returns the
    // count read (0 when nothing was there) or -1 on an error.
    virtual long Read(uint8_t* buffer, size_t max) = 0;
    // Blocks until bytes arrive or timeoutMs passes, whichever comes first.
    // Never returns early without reason: a port that can deliver nothing
    // (hung up) still waits out the bound so callers never spin.
    virtual void WaitForBytes(uint32_t timeoutMs) = 0;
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
