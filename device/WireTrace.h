#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "platform/AppendFile.h"
#include "platform/Clock.h"
#include "platform/SerialDevice.h"

// The wire trace for support: one line per packet and per event on every port
// the program opens, with the monotonic time in milliseconds and the COM port:
//
//   1234.567 COM3 open
//   1234.601 COM3 tx 00 54 44 01 05 00 00 00 02 02 00 32 0f 00 00 aa  settings, value 1
//   1235.612 COM3 rx 00 00 1e 01 05 00 00 00 02 02 00 32 0f 00 00 aa  answer to settings
//   1235.700 COM3 tx ff  query
//   1236.002 COM3 rx 05 aa  (2 bytes, not a whole answer)
//   1240.118 COM3 fail read: the port hung up (the box or its cable was removed)
//   1240.120 COM3 close
//
// "tx" goes to the box, "rx" comes from it. Received bytes are gathered into
// answers of 16; what is left over when the next request goes out (or the
// port closes) is written as a short piece. A port that fails to open is
// written with the system's reason.
class WireTrace {
public:
    WireTrace(std::unique_ptr<AppendFile> file, Clock& clock);

    void Event(int com, const std::string& text);
    void Packet(int com, const char* direction, const uint8_t* bytes, size_t count);

private:
    void Write(int com, const std::string& text);

    std::unique_ptr<AppendFile> file_;
    Clock& clock_;
    std::mutex mutex_;  // the window's thread and its worker may both write
};

// Ports whose traffic goes into a wire trace. Wraps the system's ports and
// owns them and the trace.
class TracingPortProvider : public SerialPortProvider {
public:
    TracingPortProvider(std::unique_ptr<SerialPortProvider> ports, std::unique_ptr<AppendFile> file,
                        Clock& clock);
    std::unique_ptr<SerialDevice> OpenPort(int comNumber, SerialOpenError* error) override;

private:
    std::unique_ptr<SerialPortProvider> ports_;
    WireTrace trace_;
};

// The ports as they are when path is empty; else the ports traced into the
// file at path, opened for appending. A file that cannot be opened leaves the
// ports untraced and says why in warning (for the program to report once).
std::unique_ptr<SerialPortProvider> TraceWirePorts(std::unique_ptr<SerialPortProvider> ports,
                                                   const std::string& path, Clock& clock,
                                                   AppendFileOpener open, std::string& warning);
