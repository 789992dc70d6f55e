#pragma once
// What the zentilectl tests share: the tool run on fake ports in virtual
// time, boxes on those ports, and scratch files removed after each test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#ifdef _WIN32
#include "backends/win32/Win32FileSystem.h"
using PlatformFiles = Win32FileSystem;
#else
#include "backends/posix/PosixFileSystem.h"
using PlatformFiles = PosixFileSystem;
#endif
#include "tests/support/FakeBox.h"
#include "tools/zentilectl/ZentileCtl.h"

namespace ctltest {

class Fixture : public ::testing::Test {
protected:
    // The tool with these arguments; its output in out and err.
    int Run(std::vector<std::string> args)
    {
        out.str("");
        err.str("");
        return RunZentileCtl(args, ports, clock, out, err, nullptr, {}, nullptr, &fileSystem);
    }
    FakeBox& AddBox(int com, uint8_t id)
    {
        boxes.push_back(std::make_unique<FakeBox>(*ports.Add(com), 30, id));
        return *boxes.back();
    }
    // A scratch file holding text; removed after the test.
    std::string TempFile(const std::string& text)
    {
        char name[] = "/tmp/zentilectl-test-XXXXXX";
        const int fd = mkstemp(name);
        EXPECT_GE(fd, 0);
        close(fd);
        std::ofstream(name) << text;
        files.push_back(name);
        return name;
    }
    static std::string Read(const std::string& file)
    {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void TearDown() override
    {
        for (const std::string& f : files)
            std::remove(f.c_str());
    }

    PlatformFiles fileSystem;
    VirtualClock clock;
    FakePorts ports{clock};
    std::vector<std::unique_ptr<FakeBox>> boxes;
    std::ostringstream out, err;
    std::vector<std::string> files;
};

}  // namespace ctltest
