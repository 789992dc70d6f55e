#include "backends/posix/TermiosSerialPort.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {
uint64_t MonotonicMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u;
}

void SleepMs(uint32_t ms)
{
    timespec req{time_t(ms / 1000), long(ms % 1000) * 1000000L};
    timespec rem{};
    while (nanosleep(&req, &rem) != 0 && errno == EINTR)
        req = rem;
}

speed_t BaudConstant(uint32_t baud)
{
    switch (baud) {
        case 9600:
            return B9600;
        case 19200:
            return B19200;
        case 38400:
            return B38400;
        case 57600:
            return B57600;
        case 115200:
            return B115200;
        case 230400:
            return B230400;
        case 460800:
            return B460800;
        case 921600:
            return B921600;
        default:
            return B0;
    }
}

// An open tty, non-blocking, held exclusively (TIOCEXCL for other openers and
// an flock that also binds root, who ignores TIOCEXCL).
class TermiosSerialDevice : public SerialDevice {
public:
    explicit TermiosSerialDevice(int fd) : fd_(fd) {}
    ~TermiosSerialDevice() override
    {
        ioctl(fd_, TIOCNXCL);
        close(fd_);  // also drops the flock
    }

    bool SetLine(uint32_t baud, int dataBits) override
    {
        termios tio{};
        if (tcgetattr(fd_, &tio) != 0)
            return false;
        cfmakeraw(&tio);
        tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
        tio.c_cflag |= CLOCAL | CREAD | (dataBits == 7 ? CS7 : CS8);
        tio.c_iflag &= ~(IXON | IXOFF | IXANY);
        tio.c_cc[VMIN] = 0;  // a read returns at once with what has arrived
        tio.c_cc[VTIME] = 0;
        const speed_t speed = BaudConstant(baud);
        if (speed == B0 || cfsetispeed(&tio, speed) != 0 || cfsetospeed(&tio, speed) != 0)
            return false;
        return tcsetattr(fd_, TCSANOW, &tio) == 0;
    }

    // Linux sizes its tty buffers itself.
    bool SetQueues(uint32_t, uint32_t) override { return true; }

    SerialOutcome Write(const uint8_t* data, size_t count, uint32_t timeoutMs, size_t& written) override
    {
        written = 0;
        const uint64_t deadline = MonotonicMs() + timeoutMs;
        while (written < count) {
            const ssize_t n = write(fd_, data + written, count - written);
            if (n > 0) {
                written += size_t(n);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
                return Refused(errno);
            const uint64_t now = MonotonicMs();
            if (now >= deadline)
                return SerialOutcome::Timeout();  // the bound cut the write short
            pollfd p{fd_, POLLOUT, 0};
            if (poll(&p, 1, int(deadline - now)) < 0 && errno != EINTR)
                return Refused(errno);
            if (p.revents & (POLLERR | POLLHUP | POLLNVAL))
                return LineGone(p.revents);
        }
        return SerialOutcome::Success();
    }

    // A hung-up port (bridge unplugged, other end of a pseudo-terminal
    // closed) may still report a readable descriptor or even a count; what
    // counts is the hang-up, once nothing is left to read.
    SerialOutcome BytesWaiting(size_t& waiting) override
    {
        waiting = 0;
        int count = 0;
        if (ioctl(fd_, FIONREAD, &count) != 0)
            return Refused(errno);
        if (count == 0) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 0) > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0)
                return LineGone(p.revents);
        }
        waiting = count > 0 ? size_t(count) : 0;
        return SerialOutcome::Success();
    }

    SerialOutcome Read(uint8_t* buffer, size_t max, size_t& got) override
    {
        got = 0;
        for (;;) {
            const ssize_t n = read(fd_, buffer, max);
            if (n >= 0) {
                got = size_t(n);
                return SerialOutcome::Success();
            }
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return SerialOutcome::Success();
            return Refused(errno);
        }
    }

    SerialOutcome WaitForBytes(uint32_t timeoutMs) override
    {
        const uint64_t start = MonotonicMs();
        pollfd p{fd_, POLLIN, 0};
        const int r = poll(&p, 1, int(timeoutMs));
        SerialOutcome outcome;
        // A hang-up comes with POLLIN set (a read would return at once with
        // nothing), so it is looked at first.
        if (r < 0 && errno != EINTR)
            outcome = Refused(errno);
        else if (r > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0)
            outcome = LineGone(p.revents);
        else
            return r > 0 ? SerialOutcome::Success() : SerialOutcome::Timeout();
        // Hung up or failed: there is nothing to wait for, but the caller's
        // pace must not turn into a spin.
        const uint64_t spent = MonotonicMs() - start;
        if (spent < timeoutMs)
            SleepMs(uint32_t(timeoutMs - spent));
        return outcome;
    }

private:
    static SerialOutcome Refused(int err) { return SerialOutcome::Error(err, std::strerror(err)); }
    // poll's verdict on a line with nothing more to give: a hang-up, or an
    // error condition on the descriptor.
    static SerialOutcome LineGone(short revents)
    {
        if (revents & POLLNVAL)
            return SerialOutcome::Error(EBADF, std::strerror(EBADF));
        if (revents & POLLHUP)
            return SerialOutcome::HangUp();
        return SerialOutcome::Error(EIO, std::strerror(EIO));
    }

    int fd_;
};

SerialOpenError::Kind KindOf(int err)
{
    switch (err) {
        case ENOENT:
        case ENODEV:
        case ENXIO:
            return SerialOpenError::Missing;
        case EBUSY:
        case EWOULDBLOCK:
            return SerialOpenError::Busy;
        case EACCES:
        case EPERM:
            return SerialOpenError::Permission;
        default:
            return SerialOpenError::Other;
    }
}

std::unique_ptr<SerialDevice> Refuse(SerialOpenError* error, const std::string& path,
                                     SerialOpenError::Kind kind, const std::string& reason)
{
    if (error) {
        error->kind = kind;
        error->path = path;
        error->reason = reason;
    }
    return nullptr;
}
}  // namespace

std::string TermiosSerialPortProvider::DevicePath(int comNumber)
{
    const char* dir = std::getenv("ZENTILE_COM_DIR");
    if (dir && *dir)
        return std::string(dir) + "/COM" + std::to_string(comNumber);
    return "/dev/ttyUSB" + std::to_string(comNumber - 1);
}

std::unique_ptr<SerialDevice> TermiosSerialPortProvider::OpenPort(int comNumber, SerialOpenError* error)
{
    if (comNumber < 1)
        return Refuse(error, "", SerialOpenError::Missing, "no such port");
    return OpenPath(DevicePath(comNumber), error);
}

std::unique_ptr<SerialDevice> TermiosSerialPortProvider::OpenPath(const std::string& path,
                                                                  SerialOpenError* error)
{
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        return Refuse(error, path, KindOf(err), std::strerror(err));
    }
    if (!isatty(fd)) {
        close(fd);
        return Refuse(error, path, SerialOpenError::NotATty, "not a serial device");
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        close(fd);
        return Refuse(error, path, SerialOpenError::Busy,
                      err == EWOULDBLOCK ? "in use by another program" : std::strerror(err));
    }
    if (ioctl(fd, TIOCEXCL) != 0) {
        const int err = errno;
        close(fd);
        return Refuse(error, path, KindOf(err), std::strerror(err));
    }
    return std::make_unique<TermiosSerialDevice>(fd);
}
