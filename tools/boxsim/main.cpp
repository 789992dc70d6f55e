// zentile-boxsim: simulated Zentile controller boxes on pseudo-terminals.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tools/boxsim/BoxSimOptions.h"
#include "tools/boxsim/EventLog.h"
#include "tools/boxsim/PtyBox.h"
#include "tools/cmdline/CommandLine.h"

namespace {
int g_signalPipe[2] = {-1, -1};

void OnSignal(int)
{
    int saved = errno;
    ssize_t ignored = write(g_signalPipe[1], "x", 1);
    (void)ignored;
    errno = saved;
}

int64_t NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void PrintLine(const std::string& line)
{
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

bool InstallSignals(std::string& error)
{
    if (pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGINT, SIGTERM, SIGHUP})
        sigaction(sig, &sa, nullptr);
    signal(SIGPIPE, SIG_IGN);
    return true;
}

int Run(const BoxSimOptions& options)
{
    std::string error;
    if (!InstallSignals(error)) {
        std::fprintf(stderr, "zentile-boxsim: %s\n", error.c_str());
        return 1;
    }
    std::error_code ec;
    std::filesystem::create_directories(options.dir, ec);
    if (ec || !std::filesystem::is_directory(options.dir)) {
        std::fprintf(stderr, "zentile-boxsim: cannot use folder %s: %s\n", options.dir.c_str(),
                     ec ? ec.message().c_str() : "not a folder");
        return 1;
    }

    EventLog log(options.json, options.quiet);
    std::vector<std::unique_ptr<PtyBox>> boxes;
    auto removeLinks = [&] {
        for (auto& box : boxes)
            box->RemoveLink();
    };
    for (const BoxConfig& config : options.boxes) {
        boxes.push_back(std::make_unique<PtyBox>(config, log, PrintLine));
        if (!boxes.back()->Start(options.dir, error)) {
            std::fprintf(stderr, "zentile-boxsim: COM%d: %s\n", config.com, error.c_str());
            removeLinks();
            return 1;
        }
    }

    std::vector<ReadyBox> ready;
    for (auto& box : boxes)
        ready.push_back({box->Com(), box->LinkPath(), box->PtsPath(), &box->Config()});
    PrintLine(log.Ready(options.dir, ready));

    std::vector<pollfd> fds;
    for (;;) {
        fds.clear();
        fds.push_back({g_signalPipe[0], POLLIN, 0});
        for (auto& box : boxes) {
            fds.push_back({box->MasterFd(), POLLIN, 0});
            fds.push_back({box->WatchFd(), POLLIN, 0});
        }
        int timeout = -1;
        int64_t now = NowMs();
        for (auto& box : boxes) {
            if (auto deadline = box->NextDeadline()) {
                int wait = static_cast<int>(std::max<int64_t>(0, *deadline - now));
                timeout = timeout < 0 ? wait : std::min(timeout, wait);
            }
        }
        if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) {
            std::fprintf(stderr, "zentile-boxsim: poll: %s\n", std::strerror(errno));
            removeLinks();
            return 1;
        }
        if (fds[0].revents & POLLIN)
            break;
        now = NowMs();
        // Every box is serviced each round: reads are non-blocking and cheap,
        // and a box's open/close events must be read after its requests.
        for (auto& box : boxes)
            box->Service(now);
    }
    removeLinks();
    return 0;
}
}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = ParseBoxSimOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "zentile-boxsim: %s\n\n%s", error.c_str(), BoxSimUsage().c_str());
        return 2;
    }
    if (options->help || options->version) {
        std::fputs(options->help ? BoxSimUsage().c_str() : VersionText("zentile-boxsim").c_str(), stdout);
        return 0;
    }
    return Run(*options);
}
