// KorvanInstaller: the launcher on the installation medium of the Zentile
// control software. It starts the control centre's setup program or the
// USB-to-UART bridge driver installer that lie beside it.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "backends/cairo/CairoDrawingBackend.h"
#include "backends/gtk/GtkHost.h"
#include "backends/posix/InstanceLock.h"
#include "backends/posix/PosixFileSystem.h"
#include "backends/posix/PosixLauncherSystem.h"
#include "backends/posix/PosixProgramStart.h"
#include "installer/InstallerApp.h"
#include "skin/UiHost.h"

namespace {

constexpr const char* kUsage = "usage: KorvanInstaller (takes no arguments)";

class PosixPlatform : public KorvanInstallerPlatform {
public:
    InstanceClaim ClaimInstance(const std::string& name) override { return instances_.Claim(name); }
    std::unique_ptr<UiHost> CreateWindowHost() override
    {
        // Without a non-empty DISPLAY variable no GTK host is attempted and the caller gets null,
        // the same result as a failed GtkHost::Create.
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display)
            return nullptr;
        std::unique_ptr<GtkHost> host = GtkHost::Create(*drawing_, files_);
        if (!host)
            return nullptr;
        return std::make_unique<UiHost>(std::unique_ptr<WindowHost>(std::move(host)));
    }
    LauncherSystem& System() override { return system_; }
    void ReportStartFailure(const std::string& text) override
    {
        // Writes the failure text followed by the host's no-display hint to standard error, one
        // line per report.
        std::fprintf(stderr, "%s: %s\n", text.c_str(), GtkHost::kNoDisplayHint);
    }

private:
    PosixInstanceLock instances_;
    // Members are built in declaration order, so the drawing backend exists before any
    // CreateWindowHost call can use it.
    std::unique_ptr<DrawingBackend> drawing_ = CreateCairoDrawingBackend();
    PosixFileSystem files_;
    PosixLauncherSystem system_;
};

InstallerApp theApp;

}  // namespace

int main(int argc, char** argv)
{
    // A non-negative result ends the program with that code; only a negative one lets the launcher
    // start.
    const int refused = posixstart::CheckNoArguments(argc, argv, "KorvanInstaller", kUsage);
    if (refused >= 0)
        return refused;
    // The platform lives on this stack frame for the whole InitInstance call, so its lock, backend
    // and system outlast the app's use of them.
    PosixPlatform platform;
    return theApp.InitInstance(platform);
}
