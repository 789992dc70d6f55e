// The launcher's application object against a scripted platform: a second
// copy ends silently, a missing display is reported, and a whole run on the
// headless host ends with Escape.
#include <gtest/gtest.h>
#include "tests/support/TestPlatform.h"

#include <string>
#include <vector>

#include "InstallerTestSupport.h"
#include "installer/InstallerApp.h"
#include "tests/support/ScriptedStart.h"

using namespace insttest;

namespace {

// Logs which platform calls a start makes. Its host presses Escape in every window 50 ms into the
// run, so a whole run ends by itself.
class ScriptedPlatform : public ScriptedStart<KorvanInstallerPlatform> {
public:
    std::string windowAtEscape;  // "<width>x<height>+<x>+<y>"
    ScriptedSystem system;

    LauncherSystem& System() override
    {
        // Logging "system" shows whether a start got past creating the host.
        calls.push_back("system");
        return system;
    }

protected:
    std::unique_ptr<TestHost> MakeHost() override
    {
        auto host = std::make_unique<TestHost>();
        HeadlessHost* h = host.get();
        // At the 50 ms mark, each window's place is recorded before Escape closes it, so the check
        // can run after the window is gone.
        h->ScheduleAfter(50, [this, h] {
            for (HeadlessWindow* w : h->Windows()) {
                windowAtEscape = WindowPlace(*w);
                w->KeyDown(VK_ESCAPE);
            }
        });
        return host;
    }
};

}  // namespace

TEST(LauncherApplication, SecondCopyMissingDisplayFailedClaimAndAWholeRun)
{
    const std::string claim = "claim CKorvanInstallerApp";
    // The cases differ mainly in the claim result. A second copy stops after the claim, and a
    // missing display stops after "host". Both a failed claim and the whole run go on to "system".
    ExpectStarts<InstallerApp, ScriptedPlatform>(
        {
            {"second copy", InstanceClaim::HeldElsewhere, true, 0, {claim}, 0},
            {"no display", InstanceClaim::Acquired, false, 1, {claim, "host"}, 1},
            {"claim not possible", InstanceClaim::Unavailable, true, 0, {claim, "host", "system"}, 0},
            {"whole run", InstanceClaim::Acquired, true, 0, {claim, "host", "system"}, 0},
        },
        [](const StartCase& c, ScriptedPlatform& platform) {
            // Only starts that reached "system" have three calls, and so a window to check. It
            // must sit at the same 620x404 place at (490, 323) that the window tests expect.
            if (c.calls.size() == 3) {
                EXPECT_EQ(platform.windowAtEscape, "620x404+490+323");
            }
        });
}
