// The main window's frames after start-up and with the panel enabled, as a
// connection leaves it, against the Cairo references (tests/support/ReferenceFrames.h).
#include "MainWindowTestSupport.h"
#include "tests/support/ReferenceFrames.h"

namespace mwtest {
namespace {

// Starts the main window on a headless host drawing with drawing, enables
// the panel when asked and compares what it presents.
void CompareMainWindow(DrawingBackend& drawing, bool enabled, const std::string& name,
                       const ztest::FrameBounds& bounds)
{
    ProgramFolder folder;
    VirtualClock clock;
    HeadlessHost host(drawing, ztest::Files(), clock);
    NoPorts ports;
    MainWindow window(host, ports, clock);
    window.OverrideProgramFolder(folder.Path().wstring());
    window.Create(nullptr);
    host.DispatchPending();
    HeadlessWindow* native = host.FindWindow(window.WindowId());
    ASSERT_TRUE(native) << "the main window did not start";
    if (enabled) {
        MainWindowTestAccess access{window};
        access.SetPanelEnabled(true);
        access.ComposeFrame();
    }
    ztest::CompareWithReference(name, *native, bounds);
}

TEST(ReferenceFrames, MainWindowAfterStartupAndWhenEnabled)
{
    ztest::NoTextDrawing noText;
    for (bool enabled : {false, true}) {
        const std::string name = enabled ? "main_enabled" : "main_startup";
        CompareMainWindow(noText, enabled, name + "_notext", ztest::kFrameWithoutText);
        CompareMainWindow(ztest::Drawing(), enabled, name, ztest::kFrameWithText);
    }
}

}  // namespace
}  // namespace mwtest
