#pragma once
// Starting and stopping an X server of a test's own: the server is spawned
// with its output thrown away and descriptor 3 on a pipe, where -displayfd 3
// has it write its display number once it accepts connections.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

extern char** environ;

namespace ztest {

struct XServerStart {
    bool spawned = false;  // false: the program could not be run at all
    pid_t pid = -1;        // the running server, once it gave its number
    std::string number;    // its display number; empty when it gave none
};

// Runs argv (argv[0] looked up in PATH, a null pointer last; it must hold
// "-displayfd", "3") and waits up to waitMs for the display number. A server
// that gives none within that time is stopped again.
inline XServerStart StartXServer(const char* const* argv, int waitMs)
{
    XServerStart result;
    int fds[2];
    if (pipe(fds) != 0)
        return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return result;
    }
    result.spawned = true;
    pollfd pfd{fds[0], POLLIN, 0};
    while (poll(&pfd, 1, waitMs) > 0) {
        char c;
        if (read(fds[0], &c, 1) != 1 || c == '\n')
            break;
        result.number += c;
    }
    close(fds[0]);
    if (result.number.empty()) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        return result;
    }
    result.pid = pid;
    return result;
}

// Stops a server StartXServer started and waits for it to end.
inline void StopXServer(pid_t pid)
{
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
}

}  // namespace ztest
