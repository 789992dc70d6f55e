// The launcher's application object against a scripted platform: a second
// copy ends silently, a missing display is reported, and a whole run on the
// headless host ends with Escape.
#include <gtest/gtest.h>
#include "tests/support/TestPlatform.h"

#include <string>
#include <vector>

#include "InstallerTestSupport.h"
#include "installer/InstallerApp.h"

using namespace insttest;

namespace {

class ScriptedPlatform : public KorvanInstallerPlatform {
public:
    InstanceClaim claim = InstanceClaim::Acquired;
    bool display = true;
    std::vector<std::string> calls;
    std::vector<std::string> reports;
    std::string windowAtEscape;  // "<width>x<height>+<x>+<y>"
    ScriptedSystem system;

    InstanceClaim ClaimInstance(const std::string& name) override
    {
        calls.push_back("claim " + name);
        return claim;
    }
    std::unique_ptr<UiHost> CreateWindowHost() override
    {
        calls.push_back("host");
        if (!display)
            return nullptr;
        auto host = std::make_unique<TestHost>();
        HeadlessHost* h = host.get();
        h->ScheduleAfter(50, [this, h] {
            for (HeadlessWindow* w : h->Windows()) {
                const SkinRect r = w->GetWindowRect();
                windowAtEscape = std::to_string(w->FrameWidth()) + "x" + std::to_string(w->FrameHeight()) +
                                 "+" + std::to_string(r.left) + "+" + std::to_string(r.top);
                w->KeyDown(VK_ESCAPE);
            }
        });
        return host;
    }
    LauncherSystem& System() override
    {
        calls.push_back("system");
        return system;
    }
    void ReportStartFailure(const std::string& text) override { reports.push_back(text); }
};

}  // namespace

TEST(LauncherApplication, SecondCopyMissingDisplayFailedClaimAndAWholeRun)
{
    const std::string claim = "claim CKorvanInstallerApp";
    struct Case {
        const char* name;
        InstanceClaim claim;
        bool display;
        int status;
        std::vector<std::string> calls;
        size_t reports;
    } cases[] = {
        {"second copy", InstanceClaim::HeldElsewhere, true, 0, {claim}, 0},
        {"no display", InstanceClaim::Acquired, false, 1, {claim, "host"}, 1},
        {"claim not possible", InstanceClaim::Unavailable, true, 0, {claim, "host", "system"}, 0},
        {"whole run", InstanceClaim::Acquired, true, 0, {claim, "host", "system"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPlatform platform;
        platform.claim = c.claim;
        platform.display = c.display;
        InstallerApp app;
        EXPECT_EQ(app.InitInstance(platform), c.status);
        EXPECT_EQ(platform.calls, c.calls);
        EXPECT_EQ(platform.reports.size(), c.reports);
        if (c.calls.size() == 3) {
            EXPECT_EQ(platform.windowAtEscape, "620x404+490+323");
        }
    }
}
