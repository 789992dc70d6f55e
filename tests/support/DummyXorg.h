#pragma once
// An Xorg server of a test's own on the dummy video driver, for what Xvfb
// cannot do: RandR monitors set by programs. It needs root (Xorg opens no
// console here, but refuses a configuration file of the caller's choosing
// otherwise), the xserver-xorg-core and xserver-xorg-video-dummy packages.
// Reason() says why it did not start, for the test's skip message. The one
// output, DUMMY0, shows a screen of the size asked for.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "tests/support/XServerProcess.h"

namespace ztest {

class DummyXorg {
public:
    DummyXorg(int width, int height)
    {
        if (geteuid() != 0) {
            reason_ = "Xorg with the dummy driver needs root";
            return;
        }
        if (access("/usr/lib/xorg/modules/drivers/dummy_drv.so", R_OK) != 0) {
            reason_ = "the dummy video driver is not installed (xserver-xorg-video-dummy)";
            return;
        }
        char tmpl[] = "/tmp/zentile-xorg-XXXXXX";
        if (!mkdtemp(tmpl)) {
            reason_ = "no scratch folder";
            return;
        }
        dir_ = tmpl;
        const std::string mode = std::to_string(width) + "x" + std::to_string(height);
        // A mode at a low pixel clock: the dummy driver shows it whatever the
        // "monitor" could do.
        std::ofstream(dir_ + "/xorg.conf")
            << "Section \"ServerFlags\"\n  Option \"AutoAddDevices\" \"false\"\n"
               "  Option \"AutoEnableDevices\" \"false\"\n  Option \"DontVTSwitch\" \"true\"\nEndSection\n"
               "Section \"Device\"\n  Identifier \"dummy\"\n  Driver \"dummy\"\n  VideoRam "
               "65536\nEndSection\n"
               "Section \"Monitor\"\n  Identifier \"wall\"\n  HorizSync 1.0 - 1000.0\n  VertRefresh 1.0 - "
               "200.0\n"
               "  Modeline \""
            << mode << "\" 100.0 " << width << " " << width + 8 << " " << width + 40 << " " << width + 80
            << " " << height << " " << height + 3 << " " << height + 8 << " " << height + 20
            << "\nEndSection\n"
               "Section \"Screen\"\n  Identifier \"screen\"\n  Device \"dummy\"\n  Monitor \"wall\"\n"
               "  DefaultDepth 24\n  SubSection \"Display\"\n    Depth 24\n    Modes \""
            << mode << "\"\n    Virtual " << width << " " << height << "\n  EndSubSection\nEndSection\n";
        std::random_device seed;
        std::uniform_int_distribution<int> pick(200, 5999);
        for (int attempt = 0; attempt < 4 && display_.empty(); ++attempt) {
            const std::string number = std::to_string(pick(seed));
            if (access(("/tmp/.X" + number + "-lock").c_str(), F_OK) != 0)
                Start(":" + number);
        }
        if (display_.empty() && reason_.empty())
            reason_ = "Xorg did not start (see " + dir_ + "/xorg.log)";
    }
    ~DummyXorg()
    {
        StopXServer(pid_);
        // The folder stays only when it holds the log of a server that failed.
        if (!dir_.empty() && (!display_.empty() || access((dir_ + "/xorg.log").c_str(), F_OK) != 0)) {
            std::error_code ec;
            std::filesystem::remove_all(dir_, ec);
        }
    }
    DummyXorg(const DummyXorg&) = delete;
    DummyXorg& operator=(const DummyXorg&) = delete;

    bool Ready() const { return !display_.empty(); }
    const std::string& Display() const { return display_; }
    const std::string& Reason() const { return reason_; }

private:
    void Start(const std::string& display)
    {
        const std::string config = dir_ + "/xorg.conf", log = dir_ + "/xorg.log";
        const char* argv[] = {"Xorg",      display.c_str(), "-config", config.c_str(), "-logfile",
                              log.c_str(), "-displayfd",    "3",       "-nolisten",    "tcp",
                              "-noreset",  "-novtswitch",   nullptr};
        const XServerStart started = StartXServer(argv, 15000);
        if (!started.spawned) {
            reason_ = "Xorg is not installed (xserver-xorg-core)";
            return;
        }
        if (started.number.empty())
            return;
        pid_ = started.pid;
        display_ = ":" + started.number;
    }

    std::string dir_, display_, reason_;
    pid_t pid_ = -1;
};

}  // namespace ztest
