/*
 * Wraps each opened serial port in a TracedDevice, which passes every call to the real port
 * unchanged and writes what crossed the wire, and each failure, to a shared WireTrace. Sent bytes
 * are traced as they go out. Received bytes are gathered into packet-size pieces, and any
 * remainder is flushed before the next write and when the port closes. WireTrace stamps each line
 * with the clock's time and the COM number, then writes it under a mutex. TraceWirePorts decides
 * whether tracing is installed at all.
 */
#include "device/WireTrace.h"

#include <cstdio>
#include <vector>

#include "device/BoxLink.h"
#include "device/BoxPacket.h"
#include "device/FailureText.h"

namespace {

std::string CodeName(uint8_t code)
{
    const char* name = BoxProtocol::CommandName(code);
    return name ? std::string(name) : std::string("unknown code ").append(std::to_string(code));
}

// What a packet means: the request's command and value, or which request an
// answer echoes.
std::string Decode(bool toBox, const uint8_t* bytes, size_t count)
{
    // Built by appending: GCC 12 warns falsely about "literal" + std::string
    // temporaries here.
    std::string text;
    // A lone query byte is the only short request given a name. It is tested before the size
    // check, which would otherwise report it as a piece.
    if (toBox && count == 1 && bytes[0] == BoxProtocol::kQuery)
        return "query";
    if (count != BoxProtocol::kPacketSize) {
        text.append("(").append(std::to_string(count)).append(" bytes, not a whole ");
        text.append(toBox ? "request)" : "answer)");
        return text;
    }
    // In a request, byte 0 is the command code and byte 3 its value.
    if (toBox)
        return text.append(CodeName(bytes[0])).append(", value ").append(std::to_string(bytes[3]));
    // An answer's byte 0 echoes the request's code, or holds kResync. Byte 15, the last of a whole
    // packet, is checked for the end marker.
    if (bytes[0] == BoxProtocol::kResync)
        text.append("resync");
    else
        text.append("answer to ").append(CodeName(bytes[0]));
    if (bytes[15] != BoxProtocol::kEndMarker)
        text.append(", no end marker");
    return text;
}

// One open port, traced: every call goes to the port, what it carried and
// every failure to the trace.
class TracedDevice : public SerialDevice {
public:
    // Open is traced on construction and close in the destructor, so a device's lines are always
    // bracketed by the two.
    TracedDevice(std::unique_ptr<SerialDevice> device, WireTrace& trace, int com)
        : device_(std::move(device)), trace_(trace), com_(com)
    {
        trace_.Event(com_, "open");
    }
    ~TracedDevice() override
    {
        // Leftover received bytes are written before the port is released, so any piece precedes
        // the close line.
        FlushPiece();
        device_.reset();
        trace_.Event(com_, "close");
    }

    bool SetLine(uint32_t baud, int dataBits) override
    {
        const bool ok = device_->SetLine(baud, dataBits);
        if (!ok)
            trace_.Event(com_, "fail: the port refused " + std::to_string(baud) + " baud, " +
                                   std::to_string(dataBits) + " data bits");
        return ok;
    }
    bool SetQueues(uint32_t rxBytes, uint32_t txBytes) override
    {
        return device_->SetQueues(rxBytes, txBytes);
    }

    SerialOutcome Write(const uint8_t* data, size_t count, uint32_t timeoutMs, size_t& written) override
    {
        // Flushing first puts an unfinished answer ahead of the new request, as on the wire.
        FlushPiece();
        SerialOutcome outcome = device_->Write(data, count, timeoutMs, written);
        // Only the bytes actually sent are traced. A short write that is not a port failure is
        // logged with its counts, e.g. "10 of 16 bytes went out within 500 ms".
        if (written > 0)
            trace_.Packet(com_, "tx", data, written);
        if (outcome.PortFailed())
            Fail(LinkFault::Write, outcome);
        else if (written != count)
            trace_.Event(com_, "fail write: " + std::to_string(written) + " of " + std::to_string(count) +
                                   " bytes went out within " + std::to_string(timeoutMs) + " ms");
        return outcome;
    }
    SerialOutcome BytesWaiting(size_t& waiting) override
    {
        SerialOutcome outcome = device_->BytesWaiting(waiting);
        if (!outcome.IsOk())
            Fail(LinkFault::Read, outcome);
        return outcome;
    }
    SerialOutcome Read(uint8_t* buffer, size_t max, size_t& got) override
    {
        SerialOutcome outcome = device_->Read(buffer, max, got);
        // Bytes are traced per packet, not per read. For example, a 10-byte read followed by a
        // 6-byte read gives one rx line of 16 bytes. Bytes got before a failure are still
        // gathered.
        for (size_t i = 0; i < got; ++i) {
            received_.push_back(buffer[i]);
            if (received_.size() == BoxProtocol::kPacketSize) {
                trace_.Packet(com_, "rx", received_.data(), received_.size());
                received_.clear();
            }
        }
        if (!outcome.IsOk())
            Fail(LinkFault::Read, outcome);
        return outcome;
    }
    SerialOutcome WaitForBytes(uint32_t timeoutMs) override
    {
        SerialOutcome outcome = device_->WaitForBytes(timeoutMs);
        // Only port failures are traced here; any other outcome of a wait passes silently.
        if (outcome.PortFailed())
            Fail(LinkFault::Wait, outcome);
        return outcome;
    }

private:
    void FlushPiece()
    {
        if (received_.empty())
            return;
        trace_.Packet(com_, "rx", received_.data(), received_.size());
        received_.clear();
    }
    void Fail(LinkFault::Op op, const SerialOutcome& outcome)
    {
        // A hang-up uses kHungUpText; otherwise the system text is used, or "error" when that is
        // empty. A non-zero code is appended, as in "(code 5)".
        std::string text = std::string("fail ") + LinkFaultOpName(op) + ": ";
        if (outcome.kind == SerialOutcome::HungUp)
            text += kHungUpText;
        else
            text += outcome.text.empty() ? std::string("error") : outcome.text;
        if (outcome.code)
            text += " (code " + std::to_string(outcome.code) + ")";
        trace_.Event(com_, text);
    }

    std::unique_ptr<SerialDevice> device_;
    WireTrace& trace_;
    int com_;
    std::vector<uint8_t> received_;  // bytes of an answer not yet whole
};

}  // namespace

WireTrace::WireTrace(std::unique_ptr<AppendFile> file, Clock& clock) : file_(std::move(file)), clock_(clock)
{}

void WireTrace::Write(int com, const std::string& text)
{
    const uint64_t ticks = clock_.Ticks();
    const uint64_t frequency = clock_.TicksPerSecond();
    // Ticks are split into whole seconds and remainder before scaling, so large tick counts do not
    // overflow. For example, 2500 ticks at 1000 per second gives 2000000 + 500000 = 2500000 µs,
    // printed as "2500.000".
    const uint64_t us = ticks / frequency * 1000000u + ticks % frequency * 1000000u / frequency;
    char stamp[48];
    std::snprintf(stamp, sizeof stamp, "%llu.%03llu COM%d ", static_cast<unsigned long long>(us / 1000),
                  static_cast<unsigned long long>(us % 1000), com);
    // Only the file write is under the lock; the time is read before it.
    const std::lock_guard<std::mutex> lock(mutex_);
    file_->WriteLine(stamp + text);
}

void WireTrace::Event(int com, const std::string& text)
{
    Write(com, text);
}

void WireTrace::Packet(int com, const char* direction, const uint8_t* bytes, size_t count)
{
    // The direction is told by its first letter: "tx" means to the box, anything else means from
    // it.
    const bool toBox = direction[0] == 't';
    Write(com, std::string(direction) + " " +
                   BoxProtocol::HexBytes(std::span<const uint8_t>(bytes, count), " ") + "  " +
                   Decode(toBox, bytes, count));
}

TracingPortProvider::TracingPortProvider(std::unique_ptr<SerialPortProvider> ports,
                                         std::unique_ptr<AppendFile> file, Clock& clock)
    : ports_(std::move(ports)), trace_(std::move(file), clock)
{}

std::unique_ptr<SerialDevice> TracingPortProvider::OpenPort(int comNumber, SerialOpenError* error)
{
    // The reason is always collected, so it can be traced even when the caller passes no error
    // pointer.
    SerialOpenError why;
    std::unique_ptr<SerialDevice> device = ports_->OpenPort(comNumber, &why);
    if (error)
        *error = why;
    if (!device) {
        // A port that is simply not there is no event worth a line.
        if (why.kind != SerialOpenError::Missing)
            trace_.Event(comNumber,
                         "open failed: " + why.reason + (why.path.empty() ? "" : " (" + why.path + ")"));
        return nullptr;
    }
    // The device keeps a reference to this provider's trace, so the provider must outlive every
    // device it opens.
    return std::make_unique<TracedDevice>(std::move(device), trace_, comNumber);
}

std::unique_ptr<SerialPortProvider> TraceWirePorts(std::unique_ptr<SerialPortProvider> ports,
                                                   const std::string& path, Clock& clock,
                                                   AppendFileOpener open, std::string& warning)
{
    warning.clear();
    // warning is cleared first so that a message from an earlier call never remains. An empty path
    // hands back the same provider untouched.
    if (path.empty())
        return ports;
    std::string why;
    std::unique_ptr<AppendFile> file = open(path, why);
    if (!file) {
        warning = "cannot write the wire trace to " + path + ": " + why + "; going on without it";
        return ports;
    }
    return std::make_unique<TracingPortProvider>(std::move(ports), std::move(file), clock);
}
