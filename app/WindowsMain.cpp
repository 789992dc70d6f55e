// ZentileMaster for Windows: the control centre on the layered-window host
// with GDI+, overlapped serial ports, the low-level keyboard hook and a
// per-log-on mutex.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/ZentileMasterApp.h"
#include "backends/win32/LowLevelKeySource.h"
#include "backends/win32/Win32AppendFile.h"
#include "backends/win32/Win32Clock.h"
#include "backends/win32/Win32DrawingBackend.h"
#include "backends/win32/Win32FileSystem.h"
#include "backends/win32/Win32InstanceMutex.h"
#include "backends/win32/Win32ProgramStart.h"
#include "backends/win32/Win32SerialPort.h"
#include "backends/win32/Win32Text.h"
#include "backends/win32/Win32WindowHost.h"
#include "device/WireTrace.h"
#include "skin/UiHost.h"

namespace {

constexpr const wchar_t* kProgram = L"ZentileMaster";

class WindowsPlatform : public ZentileMasterPlatform {
public:
    InstanceClaim ClaimInstance(const std::string& name) override { return instances_.Claim(name); }
    std::unique_ptr<UiHost> CreateWindowHost() override
    {
        if (!drawing_)
            return nullptr;
        std::unique_ptr<Win32WindowHost> host = Win32WindowHost::Create(*drawing_, files_);
        if (!host)
            return nullptr;
        return std::make_unique<UiHost>(std::unique_ptr<WindowHost>(std::move(host)));
    }
    // ZENTILE_TRACE=FILE appends a wire trace of every port to FILE.
    std::unique_ptr<SerialPortProvider> CreateSerialPorts() override
    {
        const wchar_t* trace = _wgetenv(L"ZENTILE_TRACE");
        std::string warning;
        std::unique_ptr<SerialPortProvider> ports =
            TraceWirePorts(std::make_unique<Win32SerialPortProvider>(), trace ? Utf8FromWide(trace) : "",
                           Win32Clock::Instance(), OpenWin32AppendFile, warning);
        if (!warning.empty())
            std::fprintf(stderr, "ZentileMaster: %s\n", warning.c_str());
        return ports;
    }
    Clock& MonotonicClock() override { return Win32Clock::Instance(); }
    std::unique_ptr<KeySource> CreateKeySource() override { return std::make_unique<LowLevelKeySource>(); }
    void ReportStartFailure(const std::string& text) override
    {
        win32start::ReportError(kProgram, WideFromUtf8(text));
    }

private:
    Win32InstanceMutex instances_;
    std::unique_ptr<DrawingBackend> drawing_ = CreateWin32DrawingBackend();
    Win32FileSystem files_;
};

// The one application object, built after the constant text tables.
ZentileMasterApp theApp;

}  // namespace

// A window program (no console); wmain, as the program is built with -municode.
int wmain()
{
    const int refused = win32start::CheckNoArguments(kProgram);
    if (refused >= 0)
        return refused;
    win32start::SetUpCommonControls();
    WindowsPlatform platform;
    return theApp.InitInstance(platform);
}
