/*
 * Runs the simulator as a child process with its stdout and stderr on pipes, and lets tests read
 * stdout line by line, drain stderr and stop the child with a signal. Start must come first, since
 * every other call uses the pid and pipes it sets. ReadLine and WaitForLine share outBuffer_, so
 * bytes read past a newline are kept for the next call. A successful Stop reaps the child and
 * clears pid_; the destructor then only closes the pipes and removes any copied binary's folder.
 */
#include "SimProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

long long NowMs()
{
    using namespace std::chrono;
    // steady_clock never jumps with wall-clock changes, so deadlines stay correct.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

SimProcess::~SimProcess()
{
    if (pid_ > 0) {
        // A blocking waitpid after SIGKILL reaps the child, so no zombie outlives the object.
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0)
        close(out_);
    if (err_ >= 0)
        close(err_);
    if (!copyDir_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(copyDir_, ec);
    }
}

namespace {
// Copies the simulator into a fresh 0755 folder under /tmp; empty on failure.
std::string ReachableCopy(std::string& folder)
{
    char tmpl[] = "/tmp/boxsim-bin-XXXXXX";
    if (mkdtemp(tmpl) == nullptr)
        return "";
    folder = tmpl;
    const std::string copy = folder + "/zentile-boxsim";
    std::error_code ec;
    std::filesystem::copy_file(BOXSIM_PATH, copy, ec);
    // Both the folder and the file need 0755 so another user can enter the folder and run the
    // copy.
    if (ec || chmod(folder.c_str(), 0755) != 0 || chmod(copy.c_str(), 0755) != 0)
        return "";
    return copy;
}
}  // namespace

bool SimProcess::Start(const std::vector<std::string>& args, int runAs)
{
    std::vector<std::string> all = {BOXSIM_PATH};
    if (runAs >= 0) {
        // copyDir_ gets the folder even when the copy fails, so the destructor still removes it.
        all[0] = ReachableCopy(copyDir_);
        if (all[0].empty())
            return false;
    }
    int out[2], err[2];
    // O_CLOEXEC keeps the original pipe ends out of the exec'd simulator; the copies dup2 puts on
    // descriptors 1 and 2 do not carry the flag, so only those survive exec.
    if (pipe2(out, O_CLOEXEC) != 0)
        return false;
    if (pipe2(err, O_CLOEXEC) != 0)
        return false;
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_ = fork();
    if (pid_ < 0)
        return false;
    if (pid_ == 0) {
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        if (runAs >= 0 && (setgid(runAs) != 0 || setuid(runAs) != 0))
            _exit(127);
        execv(argv[0], argv.data());
        // Exit code 127 means exec failed; a failed privilege drop above uses the same code.
        _exit(127);
    }
    // The parent closes the write ends, so a read returns 0 once the child exits and ReadLine can
    // report that it has gone.
    close(out[1]);
    close(err[1]);
    out_ = out[0];
    err_ = err[0];
    return true;
}

std::optional<std::string> SimProcess::ReadLine(int timeoutMs)
{
    long long deadline = NowMs() + timeoutMs;
    for (;;) {
        size_t nl = outBuffer_.find('\n');
        if (nl != std::string::npos) {
            std::string line = outBuffer_.substr(0, nl);
            outBuffer_.erase(0, nl + 1);
            return line;
        }
        long long left = deadline - NowMs();
        if (left <= 0)
            return std::nullopt;
        pollfd p{out_, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left)) <= 0)
            continue;
        char buf[4096];
        ssize_t n = read(out_, buf, sizeof buf);
        if (n <= 0)
            return std::nullopt;  // the simulator has gone
        outBuffer_.append(buf, static_cast<size_t>(n));
    }
}

std::optional<std::string> SimProcess::WaitForLine(const std::string& text, int timeoutMs)
{
    long long deadline = NowMs() + timeoutMs;
    while (NowMs() < deadline) {
        // Each ReadLine gets only the time left, so the total wait stays within timeoutMs; lines
        // without text are discarded.
        auto line = ReadLine(static_cast<int>(deadline - NowMs()));
        if (!line)
            return std::nullopt;
        if (line->find(text) != std::string::npos)
            return line;
    }
    return std::nullopt;
}

int SimProcess::Stop(int sig, int timeoutMs)
{
    if (pid_ <= 0)
        return -1;
    if (sig)
        kill(pid_, sig);
    long long deadline = NowMs() + timeoutMs;
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
        if (NowMs() > deadline)
            return -1;  // the destructor kills it
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pid_ = -1;
    // A child ended by a signal also gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string SimProcess::Stderr()
{
    std::string text;
    char buf[4096];
    int flags = fcntl(err_, F_GETFL);
    // Non-blocking reads make the loop stop at EAGAIN once the pipe is empty instead of waiting
    // for more; the flag stays set for later calls.
    fcntl(err_, F_SETFL, flags | O_NONBLOCK);
    for (ssize_t n; (n = read(err_, buf, sizeof buf)) > 0;)
        text.append(buf, static_cast<size_t>(n));
    return text;
}
