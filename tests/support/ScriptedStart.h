#pragma once
// A window program's platform for the tests of its application object:
// records each request in order ("claim <name>", "host", ...), answers the
// instance claim as told and hands out a headless host unless told there is
// no display; and the table of start-up cases both programs are held to.
#include <gtest/gtest.h>
#include "tests/support/TestPlatform.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/SingleInstance.h"
#include "skin/UiHost.h"
#include "tests/support/HeadlessHost.h"

template <class Platform>
class ScriptedStart : public Platform {
public:
    InstanceClaim claim = InstanceClaim::Acquired;
    bool display = true;
    std::vector<std::string> calls;
    std::vector<std::string> reports;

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
        return MakeHost();
    }
    void ReportStartFailure(const std::string& text) override { reports.push_back(text); }

protected:
    // The host of a run with a display.
    virtual std::unique_ptr<TestHost> MakeHost() = 0;
};

// "<width>x<height>+<x>+<y>" of a window's frame and place.
inline std::string WindowPlace(HeadlessWindow& window)
{
    const SkinRect r = window.GetWindowRect();
    return std::to_string(window.FrameWidth()) + "x" + std::to_string(window.FrameHeight()) + "+" +
           std::to_string(r.left) + "+" + std::to_string(r.top);
}

// One start of the program: the claim's answer and whether there is a
// display, then the status, the requests in order and how many failures it
// reported.
struct StartCase {
    const char* name;
    InstanceClaim claim;
    bool display;
    int status;
    std::vector<std::string> calls;
    size_t reports;
};

// Starts App on a fresh Platform for each case; then runs `more` on the
// platform, when given.
template <class App, class Platform>
void ExpectStarts(const std::vector<StartCase>& cases,
                  const std::function<void(const StartCase&, Platform&)>& more = {})
{
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        Platform platform;
        platform.claim = c.claim;
        platform.display = c.display;
        App app;
        EXPECT_EQ(app.InitInstance(platform), c.status);
        EXPECT_EQ(platform.calls, c.calls);
        EXPECT_EQ(platform.reports.size(), c.reports);
        if (more)
            more(c, platform);
    }
}
