#include "backends/posix/QuitSignalWatch.h"

#include <signal.h>

#include <thread>

namespace QuitSignalWatch {
namespace {

sigset_t QuitSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

}  // namespace

void Block()
{
    const sigset_t set = QuitSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void Start(std::function<void(int status)> onQuit)
{
    std::thread([onQuit = std::move(onQuit)] {
        const sigset_t set = QuitSignals();
        for (;;) {
            int signo = 0;
            if (sigwait(&set, &signo) != 0)
                continue;
            onQuit(128 + signo);
        }
    }).detach();
}

}  // namespace QuitSignalWatch
