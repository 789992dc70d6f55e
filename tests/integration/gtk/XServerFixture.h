#pragma once
// A private X server for the GTK host tests: when DISPLAY is unset, an Xvfb
// with a 1600 x 1050 screen and a white root window is started on a display
// number it picks itself (-displayfd), and stopped again at the end. No window
// manager runs on it.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace gtktest {

class XServer {
public:
    XServer()
    {
        // Tests move the pointer and type keys: each run gets an X server of
        // its own so parallel tests (and the user's session) never disturb
        // one another. ZENTILE_TEST_USE_DISPLAY=1 runs on $DISPLAY instead,
        // to watch.
        const char* display = std::getenv("DISPLAY");
        const char* useDisplay = std::getenv("ZENTILE_TEST_USE_DISPLAY");
        if (display && *display && useDisplay && std::string(useDisplay) == "1") {
            display_ = display;
            return;
        }
        int fds[2];
        if (pipe(fds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const char* argv[] = {"Xvfb", "-displayfd", "3", "-screen", "0", "1600x1050x24",
                              "-nolisten", "tcp", "-wr", "-terminate", nullptr};
        const int rc = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (rc != 0) {
            pid_ = -1;
            close(fds[0]);
            return;
        }
        // The server writes its display number once it accepts connections.
        std::string number;
        pollfd pfd{fds[0], POLLIN, 0};
        while (poll(&pfd, 1, 10000) > 0) {
            char c;
            if (read(fds[0], &c, 1) != 1 || c == '\n')
                break;
            number += c;
        }
        close(fds[0]);
        if (number.empty())
            return;
        display_ = ":" + number;
        setenv("DISPLAY", display_.c_str(), 1);
    }
    ~XServer()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool Ready() const { return !display_.empty(); }
    bool Own() const { return pid_ > 0; }
    const std::string& Display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// Output of a shell command (bounded by the caller with `timeout`).
inline std::string Capture(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

} // namespace gtktest
