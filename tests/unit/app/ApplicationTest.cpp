// The application object against a scripted platform: what a second copy, a
// missing display and a failed claim lead to, and a whole run on the headless
// host that ends with a quit request.
#include <gtest/gtest.h>
#include "tests/support/TestPlatform.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/ZentileMasterApp.h"
#include "platform/SerialDevice.h"
#include "tests/support/HeadlessHost.h"
#include "tests/support/ScriptedStart.h"

namespace {

class NoPorts : public SerialPortProvider {
public:
    std::unique_ptr<SerialDevice> OpenPort(int, SerialOpenError*) override { return nullptr; }
};

class ScriptedPlatform : public ScriptedStart<ZentileMasterPlatform> {
public:
    std::vector<std::string> windowsAtQuit;  // "<width>x<height>+<x>+<y> shown|hidden"
    VirtualClock clock;

    std::unique_ptr<SerialPortProvider> CreateSerialPorts() override
    {
        calls.push_back("ports");
        return std::make_unique<NoPorts>();
    }
    Clock& MonotonicClock() override
    {
        calls.push_back("clock");
        return clock;
    }

protected:
    std::unique_ptr<TestHost> MakeHost() override
    {
        auto host = std::make_unique<TestHost>(clock);
        HeadlessHost* h = host.get();
        // Well after the start-up wait: look at the windows, then quit.
        h->ScheduleAfter(4000, [this, h] {
            for (HeadlessWindow* w : h->Windows())
                windowsAtQuit.push_back(WindowPlace(*w) + (w->IsVisible() ? " shown" : " hidden"));
            h->PostQuit(0);
        });
        return host;
    }
};

}  // namespace

TEST(Application, SecondCopyNoDisplayAndFailedClaim)
{
    const std::string claim = std::string("claim ") + ZentileMasterApp::kInstanceName;
    ExpectStarts<ZentileMasterApp, ScriptedPlatform>({
        // A second copy opens nothing, not even the display, and says nothing.
        {"second copy", InstanceClaim::HeldElsewhere, true, 0, {claim}, 0},
        {"no display", InstanceClaim::Acquired, false, 1, {claim, "host"}, 1},
        // A claim that cannot be made does not keep the program from running.
        {"claim unavailable", InstanceClaim::Unavailable, true, 0, {claim, "host", "ports", "clock"}, 0},
    });
}

TEST(Application, RunEndsOnQuitWithTheMainWindowShownAndTheSplashPlacedThenHidden)
{
    ScriptedPlatform platform;
    ZentileMasterApp app;
    EXPECT_EQ(app.InitInstance(platform), 0);
    EXPECT_GE(platform.clock.NowMs(), 4000u) << "the run lasted until the quit";
    std::sort(platform.windowsAtQuit.begin(), platform.windowsAtQuit.end());
    EXPECT_EQ(platform.windowsAtQuit,
              (std::vector<std::string>{"1127x679+236+185 shown", "520x340+540+355 hidden"}));
    EXPECT_TRUE(platform.reports.empty());
}
