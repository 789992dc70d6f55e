#pragma once
// The backends the tests run the portable code on: the platform's drawing
// (Cairo on Linux, GDI+ on Windows) and file system, and the headless window
// host over both.
#include <memory>

#ifdef _WIN32
#include "backends/win32/Win32DrawingBackend.h"
#include "backends/win32/Win32FileSystem.h"
#else
#include "backends/cairo/CairoDrawingBackend.h"
#include "backends/posix/PosixFileSystem.h"
#endif
#include "tests/support/HeadlessHost.h"

namespace ztest {

#ifdef _WIN32
inline DrawingBackend& Drawing()
{
    static const std::unique_ptr<DrawingBackend> drawing = CreateWin32DrawingBackend();
    return *drawing;
}

inline FileSystem& Files()
{
    static Win32FileSystem files;
    return files;
}
#else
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
#endif

}  // namespace ztest

// The headless host drawing with the platform's backend and reading the real file system, on a
// virtual clock of its own or the test's.
class TestHost : public HeadlessHost {
public:
    TestHost() : HeadlessHost(ztest::Drawing(), ztest::Files()) {}
    explicit TestHost(VirtualClock& clock) : HeadlessHost(ztest::Drawing(), ztest::Files(), clock) {}
};
