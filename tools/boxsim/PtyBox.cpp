/*
 * Runs one simulated box on a pseudo-terminal. Start opens the master, its own slave descriptor
 * and an inotify watch on the slave, then links DIR/COM<n> to the pts path. Service, called from
 * the caller's poll loop, feeds bytes from the master into BoxModel, logs each event through
 * EventLog and the sink, and queues answers in pending_ by due time; WriteDue writes them once
 * they are due. NextDeadline tells the caller when Service next has timed work. Pull closes all
 * three descriptors, which is what makes Pulled true, and Plug runs Start again with the stored
 * dir.
 */
#include "tools/boxsim/PtyBox.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {
// A Split answer goes out as its first 10 bytes, then the rest splitGapMs later.
constexpr size_t kSplitFirstPart = 10;

std::string Errno(const std::string& what)
{
    return what + ": " + std::strerror(errno);
}
}  // namespace

PtyBox::PtyBox(const BoxConfig& config, const EventLog& log, Sink sink)
    : model_(config), log_(log), sink_(std::move(sink))
{}

PtyBox::~PtyBox()
{
    // The link is not removed here; RemoveLink is a separate call.
    for (int fd : {watch_, slave_, master_})
        if (fd >= 0)
            close(fd);
}

void PtyBox::Emit(const std::string& line) const
{
    if (!line.empty())
        sink_(line);
}

// cfmakeraw turns off line editing and character translation. CLOCAL makes the line ignore modem
// status and CREAD enables receiving. If tcgetattr fails, the settings are left as they are.
void PtyBox::MakeRaw()
{
    termios tio{};
    if (tcgetattr(slave_, &tio) != 0)
        return;
    cfmakeraw(&tio);
    cfsetispeed(&tio, B460800);
    cfsetospeed(&tio, B460800);
    tio.c_cflag |= CLOCAL | CREAD;
    tcsetattr(slave_, TCSANOW, &tio);
}

bool PtyBox::Start(const std::string& dir, std::string& error)
{
    dir_ = dir;
    // O_NOCTTY keeps the terminal from becoming the simulator's controlling terminal.
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0) {
        error = Errno("posix_openpt");
        return false;
    }
    char name[128];
    // The slave cannot be opened until it is granted and unlocked; ptsname_r then gives its
    // /dev/pts path.
    if (grantpt(master_) != 0 || unlockpt(master_) != 0 || ptsname_r(master_, name, sizeof name) != 0) {
        error = Errno("cannot set up a pseudo-terminal");
        return false;
    }
    pts_ = name;
    int flags = fcntl(master_, F_GETFL);
    // With a non-blocking master, the read loops in ReadRequests and WriteDue's writes return at
    // once instead of waiting.
    fcntl(master_, F_SETFL, flags | O_NONBLOCK);

    slave_ = open(pts_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (slave_ < 0) {
        error = Errno("cannot open " + pts_);
        return false;
    }
    MakeRaw();

    // Watch after opening our own descriptor, so only clients are counted.
    watch_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // IN_CLOSE covers both IN_CLOSE_WRITE and IN_CLOSE_NOWRITE, which ReadClientChanges counts
    // separately.
    if (watch_ < 0 || inotify_add_watch(watch_, pts_.c_str(), IN_OPEN | IN_CLOSE) < 0) {
        error = Errno("cannot watch " + pts_);
        return false;
    }

    link_ = dir + "/COM" + std::to_string(Com());
    struct stat st {};
    if (lstat(link_.c_str(), &st) == 0) {
        if (!S_ISLNK(st.st_mode)) {
            error = "refusing to replace " + link_ + ": it exists and is not a symbolic link";
            return false;
        }
        // ENOENT is tolerated in case the link vanished between lstat and unlink.
        if (unlink(link_.c_str()) != 0 && errno != ENOENT) {
            error = Errno("cannot remove the stale link " + link_);
            return false;
        }
    }
    if (symlink(pts_.c_str(), link_.c_str()) != 0) {
        error = Errno("cannot create the link " + link_);
        return false;
    }
    // linked_ lets RemoveLink act at most once per Start.
    linked_ = true;
    return true;
}

void PtyBox::RemoveLink()
{
    if (!linked_)
        return;
    linked_ = false;
    char target[256];
    // readlink does not terminate the string, so one byte is kept for the '\0'. The link is
    // removed only while it still points at this box's pts, so a link someone else has made since
    // is left alone.
    ssize_t n = readlink(link_.c_str(), target, sizeof target - 1);
    if (n < 0)
        return;
    target[n] = '\0';
    if (pts_ == target)
        unlink(link_.c_str());
}

void PtyBox::Pull()
{
    // Pulling an already pulled box does nothing and logs nothing.
    if (Pulled())
        return;
    RemoveLink();
    for (int* fd : {&watch_, &slave_, &master_}) {
        if (*fd >= 0)
            close(*fd);
        *fd = -1;
    }
    pending_.clear();
    // A new terminal starts with no clients, so the count must not carry over to Plug.
    clients_ = 0;
    Emit(log_.Pulled(Com()));
}

bool PtyBox::Plug(std::string& error)
{
    if (!Pulled())
        return true;
    // If Start fails, everything it opened is closed again, so Pulled stays true and a later plug
    // can retry.
    if (!Start(dir_, error)) {
        for (int* fd : {&watch_, &slave_, &master_}) {
            if (*fd >= 0)
                close(*fd);
            *fd = -1;
        }
        return false;
    }
    Emit(log_.Plugged(Com(), link_, pts_));
    return true;
}

std::vector<BoxEvent> PtyBox::ReadRequests(int64_t nowMs)
{
    std::vector<BoxEvent> events;
    uint8_t buf[4096];
    for (;;) {
        // Reads until the non-blocking master has nothing left; each chunk may yield any number of
        // events from the model, including none.
        ssize_t n = read(master_, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        for (BoxEvent& event : model_.Receive({buf, static_cast<size_t>(n)}, nowMs))
            events.push_back(std::move(event));
    }
    return events;
}

void PtyBox::ReadClientChanges(int& opened, int& closed)
{
    alignas(inotify_event) char buf[4096];
    for (;;) {
        ssize_t n = read(watch_, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        // inotify records vary in length: a fixed header followed by len name bytes.
        for (ssize_t off = 0; off < n;) {
            const auto* ev = reinterpret_cast<const inotify_event*>(buf + off);
            off += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
            if (ev->mask & IN_OPEN)
                ++opened;
            if (ev->mask & (IN_CLOSE_WRITE | IN_CLOSE_NOWRITE))
                ++closed;
            // Overflow means an unknown number of opens and closes were lost. Raising closed by
            // clients_ + opened drives the count in Service to zero. For example, with clients_ 2
            // and 1 open seen so far, closed grows by 3, 2 + 1 - 3 = 0, and LastClientClosed runs.
            if (ev->mask & IN_Q_OVERFLOW) {
                Emit(log_.Warning(Com(), "lost track of port opens; assuming it is closed"));
                closed += clients_ + opened;
            }
        }
    }
}

void PtyBox::Service(int64_t nowMs)
{
    if (Pulled())
        return;
    // Requests first, then the opens and closes: a client's open is queued
    // before anything it writes, so every client whose bytes were just read
    // is already counted. Answers scheduled here for a client that has closed
    // since are then discarded with the rest, as on a closed serial port.
    std::vector<BoxEvent> events = ReadRequests(nowMs);
    int opened = 0, closed = 0;
    ReadClientChanges(opened, closed);

    for (int i = 0; i < opened; ++i)
        Emit(log_.Client(Com(), true));
    for (const BoxEvent& event : events) {
        Emit(log_.Event(Com(), event, model_.Config().stallMs));
        Schedule(event, nowMs);
    }
    for (int i = 0; i < closed; ++i)
        Emit(log_.Client(Com(), false));
    // Clamped at zero, since closes can outnumber the known opens, for example after an overflow.
    clients_ = std::max(0, clients_ + opened - closed);
    if (closed > 0 && clients_ == 0)
        LastClientClosed();

    if (auto dropped = model_.Expire(nowMs))
        Emit(log_.Event(Com(), *dropped, model_.Config().stallMs));
    WriteDue(nowMs);
}

void PtyBox::Schedule(const BoxEvent& event, int64_t nowMs)
{
    if (event.kind != BoxEvent::Kind::Request || !event.answered)
        return;
    // Answers go out in the order of their requests, each after the delay.
    int64_t due = std::max(nowMs + model_.Config().delayMs, lastDueMs_);
    const auto& bytes = event.answer.bytes;
    if (event.fault == BoxFault::Split) {
        pending_.push_back({due, {bytes.begin(), bytes.begin() + kSplitFirstPart}});
        due += model_.Config().splitGapMs;
        // With due 120 and splitGapMs 5, the parts go out at 120 and 125; lastDueMs_ becomes 125.
        pending_.push_back({due, {bytes.begin() + kSplitFirstPart, bytes.end()}});
    } else {
        pending_.push_back({due, {bytes.begin(), bytes.end()}});
    }
    lastDueMs_ = due;
}

void PtyBox::WriteDue(int64_t nowMs)
{
    // Due times never decrease along the queue, because Schedule takes the max with lastDueMs_, so
    // only the front needs checking.
    while (!pending_.empty() && pending_.front().dueMs <= nowMs) {
        const auto& bytes = pending_.front().bytes;
        ssize_t n;
        do {
            n = write(master_, bytes.data(), bytes.size());
        } while (n < 0 && errno == EINTR);
        // A short or failed write is not retried. The unwritten byte count is logged, and the
        // entry is removed either way.
        if (n != static_cast<ssize_t>(bytes.size())) {
            size_t lost = n < 0 ? bytes.size() : bytes.size() - static_cast<size_t>(n);
            Emit(log_.Warning(Com(), "line full, " + std::to_string(lost) + " answer bytes dropped"));
        }
        pending_.pop_front();
    }
}

std::optional<int64_t> PtyBox::NextDeadline() const
{
    std::optional<int64_t> next;
    if (Pulled())
        return next;
    if (!pending_.empty())
        next = pending_.front().dueMs;
    if (auto stall = model_.StallDeadline()) {
        // For example, a stall deadline of 150 wakes the caller at 151.
        int64_t expiry = *stall + 1;  // a fragment counts as stalled only after the deadline
        next = next ? std::min(*next, expiry) : expiry;
    }
    return next;
}

void PtyBox::LastClientClosed()
{
    // Clears the exclusive flag a client may have set and restores the raw settings. Flushing the
    // slave's input discards answers already written to the master that no client read.
    ioctl(slave_, TIOCNXCL);
    MakeRaw();
    tcflush(slave_, TCIFLUSH);
    if (!pending_.empty()) {
        Emit(log_.Warning(
            Com(), "port closed, " + std::to_string(pending_.size()) + " pending answer write(s) discarded"));
        pending_.clear();
    }
}
