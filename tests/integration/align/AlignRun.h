/*
 * Starts the program under test as a child process with standard output and error sent to files in
 * a given folder. A test can then wait for its exit status with a time limit, send it signals and
 * read what it wrote to standard error. Wait clears the stored process id once the child has been
 * reaped, so the destructor kills and reaps only a child that is still tracked.
 */
#pragma once
// zentile-align started by a test, as a user starts it from a terminal.
#include <chrono>

#include "tests/support/SimulatorFixture.h"

// zentile-align running in the background, its output in files.
class AlignRun {
public:
    AlignRun(const std::string& dir, std::vector<std::string> args) : dir_(dir)
    {
        // The program's path becomes argv[0], which posix_spawn also uses as the file to run.
        args.insert(args.begin(), ZENTILE_ALIGN_PATH);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Descriptors 1 and 2 are opened in the child with O_TRUNC, so output from an earlier run
        // in the same folder is discarded.
        posix_spawn_file_actions_addopen(&actions, 1, (dir + "/align.out").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, (dir + "/align.err").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        // On failure pid_ stays -1, so Wait returns -1 at once and Signal and the destructor do
        // nothing.
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~AlignRun()
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    // The exit status once the program ended within the time, else -1.
    int Wait(int seconds = 30)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (pid_ > 0 && std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            // WNOHANG makes waitpid return at once, so the loop polls every 10 ms. An end by
            // signal also yields -1, and pid_ is cleared either way.
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            usleep(10000);
        }
        return -1;
    }
    std::string Err() const { return ReadAll(dir_ + "/align.err"); }
    void Signal(int signo) const
    {
        if (pid_ > 0)
            kill(pid_, signo);
    }

private:
    std::string dir_;
    pid_t pid_ = -1;
};
