// zentile-boxsim: simulated Zentile controller boxes on pseudo-terminals.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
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

// The control pipe: lines "pull N" and "plug N" (N a COM number, "COM3"
// too) unplug a box and plug it in again while the simulator runs.
class ControlPipe {
public:
    ~ControlPipe()
    {
        if (fd_ >= 0)
            close(fd_);
        if (made_)
            unlink(path_.c_str());
    }
    // Makes the named pipe (an existing one is taken over and left in place;
    // anything else at the path is left alone) and opens it for reading
    // without waiting for a writer. Opened for writing too, so it never reads
    // as ended.
    bool Open(const std::string& path, std::string& error)
    {
        struct stat st {};
        if (lstat(path.c_str(), &st) == 0) {
            if (!S_ISFIFO(st.st_mode)) {
                error = "cannot use " + path + " as the control pipe: it exists and is not a named pipe";
                return false;
            }
        } else if (mkfifo(path.c_str(), 0600) != 0) {
            error = "cannot make the control pipe " + path + ": " + std::strerror(errno);
            return false;
        } else {
            made_ = true;
        }
        path_ = path;
        fd_ = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0) {
            error = "cannot open the control pipe " + path + ": " + std::strerror(errno);
            return false;
        }
        return true;
    }
    int Fd() const { return fd_; }
    // The complete lines that arrived since the last call.
    std::vector<std::string> Lines()
    {
        char buf[512];
        for (;;) {
            const ssize_t n = read(fd_, buf, sizeof buf);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            partial_.append(buf, size_t(n));
        }
        std::vector<std::string> lines;
        for (size_t end; (end = partial_.find('\n')) != std::string::npos;) {
            lines.push_back(partial_.substr(0, end));
            partial_.erase(0, end + 1);
        }
        // A writer that never ends its line cannot grow the buffer for ever.
        if (partial_.size() > 4096)
            partial_.clear();
        return lines;
    }

private:
    int fd_ = -1;
    bool made_ = false;
    std::string path_;
    std::string partial_;
};

// "pull 3", "plug COM3": carried out on the box, or a warning on stderr.
void Control(const std::string& line, std::vector<std::unique_ptr<PtyBox>>& boxes)
{
    std::string verb, port;
    const size_t space = line.find(' ');
    verb = line.substr(0, space);
    if (space != std::string::npos)
        port = line.substr(space + 1);
    while (!port.empty() && (port.back() == '\r' || port.back() == ' '))
        port.pop_back();
    if (port.size() > 3 && (port.compare(0, 3, "COM") == 0 || port.compare(0, 3, "com") == 0))
        port.erase(0, 3);
    long com = 0;
    PtyBox* box = nullptr;
    if (ParseNumber(port, 1, kMaxComPort, com)) {
        for (auto& b : boxes)
            if (b->Com() == com)
                box = b.get();
    }
    if ((verb != "pull" && verb != "plug") || !box) {
        std::fprintf(stderr,
                     "zentile-boxsim: control: '%s' is not \"pull N\" or \"plug N\" for a simulated box\n",
                     line.c_str());
        return;
    }
    std::string error;
    if (verb == "pull")
        box->Pull();
    else if (!box->Plug(error))
        std::fprintf(stderr, "zentile-boxsim: COM%ld: %s\n", com, error.c_str());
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

    ControlPipe control;
    if (!options.control.empty() && !control.Open(options.control, error)) {
        std::fprintf(stderr, "zentile-boxsim: %s\n", error.c_str());
        removeLinks();
        return 1;
    }

    std::vector<ReadyBox> ready;
    for (auto& box : boxes)
        ready.push_back({box->Com(), box->LinkPath(), box->PtsPath(), &box->Config()});
    PrintLine(log.Ready(options.dir, ready));

    std::vector<pollfd> fds;
    for (;;) {
        fds.clear();
        fds.push_back({g_signalPipe[0], POLLIN, 0});
        fds.push_back({control.Fd(), POLLIN, 0});  // ignored when there is none (-1)
        // A pulled box's descriptors are -1, which poll ignores too.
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
        if (fds[1].revents & POLLIN)
            for (const std::string& line : control.Lines())
                Control(line, boxes);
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
