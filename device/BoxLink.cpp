#include "device/BoxLink.h"

bool BoxLink::Open(int portNumber)
{
    if (open_)
        return true;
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
    if (!lineSet || !queuesSet) {
        openError_.kind = SerialOpenError::Other;
        openError_.reason =
            lineSet ? "the driver refused the queue sizes" : "the port refused 460800 baud, 8 data bits";
        return false;  // the device closes as it goes out of scope
    }
    device_ = std::move(device);
    failed_ = false;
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
    const long written = device_->Write(bytes, count, kWriteWaitMs);
    if (written < 0)
        failed_ = true;
    return written == long(count);
}

size_t BoxLink::Read(uint8_t* buffer, size_t max)
{
    if (!IsOpen() || failed_ || max == 0)
        return 0;
    const long waiting = device_->BytesWaiting();
    if (waiting < 0)
        failed_ = true;
    if (waiting <= 0)
        return 0;
    const size_t want = size_t(waiting) < max ? size_t(waiting) : max;
    const long got = device_->Read(buffer, want);
    if (got < 0)
        failed_ = true;
    return got > 0 ? size_t(got) : 0;
}

void BoxLink::WaitForBytes(uint32_t ms, Clock& clock)
{
    if (IsOpen() && !failed_)
        device_->WaitForBytes(ms);
    else
        clock.SleepMs(ms);
}
