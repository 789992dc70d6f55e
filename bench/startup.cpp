// Start-up of the control centre as a user sees it, measured from outside on
// the X display in DISPLAY: launch -> splash shown, splash shown -> main
// window shown (map events of the program's top-level windows, told apart by
// size), and the processor time the program used between splash and main
// window. Runs the program N times (a private XDG_RUNTIME_DIR each, so the
// single-instance lock never interferes) and prints the medians.
//
// usage: bench_startup <ZentileMaster> [runs]
#include <X11/Xlib.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kSplashWidth = 520;
constexpr int kMainWidth = 1127;

double NowSeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// User plus system time of the process so far, in seconds.
double CpuSeconds(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::vector<std::string> fields;
    std::string field;
    for (size_t i = close + 2; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == ' ') {
            fields.push_back(field);
            field.clear();
        } else {
            field += text[i];
        }
    }
    if (fields.size() < 13)
        return 0;
    return (std::stod(fields[11]) + std::stod(fields[12])) / double(sysconf(_SC_CLK_TCK));
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

struct Run {
    double splash = -1;   // launch -> splash mapped
    double main = -1;     // splash mapped -> main window mapped
    double cpuShare = 0;  // processor time between them / wall time
};

Run Once(Display* display, const std::string& program)
{
    Run run;
    char runtimeDir[] = "/tmp/zentile-startup-XXXXXX";
    if (!mkdtemp(runtimeDir))
        return run;
    const std::string runtime = std::string("XDG_RUNTIME_DIR=") + runtimeDir;
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("XDG_RUNTIME_DIR=", 0) != 0)
            envStrings.push_back(*e);
    envStrings.push_back(runtime);
    std::vector<char*> env;
    for (std::string& s : envStrings)
        env.push_back(s.data());
    env.push_back(nullptr);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};

    XSync(display, True);  // drop stale events
    const double start = NowSeconds();
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, env.data()) != 0) {
        rmdir(runtimeDir);
        return run;
    }
    double splashAt = -1;
    double cpuAtSplash = 0;
    while (NowSeconds() - start < 20) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != MapNotify)
                continue;
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(display, event.xmap.window, &attributes))
                continue;
            const double at = NowSeconds();
            if (attributes.width == kSplashWidth && splashAt < 0) {
                splashAt = at;
                cpuAtSplash = CpuSeconds(pid);
                run.splash = at - start;
            } else if (attributes.width == kMainWidth && splashAt >= 0) {
                run.main = at - splashAt;
                run.cpuShare = (CpuSeconds(pid) - cpuAtSplash) / (at - splashAt);
            }
        }
        if (run.main >= 0)
            break;
        usleep(200);
    }
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    const std::string lock = std::string(runtimeDir) + "/CZentileMasterApp.lock";
    unlink(lock.c_str());
    rmdir(runtimeDir);
    return run;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_startup <ZentileMaster> [runs]\n");
        return 2;
    }
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "bench_startup: no X display\n");
        return 1;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    std::vector<double> splash, main, cpu;
    for (int i = 0; i < runs; ++i) {
        const Run r = Once(display, argv[1]);
        if (r.splash < 0 || r.main < 0) {
            std::fprintf(stderr, "bench_startup: run %d showed no splash or no main window\n", i + 1);
            return 1;
        }
        splash.push_back(r.splash);
        main.push_back(r.main);
        cpu.push_back(r.cpuShare);
        std::printf("run %d: launch -> splash %.3f s, splash -> main window %.3f s, processor %.1f %%\n",
                    i + 1, r.splash, r.main, 100 * r.cpuShare);
    }
    std::printf(
        "median of %d: launch -> splash %.3f s, splash -> main window %.3f s, processor %.1f %% of a core\n",
        runs, Median(splash), Median(main), 100 * Median(cpu));
    XCloseDisplay(display);
    return 0;
}
