#pragma once
// The private X server of the GTK host tests, and a shell-command helper.
#include <cstdio>

#include <cstdlib>
#include <string>
#include "tests/support/PrivateXServer.h"
#include "tests/support/ShellCapture.h"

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

using ztest::Capture;

}  // namespace gtktest
