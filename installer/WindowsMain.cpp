// KorvanInstaller for Windows: the launcher on the layered-window host with
// GDI+. It starts the control centre's setup program or the bridge driver
// installer that lie beside it on the installation medium.
#include <memory>
#include <string>

#include "backends/win32/Win32DrawingBackend.h"
#include "backends/win32/Win32FileSystem.h"
#include "backends/win32/Win32InstanceMutex.h"
#include "backends/win32/Win32LauncherSystem.h"
#include "backends/win32/Win32ProgramStart.h"
#include "backends/win32/Win32Text.h"
#include "backends/win32/Win32WindowHost.h"
#include "installer/InstallerApp.h"
#include "skin/UiHost.h"

namespace {

constexpr const wchar_t* kProgram = L"KorvanInstaller";

class WindowsPlatform : public KorvanInstallerPlatform {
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
    LauncherSystem& System() override { return system_; }
    void ReportStartFailure(const std::string& text) override
    {
        win32start::ReportError(kProgram, WideFromUtf8(text));
    }

private:
    Win32InstanceMutex instances_;
    std::unique_ptr<DrawingBackend> drawing_ = CreateWin32DrawingBackend();
    Win32FileSystem files_;
    Win32LauncherSystem system_;
};

InstallerApp theApp;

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
