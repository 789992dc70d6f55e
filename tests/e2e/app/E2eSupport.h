#pragma once
#include "backends/cairo/CairoDrawingBackend.h"
#include "tests/support/PrivateXServer.h"
// Support for the whole-program tests: a private X server, the program as a
// child process with its own instance-lock folder, X window look-ups through
// xwininfo / xdotool, pointer and key input, and root-window screenshots.
// Every wait has a deadline and every process started here is stopped again.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/DrawingBackend.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ShellCapture.h"
#include "tests/support/SimulatorFixture.h"

namespace e2e {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Polls cond every 50 ms until it holds or the time is up.
inline bool WaitFor(const std::function<bool()>& cond, std::chrono::milliseconds limit)
{
    const auto deadline = Clock::now() + limit;
    for (;;) {
        if (cond())
            return true;
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(50ms);
    }
}

using ztest::Capture;

// The flows' private X server; it keeps running while clients come and go.
using Display = ztest::PrivateXServer;

// Scratch folder removed at the end.
using Scratch = ztest::ScratchFolder;

// Starts argv (argv[0] is the program's path) with its output and error
// output written to the files named; the child's id, or -1 when it could not
// be started.
inline pid_t Spawn(std::vector<std::string> argv, const std::string& outFile, const std::string& errFile)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> args;
    for (std::string& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// One run of a program, output to files, killed at the end if still running.
class Process {
public:
    Process(const std::string& program, const fs::path& outputFolder, const std::string& tag)
        : Process(std::vector<std::string>{program}, outputFolder, tag)
    {}
    // argv[0] is the program's path.
    Process(std::vector<std::string> argv, const fs::path& outputFolder, const std::string& tag)
        : out_(outputFolder / (tag + ".out")), err_(outputFolder / (tag + ".err"))
    {
        pid_ = Spawn(std::move(argv), out_, err_);
    }
    ~Process()
    {
        if (Running()) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    pid_t Pid() const { return pid_; }
    bool Running()
    {
        if (pid_ <= 0 || exited_)
            return false;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            exited_ = true;
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        return !exited_;
    }
    // Exit status once the process has ended within the limit, else -1.
    int WaitExit(std::chrono::milliseconds limit)
    {
        WaitFor([this] { return !Running(); }, limit);
        return exited_ ? status_ : -1;
    }
    std::string Out() const { return ReadAll(out_.string()); }
    std::string Err() const { return ReadAll(err_.string()); }

private:
    fs::path out_, err_;
    pid_t pid_ = -1;
    bool exited_ = false;
    int status_ = -1;
};

inline std::string Shell(const std::string& command)
{
    return Capture("timeout 10 " + command + " 2>/dev/null");
}

struct XWindow {
    unsigned long id = 0;
    int x = 0, y = 0, width = 0, height = 0;
};

// The windows xdotool finds with a search ("--pid 812", "--name ''"), shown
// ones only, with their geometry.
inline std::vector<XWindow> SearchShownWindows(const std::string& search)
{
    std::vector<XWindow> windows;
    std::istringstream ids(Shell("xdotool search --onlyvisible " + search));
    unsigned long id = 0;
    while (ids >> id) {
        XWindow w;
        w.id = id;
        std::istringstream geometry(Shell("xdotool getwindowgeometry --shell " + std::to_string(id)));
        std::string line;
        while (std::getline(geometry, line)) {
            const size_t eq = line.find('=');
            if (eq == std::string::npos)
                continue;
            const std::string key = line.substr(0, eq);
            const int value = std::atoi(line.c_str() + eq + 1);
            if (key == "X")
                w.x = value;
            else if (key == "Y")
                w.y = value;
            else if (key == "WIDTH")
                w.width = value;
            else if (key == "HEIGHT")
                w.height = value;
        }
        windows.push_back(w);
    }
    return windows;
}

// The mapped (shown) top-level windows of a process, by _NET_WM_PID.
inline std::vector<XWindow> ShownWindows(pid_t pid)
{
    return SearchShownWindows("--pid " + std::to_string(pid));
}

// The shown window of the process with that size, if exactly one.
inline bool FindShown(pid_t pid, int width, int height, XWindow& found)
{
    int count = 0;
    for (const XWindow& w : ShownWindows(pid))
        if (w.width == width && w.height == height) {
            found = w;
            ++count;
        }
    return count == 1;
}

// Shown windows whose title contains the text.
inline std::vector<unsigned long> WindowsTitled(const std::string& title)
{
    std::vector<unsigned long> windows;
    std::istringstream ids(Shell("xdotool search --onlyvisible --name '" + title + "'"));
    unsigned long id = 0;
    while (ids >> id)
        windows.push_back(id);
    return windows;
}

// "mousemove --sync" waits for the pointer to move, which never happens when
// it already stands at the target; a step to a neighbouring pixel first
// guarantees a real move.
inline std::string MoveTo(int x, int y)
{
    return "xdotool mousemove " + std::to_string(x + 1) + " " + std::to_string(y + 1) + " mousemove --sync " +
           std::to_string(x) + " " + std::to_string(y);
}

inline void Click(int x, int y)
{
    Shell(MoveTo(x, y) + " sleep 0.1 click 1");
}

// Press at (x, y), move by (dx, dy) in steps, release.
inline void Drag(int x, int y, int dx, int dy)
{
    std::ostringstream cmd;
    cmd << MoveTo(x, y) << " sleep 0.1 mousedown 1 sleep 0.2";
    for (int step = 1; step <= 4; ++step)
        cmd << " mousemove " << x + dx * step / 4 << ' ' << y + dy * step / 4 << " sleep 0.1";
    cmd << " sleep 0.2 mouseup 1";
    Shell(cmd.str());
}

inline void PressKey(unsigned long window, const std::string& key)
{
    Shell("xdotool windowfocus --sync " + std::to_string(window) + " key " + key);
}

// Root window pixels, 0x00RRGGBB; also kept as a PNG file for people to look at.
// What screenshots are decoded with.
inline DrawingBackend& ShotDrawing()
{
    static const std::unique_ptr<DrawingBackend> drawing = CreateCairoDrawingBackend();
    return *drawing;
}

struct Screenshot {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)] & 0xFFFFFFu; }
};

inline Screenshot TakeScreenshot(const fs::path& file)
{
    Screenshot shot;
    fs::create_directories(file.parent_path());
    if (std::system(("timeout 10 import -window root png:" + file.string()).c_str()) != 0)
        return shot;
    SkinImagePtr image = ShotDrawing().DecodeFile(file.wstring());
    if (!image || image->Width() == 0)
        return shot;
    shot.width = image->Width();
    shot.height = image->Height();
    auto surface = ShotDrawing().CreateSurface(shot.width, shot.height);
    const SkinRectF all{0, 0, double(shot.width), double(shot.height)};
    surface->DrawImage(*image, all, all, 1.0f);
    for (int y = 0; y < shot.height; ++y) {
        auto* row =
            reinterpret_cast<const uint32_t*>(surface->Data() + size_t(y) * size_t(surface->Stride()));
        shot.pixels.insert(shot.pixels.end(), row, row + shot.width);
    }
    return shot;
}

}  // namespace e2e
