/*
 * Runs child programs through posix_spawn with stdout and stderr sent to files, then reads those
 * files back. RunProgram waits for one program until a deadline and returns its exit code and
 * output. Simulator starts the box simulator in a new mkdtemp folder, waits for it to log "ready"
 * and points ZENTILE_COM_DIR at that folder. On Stop or destruction it ends the simulator with
 * SIGTERM, and the destructor then deletes the folder. PortHolder runs flock on a path with a 30 s
 * sleep in a process group of its own and ends that group when destroyed.
 */
#pragma once
// Starts zentile-boxsim in a temporary folder for a test and stops it again;
// runs command-line programs and captures what they print.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

// status stays -1 when the spawn fails, when the program is killed at the deadline and when the
// program ended by a signal.
struct RunResult {
    int status = -1;
    std::string out, err;
};

inline std::string ReadAll(const std::string& path)
{
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Runs argv to completion (killed after timeoutSeconds) and captures its output.
inline RunResult RunProgram(std::vector<std::string> argv, const std::string& scratchDir,
                            int timeoutSeconds = 60)
{
    // These are fixed names in scratchDir, so each run truncates the previous run's files.
    const std::string outPath = scratchDir + "/run.out", errPath = scratchDir + "/run.err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> args;
    for (auto& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid = 0;
    RunResult r;
    // posix_spawn takes argv[0] as a path and does not search PATH.
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0)
        return r;
    posix_spawn_file_actions_destroy(&actions);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child still runs, so the loop checks every 5 ms
    // until the child ends or the deadline passes.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // The blocking wait reaps the killed child before the result is returned.
            waitpid(pid, &status, 0);
            r.err = "killed after time-out";
            return r;
        }
        usleep(5000);
    }
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadAll(outPath);
    r.err = ReadAll(errPath);
    return r;
}

class Simulator {
public:
    // boxes: one "--box" spec each, e.g. "com=3,fw=30,id=1". With control,
    // Control() pulls and plugs boxes while the simulator runs.
    explicit Simulator(const std::vector<std::string>& boxes, bool control = false)
    {
        // mkdtemp rewrites the XXXXXX in place, so the template must be a writable array and not a
        // string literal.
        char tmpl[] = "/tmp/zentile-it-XXXXXX";
        dir_ = mkdtemp(tmpl);
        log_ = dir_ + "/boxsim.out";
        std::vector<std::string> argv = {ZENTILE_BOXSIM_PATH, "--dir", dir_};
        if (control)
            argv.insert(argv.end(), {"--control", dir_ + "/control"});
        for (const auto& b : boxes) {
            argv.push_back("--box");
            argv.push_back(b);
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, (dir_ + "/boxsim.err").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<char*> args;
        for (auto& a : argv)
            args.push_back(a.data());
        args.push_back(nullptr);
        if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        // At most 500 checks 10 ms apart, which is about 5 s. "ready" counts only at the start of
        // the log or at the start of a line, and Ready() stays false if it never appears.
        for (int i = 0; i < 500 && pid_ > 0; ++i) {
            if (ReadAll(log_).rfind("ready", 0) == 0 || ReadAll(log_).find("\nready") != std::string::npos) {
                ready_ = true;
                break;
            }
            usleep(10000);
        }
        // This sets the variable for the whole test process, replacing any earlier value, and
        // programs spawned later with environ inherit it.
        setenv("ZENTILE_COM_DIR", dir_.c_str(), 1);
    }
    ~Simulator()
    {
        Stop();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    void Stop()
    {
        // Setting pid_ to -1 makes the destructor's call do nothing after an explicit Stop.
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
            pid_ = -1;
        }
    }
    bool Ready() const { return ready_; }
    // One line to the control pipe: "pull 3", "plug 3".
    void Control(const std::string& line) const { std::ofstream(dir_ + "/control") << line << "\n"; }
    const std::string& Dir() const { return dir_; }
    std::string Log() const { return ReadAll(log_); }

private:
    std::string dir_, log_;
    pid_t pid_ = -1;
    bool ready_ = false;
};

// Holds a port open from another process (its own process group) until
// destroyed.
class PortHolder {
public:
    explicit PortHolder(const std::string& path)
    {
        std::vector<std::string> argv = {"/usr/bin/flock", path, "/bin/sleep", "30"};
        std::vector<char*> args;
        for (auto& a : argv)
            args.push_back(a.data());
        args.push_back(nullptr);
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        // A process group id of 0 makes flock the leader of a new group whose id is its own pid,
        // so kill(-pid_) in the destructor also reaches the sleep that flock started.
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attr, 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn(&pid_, args[0], &actions, &attr, args.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
        // Gives flock 300 ms to take the lock before the constructor returns.
        usleep(300000);
    }
    ~PortHolder()
    {
        if (pid_ > 0) {
            kill(-pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }

private:
    pid_t pid_ = 0;
};
