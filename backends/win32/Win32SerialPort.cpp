#include "backends/win32/Win32SerialPort.h"

#include <windows.h>

#include "backends/win32/Win32Text.h"

namespace {

uint64_t NowMs()
{
    static const uint64_t frequency = [] {
        LARGE_INTEGER f{};
        QueryPerformanceFrequency(&f);
        return uint64_t(f.QuadPart);
    }();
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    return uint64_t(now.QuadPart) * 1000 / frequency;
}

// Waiting for bytes uses a one-byte overlapped read whose total time-out is
// the wait's bound: the read completes as soon as one byte arrives, or
// reports nothing when the bound passes. The byte it takes is carried over to
// the next BytesWaiting / Read, so callers see the queue unchanged.
//
// The usual way, WaitCommEvent(EV_RXCHAR), is not used because it cannot be
// exercised off real hardware: on a pseudo-terminal under Wine the pending
// event wait ends after a few milliseconds with ERROR_OPERATION_ABORTED
// whether or not a byte came (Wine polls the modem lines, which a
// pseudo-terminal lacks), so neither the tests against the box simulator nor
// the benchmark could cover it. The read-with-time-out behaves the same on
// Windows drivers and under Wine.
//
// An arriving byte ends the read at once, so the system timer's granularity
// (about 15 ms unless a program raises it) only stretches waits in which
// nothing arrives; it never delays an answer.
class Win32SerialDevice : public SerialDevice {
public:
    Win32SerialDevice(HANDLE port, HANDLE readEvent, HANDLE writeEvent)
        : port_(port), readEvent_(readEvent), writeEvent_(writeEvent)
    {
        // A read that asks for no more than is waiting completes at once
        // whatever the total time-out; WaitForBytes sets the constant to its
        // bound before each wait.
        COMMTIMEOUTS timeouts{};
        timeouts.ReadIntervalTimeout = 0;
        timeouts.ReadTotalTimeoutMultiplier = 0;
        timeouts.ReadTotalTimeoutConstant = 1;
        timeouts.WriteTotalTimeoutMultiplier = 0;
        timeouts.WriteTotalTimeoutConstant = 5000;
        SetCommTimeouts(port_, &timeouts);
        readTimeoutMs_ = 1;
    }

    ~Win32SerialDevice() override
    {
        CancelIoEx(port_, nullptr);
        CloseHandle(port_);
        CloseHandle(readEvent_);
        CloseHandle(writeEvent_);
    }

    Win32SerialDevice(const Win32SerialDevice&) = delete;
    Win32SerialDevice& operator=(const Win32SerialDevice&) = delete;

    bool SetLine(uint32_t baud, int dataBits) override
    {
        DCB dcb{};
        dcb.DCBlength = sizeof dcb;
        if (!GetCommState(port_, &dcb))
            return false;
        dcb.BaudRate = baud;
        dcb.ByteSize = BYTE(dataBits);
        dcb.Parity = NOPARITY;
        dcb.StopBits = ONESTOPBIT;
        dcb.fBinary = TRUE;
        dcb.fParity = FALSE;
        dcb.fOutxCtsFlow = FALSE;
        dcb.fOutxDsrFlow = FALSE;
        dcb.fDtrControl = DTR_CONTROL_ENABLE;
        dcb.fRtsControl = RTS_CONTROL_ENABLE;
        dcb.fDsrSensitivity = FALSE;
        dcb.fOutX = FALSE;
        dcb.fInX = FALSE;
        dcb.fErrorChar = FALSE;
        dcb.fNull = FALSE;
        dcb.fAbortOnError = FALSE;
        return SetCommState(port_, &dcb) != 0;
    }

    bool SetQueues(uint32_t rxBytes, uint32_t txBytes) override
    {
        return SetupComm(port_, rxBytes, txBytes) != 0;
    }

    SerialOutcome Write(const uint8_t* data, size_t count, uint32_t timeoutMs, size_t& written) override
    {
        written = 0;
        if (failed_)
            return failure_;
        if (count == 0)
            return SerialOutcome::Success();
        OVERLAPPED overlapped{};
        overlapped.hEvent = writeEvent_;
        ResetEvent(writeEvent_);
        DWORD done = 0;
        const DWORD toWrite = count > MAXDWORD ? MAXDWORD : DWORD(count);
        if (WriteFile(port_, data, toWrite, &done, &overlapped))
            return Written(done, count, written);
        if (GetLastError() != ERROR_IO_PENDING)
            return Fail(GetLastError());
        if (WaitForSingleObject(writeEvent_, timeoutMs) != WAIT_OBJECT_0) {
            // The bound passed: the write is cancelled and waited for, so
            // that the next write never starts while this one still owns its
            // completion record. Whatever went out before the cancel counts.
            CancelIoEx(port_, &overlapped);
        }
        if (GetOverlappedResult(port_, &overlapped, &done, TRUE))
            return Written(done, count, written);
        const DWORD err = GetLastError();
        if (err == ERROR_OPERATION_ABORTED || err == ERROR_TIMEOUT)
            return Written(done, count, written);  // cut short by the bound: a short count
        return Fail(err);
    }

    SerialOutcome BytesWaiting(size_t& waiting) override
    {
        waiting = 0;
        long queued = 0;
        const SerialOutcome outcome = QueuedBytes(queued);
        if (!outcome.IsOk())
            return outcome;
        waiting = size_t(queued) + (hasCarry_ ? 1 : 0);
        return outcome;
    }

    SerialOutcome Read(uint8_t* buffer, size_t max, size_t& got) override
    {
        got = 0;
        if (failed_)
            return failure_;
        if (max == 0)
            return SerialOutcome::Success();
        if (hasCarry_) {
            buffer[got++] = carry_;
            hasCarry_ = false;
        }
        long queued = 0;
        const SerialOutcome outcome = QueuedBytes(queued);
        if (!outcome.IsOk())
            return got > 0 ? SerialOutcome::Success() : outcome;  // the next call reports the failure
        size_t want = max - got;
        if (size_t(queued) < want)
            want = size_t(queued);
        if (want == 0)
            return SerialOutcome::Success();
        // Only what the driver already holds is asked for, so the read
        // completes at once; the wait below is a guard, not a data wait.
        DWORD read = 0;
        if (!OverlappedRead(buffer + got, DWORD(want), 2000, read)) {
            const SerialOutcome failure = Fail(GetLastError());
            // The carried byte still goes out; the next call reports the failure.
            return got > 0 ? SerialOutcome::Success() : failure;
        }
        got += read;
        return SerialOutcome::Success();
    }

    SerialOutcome WaitForBytes(uint32_t timeoutMs) override
    {
        const uint64_t start = NowMs();
        SerialOutcome outcome = failed_ ? failure_ : SerialOutcome::Timeout();
        if (!failed_) {
            size_t waiting = 0;
            outcome = BytesWaiting(waiting);
            if (outcome.IsOk() && waiting > 0)
                return outcome;
            if (outcome.IsOk()) {
                outcome = WaitForOneByte(timeoutMs);
                if (outcome.IsOk())
                    return outcome;
            }
        }
        // The bound passed without a byte, or the port failed and can deliver
        // nothing. Whatever of the bound is left is slept out, so that a
        // caller that polls never spins: not on a failed port, and not on a
        // driver that ends the read before its time-out.
        const uint64_t spent = NowMs() - start;
        if (spent < timeoutMs)
            Sleep(DWORD(timeoutMs - spent));
        return outcome;
    }

private:
    static SerialOutcome Written(DWORD done, size_t count, size_t& written)
    {
        written = done;
        return written == count ? SerialOutcome::Success() : SerialOutcome::Timeout();
    }

    // A removed bridge makes every later call fail (access denied, bad
    // command, device removed ...), so the first failure is final and every
    // later call reports it again.
    SerialOutcome Fail(DWORD err)
    {
        failed_ = true;
        failure_ = Classify(err);
        return failure_;
    }

    static SerialOutcome Classify(DWORD err)
    {
        switch (err) {
            case ERROR_DEVICE_REMOVED:
            case ERROR_BROKEN_PIPE:  // the other end closed (Wine's word for a hung-up terminal)
            case ERROR_DEV_NOT_EXIST:
            case ERROR_DEVICE_NOT_CONNECTED:
            case ERROR_BAD_COMMAND:
            case ERROR_NOT_READY:
                return SerialOutcome::HangUp(long(err), win32text::ErrorText(err));
            default:
                return SerialOutcome::Error(long(err), win32text::ErrorText(err));
        }
    }

    // The driver's receive queue length (ClearCommError also clears line
    // errors).
    SerialOutcome QueuedBytes(long& queued)
    {
        queued = 0;
        if (failed_)
            return failure_;
        DWORD errors = 0;
        COMSTAT status{};
        if (!ClearCommError(port_, &errors, &status))
            return Fail(GetLastError());
        queued = long(status.cbInQue);
        return SerialOutcome::Success();
    }

    bool SetReadTimeout(uint32_t ms)
    {
        if (ms == 0)
            ms = 1;  // a constant of 0 would make the read wait without end
        if (ms == readTimeoutMs_)
            return true;
        COMMTIMEOUTS timeouts{};
        timeouts.ReadIntervalTimeout = 0;
        timeouts.ReadTotalTimeoutMultiplier = 0;
        timeouts.ReadTotalTimeoutConstant = ms;
        timeouts.WriteTotalTimeoutMultiplier = 0;
        timeouts.WriteTotalTimeoutConstant = 5000;
        if (!SetCommTimeouts(port_, &timeouts))
            return false;
        readTimeoutMs_ = ms;
        return true;
    }

    // One overlapped read of count bytes, waited for at most boundMs and
    // cancelled (and waited for) at the bound. False only on a port error; a
    // read that timed out or was cancelled delivers what it got.
    bool OverlappedRead(uint8_t* buffer, DWORD count, uint32_t boundMs, DWORD& read)
    {
        read = 0;
        OVERLAPPED overlapped{};
        overlapped.hEvent = readEvent_;
        ResetEvent(readEvent_);
        if (ReadFile(port_, buffer, count, &read, &overlapped))
            return true;
        if (GetLastError() != ERROR_IO_PENDING)
            return false;
        if (WaitForSingleObject(readEvent_, boundMs) != WAIT_OBJECT_0)
            CancelIoEx(port_, &overlapped);
        if (GetOverlappedResult(port_, &overlapped, &read, TRUE))
            return true;
        // Windows completes a timed-out read with success and fewer bytes;
        // Wine reports ERROR_TIMEOUT. A cancel at the bound is no error either.
        const DWORD err = GetLastError();
        return err == ERROR_TIMEOUT || err == ERROR_OPERATION_ABORTED;
    }

    // Blocks until one byte arrives (kept as the carry) or the bound passes.
    SerialOutcome WaitForOneByte(uint32_t timeoutMs)
    {
        if (!SetReadTimeout(timeoutMs))
            return Fail(GetLastError());
        DWORD read = 0;
        // The driver ends the read at its own time-out; the wait's bound
        // leaves it a little room before cancelling.
        if (!OverlappedRead(&carry_, 1, timeoutMs + 50, read))
            return Fail(GetLastError());
        hasCarry_ = read == 1;
        return hasCarry_ ? SerialOutcome::Success() : SerialOutcome::Timeout();
    }

    HANDLE port_;
    HANDLE readEvent_;
    HANDLE writeEvent_;
    uint32_t readTimeoutMs_ = 0;
    uint8_t carry_ = 0;
    bool hasCarry_ = false;
    bool failed_ = false;
    SerialOutcome failure_;
};

std::unique_ptr<SerialDevice> Refuse(SerialOpenError* error, const std::wstring& path,
                                     SerialOpenError::Kind kind, const std::string& reason)
{
    if (error) {
        error->kind = kind;
        error->path = Utf8FromWide(path);
        error->reason = reason;
    }
    return nullptr;
}

SerialOpenError::Kind KindOf(DWORD err)
{
    switch (err) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_BAD_UNIT:
        case ERROR_DEV_NOT_EXIST:
        case ERROR_NOT_READY:
            return SerialOpenError::Missing;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_BUSY:
            return SerialOpenError::Busy;
        default:
            return SerialOpenError::Other;
    }
}

HANDLE NewEvent()
{
    return CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

}  // namespace

std::wstring Win32SerialPortProvider::DevicePath(int comNumber)
{
    return L"\\\\.\\COM" + std::to_wstring(comNumber);
}

std::unique_ptr<SerialDevice> Win32SerialPortProvider::OpenPort(int comNumber, SerialOpenError* error)
{
    if (comNumber < 1)
        return Refuse(error, L"", SerialOpenError::Missing, "no such port");
    const std::wstring path = DevicePath(comNumber);
    HANDLE port = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OVERLAPPED, nullptr);
    if (port == INVALID_HANDLE_VALUE) {
        const DWORD err = GetLastError();
        return Refuse(error, path, KindOf(err), win32text::ErrorText(err));
    }
    if (GetFileType(port) != FILE_TYPE_CHAR) {
        CloseHandle(port);
        return Refuse(error, path, SerialOpenError::NotATty, "not a serial device");
    }
    HANDLE readEvent = NewEvent();
    HANDLE writeEvent = NewEvent();
    if (!readEvent || !writeEvent) {
        const DWORD err = GetLastError();
        for (HANDLE event : {readEvent, writeEvent})
            if (event)
                CloseHandle(event);
        CloseHandle(port);
        return Refuse(error, path, SerialOpenError::Other, win32text::ErrorText(err));
    }
    return std::make_unique<Win32SerialDevice>(port, readEvent, writeEvent);
}
