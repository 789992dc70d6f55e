#pragma once
// The headless window host under the portable message queue: what the tests
// and benchmarks drive the windows through.
#include "backends/headless/HeadlessWindowHost.h"
#include "skin/UiHost.h"

// Window host for tests: the portable queue and loops of the user-interface
// thread over the headless windows, on the test's virtual clock or one of its
// own. The test chooses what the windows draw with and read files through.
class HeadlessHost : private VirtualClockHolder, public HeadlessWindowHost, public UiHost {
public:
    HeadlessHost(DrawingBackend& drawing, FileSystem& files)
        : HeadlessWindowHost(drawing, files, &ownClock), UiHost(static_cast<WindowHost&>(*this))
    {}
    HeadlessHost(DrawingBackend& drawing, FileSystem& files, VirtualClock& clock)
        : HeadlessWindowHost(drawing, files, &clock), UiHost(static_cast<WindowHost&>(*this))
    {}

    using UiHost::CreateNativeWindow;
    using UiHost::Drawing;
    using UiHost::Files;
    using UiHost::GetClock;
    using UiHost::ShowMessageBox;
    using UiHost::ShowPopupMenu;

protected:
    void GiveUpModalLoop() override { EndModalLoop(-1); }
};
