#pragma once
#include <functional>

// Turns SIGINT, SIGTERM and SIGHUP (a closed terminal, a dropped SSH session)
// into a call on a thread of its own, with the exit status a shell gives a
// program that such a signal ended (130, 143, 129), so the program can finish
// its work and exit with that status itself. Block must run before any other
// thread starts, so that every thread inherits the
// blocked signals and only the watching thread takes them.
namespace QuitSignalWatch {
void Block();
// Starts the watching thread; onQuit runs on it once per signal.
void Start(std::function<void(int status)> onQuit);
}  // namespace QuitSignalWatch
