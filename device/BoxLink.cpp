/*
 * Implements the serial link to one box. Open gets a device from the port provider and sets its
 * line and queue sizes; Write and Read pass bytes to that device. Each call's outcome that is not
 * Ok goes through Note into the fault record. Once Note sees an outcome that failed the port,
 * failed_ latches, and Write and Read refuse until the link is closed and opened again.
 */
#include "device/BoxLink.h"

const char* LinkFaultOpName(LinkFault::Op op)
{
    // Any op other than Write or Read, None included, is named "wait".
    return op == LinkFault::Write ? "write" : op == LinkFault::Read ? "read" : "wait";
}

const char* SerialOutcomeName(SerialOutcome::Kind kind)
{
    switch (kind) {
        case SerialOutcome::Ok:
            return "ok";
        case SerialOutcome::TimedOut:
            return "timed-out";
        case SerialOutcome::HungUp:
            return "hung-up";
        case SerialOutcome::OsError:
            return "os-error";
    }
    // Reached only for a kind value outside the four listed; such a value is named like an OS
    // error.
    return "os-error";
}

void BoxLink::Note(LinkFault::Op op, SerialOutcome outcome)
{
    // Only the first outcome that fails the port is kept: later outcomes on a failed port are
    // dropped, and Ok outcomes never touch the fault.
    if (outcome.IsOk() || failed_)
        return;
    fault_.op = op;
    fault_.outcome = std::move(outcome);
    // A timed-out write sets the fault without latching failed_, so the next Write still runs and
    // clears it.
    failed_ = fault_.outcome.PortFailed();
}

bool BoxLink::Open(int portNumber)
{
    if (open_)
        return true;
    // Cleared before each attempt, so LastOpenError describes only this call.
    openError_ = SerialOpenError{};
    if (ports_ == nullptr) {
        openError_.kind = SerialOpenError::Other;
        openError_.reason = "no serial ports on this system";
        return false;
    }
    std::unique_ptr<SerialDevice> device = ports_->OpenPort(portNumber, &openError_);
    if (!device)
        return false;
    const bool lineSet = device->SetLine(kBaudRate, kDataBits);
    const bool queuesSet = device->SetQueues(kQueueBytes, kQueueBytes);
    // Both settings are tried even when the first is refused; when both fail, the reason names the
    // line settings.
    if (!lineSet || !queuesSet) {
        openError_.kind = SerialOpenError::Other;
        openError_.reason =
            lineSet ? "the driver refused the queue sizes" : "the port refused 460800 baud, 8 data bits";
        return false;  // the device closes as it goes out of scope
    }
    device_ = std::move(device);
    // A new port starts with no fault and no latch, which is what lets a reopened link write
    // again.
    failed_ = false;
    fault_ = LinkFault{};
    port_ = portNumber;
    open_ = 1;
    return true;
}

void BoxLink::Close()
{
    if (open_ && device_) {
        device_.reset();
        open_ = 0;
        port_ = 0;
    }
}

bool BoxLink::Write(const uint8_t* bytes, size_t count)
{
    if (!IsOpen() || failed_ || count == 0)
        return false;
    fault_ = LinkFault{};  // a write cut short earlier is forgotten
    size_t written = 0;
    SerialOutcome outcome = device_->Write(bytes, count, kWriteWaitMs, written);
    // A short count is a failure whatever the port says: the box would take
    // the rest of the packet for the start of the next request.
    if (outcome.IsOk() && written != count)
        outcome = SerialOutcome::Timeout();
    const bool ok = outcome.IsOk();
    Note(LinkFault::Write, std::move(outcome));
    return ok;
}

size_t BoxLink::Read(uint8_t* buffer, size_t max)
{
    if (!IsOpen() || failed_ || max == 0)
        return 0;
    size_t waiting = 0;
    SerialOutcome outcome = device_->BytesWaiting(waiting);
    if (!outcome.IsOk()) {
        Note(LinkFault::Read, std::move(outcome));
        return 0;
    }
    // BytesWaiting is checked first, so Read returns 0 at once instead of waiting when nothing has
    // arrived.
    if (waiting == 0)
        return 0;
    size_t got = 0;
    // Reads the smaller of waiting and max: with 40 bytes waiting and max 16, it reads 16 and
    // leaves 24 for the next call.
    outcome = device_->Read(buffer, waiting < max ? waiting : max, got);
    Note(LinkFault::Read, std::move(outcome));
    return got;
}

void BoxLink::WaitForBytes(uint32_t ms, Clock& clock)
{
    // A closed or failed link still spends ms on the clock, so the caller's timing stays the same.
    if (!IsOpen() || failed_) {
        clock.SleepMs(ms);
        return;
    }
    SerialOutcome outcome = device_->WaitForBytes(ms);
    // Only a port failure is recorded; a wait that ends with no data leaves the fault alone.
    if (outcome.PortFailed())
        Note(LinkFault::Wait, std::move(outcome));
}
