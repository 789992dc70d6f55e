#pragma once
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

// A zentile-boxsim child process with its stdout and stderr piped back.
// The destructor kills and reaps a process that is still running.
class SimProcess {
public:
    SimProcess() = default;
    ~SimProcess();
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    // Starts the simulator; with runAs >= 0 it runs under that user and group ID,
    // from a copy in a folder that user can reach (the build folder may sit in
    // a private home).
    bool Start(const std::vector<std::string>& args, int runAs = -1);
    // Next stdout line, or nothing when none arrives within the bound.
    std::optional<std::string> ReadLine(int timeoutMs);
    // Reads stdout lines until one contains text; returns it.
    std::optional<std::string> WaitForLine(const std::string& text, int timeoutMs);
    // Sends sig (if nonzero) and waits for the exit status (-1 on time-out or signal).
    int Stop(int sig, int timeoutMs);
    std::string Stderr();

private:
    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
    std::string outBuffer_;
    std::string copyDir_;  // the reachable copy's folder, removed with the process
};

// Milliseconds on a monotonic clock.
long long NowMs();
