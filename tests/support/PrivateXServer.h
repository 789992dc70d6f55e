#pragma once
// An Xvfb of a test's own (white root, no window manager) on a display number
// it picks itself, so that tests which move the pointer, type keys or change
// the keyboard layout never disturb one another or the user's session. It sets
// DISPLAY for the process and is stopped at the end.
//
// With ZENTILE_TEST_USE_DISPLAY=1 (and a DISPLAY set) tests that allow it run
// on the user's display instead, to be watched.
#include <unistd.h>

#include <cstdlib>
#include <random>
#include <string>

#include "tests/support/XServerProcess.h"

namespace ztest {

struct XServerOptions {
    const char* screen = "1600x1050x24";
    bool allowUserDisplay = true;
    // Ends the server with its last client, so a crashed test leaves no
    // server behind; only for tests that stay connected from start to end.
    bool endWithLastClient = false;
};

class PrivateXServer {
public:
    explicit PrivateXServer(const XServerOptions& options = {})
    {
        const char* useDisplay = std::getenv("ZENTILE_TEST_USE_DISPLAY");
        const char* current = std::getenv("DISPLAY");
        if (options.allowUserDisplay && useDisplay && std::string(useDisplay) == "1" && current && *current) {
            display_ = current;
            return;
        }
        // A random display number in a wide range, not the lowest free one:
        // parallel tests start and stop servers all the time, and reusing a
        // number that a server is just giving up races with its clean-up.
        std::random_device seed;
        std::uniform_int_distribution<int> pick(200, 5999);
        std::string number;
        for (int attempt = 0; attempt < 8 && number.empty(); ++attempt) {
            const std::string candidate = std::to_string(pick(seed));
            if (access(("/tmp/.X" + candidate + "-lock").c_str(), F_OK) == 0)
                continue;
            number = Start(":" + candidate, options);
        }
        if (number.empty())
            return;
        display_ = ":" + number;
        setenv("DISPLAY", display_.c_str(), 1);
    }
    ~PrivateXServer() { StopXServer(pid_); }
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    bool Ready() const { return !display_.empty(); }
    // Ends the server at once, as a crash or a lost connection would, for
    // tests of a program whose display goes away.
    void Kill()
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }
    bool Own() const { return pid_ > 0; }
    const std::string& Display() const { return display_; }

private:
    // Starts Xvfb on the display and waits until it accepts connections (it
    // then writes its number); an empty result when it could not start. The
    // server must not reset when its last client leaves: tests connect and
    // disconnect tools all the time, and a program connecting during a reset
    // is turned away.
    std::string Start(const std::string& display, const XServerOptions& options)
    {
        const char* argv[] = {"Xvfb",         display.c_str(),
                              "-displayfd",   "3",
                              "-screen",      "0",
                              options.screen, "-nolisten",
                              "tcp",          "-wr",
                              "-noreset",     options.endWithLastClient ? "-terminate" : nullptr,
                              nullptr};
        const XServerStart started = StartXServer(argv, 10000);
        pid_ = started.pid;
        return started.number;
    }

    pid_t pid_ = -1;
    std::string display_;
};

}  // namespace ztest
