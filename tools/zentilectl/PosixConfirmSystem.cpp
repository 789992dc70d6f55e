/*
 * Carries out --confirm on POSIX systems. The command reads the user's answer from descriptor 0
 * with a time limit. A watchdog copy of this same program, started in its own session, swaps
 * newline-ended lines with the command over two pipes. ReadLine is the one line reader: bytes past
 * a newline stay in a buffer the caller owns, so PosixConfirmSystem and each PosixWatchdogHandle
 * keep their own leftovers across calls. In the command, StartWatchdog returns a handle whose
 * Send, Receive and Finish drive the watchdog; in the watchdog, ReadOrder and Reply use
 * descriptors 0 and 1, which StartWatchdog joined to the pipes.
 */
#include "tools/zentilectl/PosixConfirmSystem.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

extern char** environ;

namespace {

using SteadyClock = std::chrono::steady_clock;

// Reads one line from fd into pending within ms. Bytes after the line stay
// in pending for the next call.
LineWait ReadLine(int fd, std::string& pending, uint32_t ms, std::string& line)
{
    // The deadline is fixed once, so retries after EINTR or after reading part of a line only use
    // up what is left of ms.
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        // A whole line already buffered is returned without touching fd. For example, pending
        // "y\r\nn" gives line "y" and leaves "n" for the next call.
        if (const size_t end = pending.find('\n'); end != std::string::npos) {
            line = pending.substr(0, end);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            pending.erase(0, end + 1);
            return LineWait::Line;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
        // With ms of 0 only a line already in pending can be returned; otherwise the call times
        // out at once.
        if (left <= 0)
            return LineWait::TimedOut;
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, int(left));
        // A signal during poll is not an error: poll again with the time still left.
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return LineWait::End;
        if (ready == 0)
            return LineWait::TimedOut;
        char buffer[256];
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        // got of 0 is end of file, and a negative got is a read error other than EINTR or EAGAIN;
        // both end the stream.
        if (got <= 0) {
            // The last words before the end still count as a line.
            if (pending.empty())
                return LineWait::End;
            line.swap(pending);
            pending.clear();
            return LineWait::Line;
        }
        pending.append(buffer, size_t(got));
    }
}

// Owns the watchdog's pid and the command's two pipe ends: to_ feeds the watchdog's standard
// input, and from_ reads its standard output. A value of -1 marks an end already closed or a child
// already collected.
class PosixWatchdogHandle : public WatchdogHandle {
public:
    PosixWatchdogHandle(pid_t pid, int toWatchdog, int fromWatchdog)
        : pid_(pid), to_(toWatchdog), from_(fromWatchdog)
    {}
    ~PosixWatchdogHandle() override
    {
        CloseEnds();
        // Gone already: collect it. Still running: it carries on alone and
        // its new parent collects it.
        if (pid_ > 0)
            waitpid(pid_, nullptr, WNOHANG);
    }

    bool Send(const std::string& line) override
    {
        if (to_ < 0)
            return false;
        // Loops over partial writes. Returns false once to_ is closed or a write fails.
        const std::string text = line + "\n";
        size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = write(to_, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            done += size_t(n);
        }
        return true;
    }
    LineWait Receive(uint32_t ms, std::string& line) override
    {
        return from_ < 0 ? LineWait::End : ReadLine(from_, pending_, ms, line);
    }
    bool Finish(uint32_t ms) override
    {
        // The ends are closed first so the watchdog reads end of file and can exit. Its exit is
        // then polled every 5 ms until ms runs out.
        CloseEnds();
        const auto deadline = SteadyClock::now() + std::chrono::milliseconds(ms);
        while (pid_ > 0) {
            const pid_t done = waitpid(pid_, nullptr, WNOHANG);
            // An error other than EINTR, such as ECHILD, also counts as finished, so the loop
            // never waits on a pid it cannot collect.
            if (done == pid_ || (done < 0 && errno != EINTR)) {
                pid_ = -1;
                return true;
            }
            // A false return leaves pid_ set, so the destructor tries once more without waiting.
            if (SteadyClock::now() >= deadline)
                return false;
            usleep(5000);
        }
        return true;
    }

private:
    void CloseEnds()
    {
        if (to_ >= 0)
            close(to_);
        if (from_ >= 0)
            close(from_);
        to_ = from_ = -1;
    }

    pid_t pid_;
    int to_;
    int from_;
    std::string pending_;
};

}  // namespace

bool PosixConfirmSystem::InputIsTerminal()
{
    return isatty(0) == 1;
}

void PosixConfirmSystem::DiscardInput()
{
    // Drops keys typed before the question, both those still in the terminal driver and those
    // already buffered in pending_, so an early keypress is not taken as the answer.
    tcflush(0, TCIFLUSH);
    pending_.clear();
}

LineWait PosixConfirmSystem::ReadAnswer(uint32_t ms, std::string& line)
{
    // Shares pending_ and descriptor 0 with ReadOrder.
    return ReadLine(0, pending_, ms, line);
}

std::unique_ptr<WatchdogHandle> PosixConfirmSystem::StartWatchdog(std::string& why)
{
    char self[4096];
    // readlink adds no terminating null, hence one byte held back and the null written below.
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        why = std::string("cannot find this program: ") + std::strerror(errno);
        return nullptr;
    }
    self[length] = '\0';

    int toWatchdog[2], fromWatchdog[2];
    // O_CLOEXEC keeps these ends out of the child except as the dup2 copies on 0 and 1, which do
    // not carry the flag. A stray inherited end would stop end of file from reaching the other
    // side.
    if (pipe2(toWatchdog, O_CLOEXEC) != 0) {
        why = std::string("pipe: ") + std::strerror(errno);
        return nullptr;
    }
    if (pipe2(fromWatchdog, O_CLOEXEC) != 0) {
        why = std::string("pipe: ") + std::strerror(errno);
        close(toWatchdog[0]);
        close(toWatchdog[1]);
        return nullptr;
    }

    // The child runs as: self [--trace file] confirm-watchdog.
    std::vector<std::string> argv = {self};
    if (!traceFile_.empty()) {
        argv.push_back("--trace");
        argv.push_back(traceFile_);
    }
    argv.push_back("confirm-watchdog");
    std::vector<char*> args;
    for (std::string& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toWatchdog[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromWatchdog[1], 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Its own session: no controlling terminal, so neither a hang-up nor the
    // terminal's Ctrl-C reaches it. The signals start at their defaults.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGHUP);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const int error = posix_spawn(&pid, self, &actions, &attributes, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The child's ends are closed here whether or not the spawn worked, so the command sees end of
    // file once the watchdog exits.
    close(toWatchdog[0]);
    close(fromWatchdog[1]);
    if (error != 0) {
        why = std::string("cannot start ") + self + ": " + std::strerror(error);
        close(toWatchdog[1]);
        close(fromWatchdog[0]);
        return nullptr;
    }
    return std::make_unique<PosixWatchdogHandle>(pid, toWatchdog[1], fromWatchdog[0]);
}

void PosixConfirmSystem::BecomeWatchdog()
{
    // SIGTERM keeps its default. Ignoring SIGPIPE makes a write to a closed pipe fail, and Reply
    // then returns instead of the process dying.
    signal(SIGHUP, SIG_IGN);
    signal(SIGINT, SIG_IGN);
    signal(SIGPIPE, SIG_IGN);
}

LineWait PosixConfirmSystem::ReadOrder(uint32_t ms, std::string& line)
{
    return ReadLine(0, pending_, ms, line);
}

void PosixConfirmSystem::Reply(const std::string& line)
{
    // Same write loop as Send, but to descriptor 1; a failed write drops the rest of the line.
    const std::string text = line + "\n";
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(1, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += size_t(n);
    }
}
