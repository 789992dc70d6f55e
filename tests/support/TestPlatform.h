#pragma once
// The backends the tests run the portable code on: Cairo for drawing, POSIX
// for the file system, and the headless window host over both.
#include <memory>

#include "backends/cairo/CairoDrawingBackend.h"
#include "backends/posix/PosixFileSystem.h"
#include "tests/support/HeadlessHost.h"

namespace ztest {

inline DrawingBackend& Drawing()
{
    static const std::unique_ptr<DrawingBackend> drawing = CreateCairoDrawingBackend();
    return *drawing;
}

inline FileSystem& Files()
{
    static PosixFileSystem files;
    return files;
}

}  // namespace ztest

// The headless host drawing with Cairo and reading the real file system, on a
// virtual clock of its own or the test's.
class TestHost : public HeadlessHost {
public:
    TestHost() : HeadlessHost(ztest::Drawing(), ztest::Files()) {}
    explicit TestHost(VirtualClock& clock) : HeadlessHost(ztest::Drawing(), ztest::Files(), clock) {}
};
