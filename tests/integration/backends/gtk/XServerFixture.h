#pragma once
// The private X server of the GTK host tests, and a shell-command helper.
#include <cstdio>

#include <cstdlib>
#include <string>
#include "tests/support/PrivateXServer.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

extern char** environ;

namespace gtktest {

// The GTK host tests stay connected from start to end, so their server ends
// with its last client and a crashed run leaves nothing behind.
class XServer : public ztest::PrivateXServer {
public:
    XServer() : ztest::PrivateXServer(ztest::XServerOptions{"1600x1050x24", true, true}) {}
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

}  // namespace gtktest
