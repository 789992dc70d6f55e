// zentilectl monitors against a fake box and a fake desktop: which output is
// split, into which panel monitors, and what is refused. The desktop keeps
// the X server's rule that matters here: a set monitor naming an output takes
// the place of that output's own monitor and of any other set monitor naming it.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "platform/PanelMonitorWriter.h"
#include "tests/support/FakeBox.h"
#include "tools/zentilectl/ZentileCtl.h"

namespace {

// Minimal X desktop state that the fake writer edits in place; told keeps a copy of the set
// monitors at each announcement so tests can see what the desktop had been told.
struct FakeDesktop {
    std::vector<VideoOutput> outputs;
    std::vector<DesktopMonitor> set;  // the monitors programs set, in order
    int opened = 0;
    bool wayland = false;
    std::string refuseAnnouncement;                 // the reason, when set
    std::vector<std::vector<DesktopMonitor>> told;  // the set monitors at each announcement

    // Builds the list a program would see. Each active output not named by any set monitor gets an
    // automatic monitor with its own geometry and size, in output order. The set monitors follow
    // in the order they were set, and inactive outputs give none.
    std::vector<DesktopMonitor> Monitors() const
    {
        std::vector<DesktopMonitor> all;
        for (const VideoOutput& o : outputs) {
            const bool taken = std::any_of(set.begin(), set.end(), [&](const DesktopMonitor& m) {
                return std::find(m.outputs.begin(), m.outputs.end(), o.name) != m.outputs.end();
            });
            if (o.active && !taken)
                all.push_back(
                    {o.x, o.y, o.width, o.height, o.primary, o.name, true, o.widthMm, o.heightMm, {o.name}});
        }
        all.insert(all.end(), set.begin(), set.end());
        return all;
    }
};

// Writer over a FakeDesktop held by reference; the desktop must outlive it, and everything the
// tool does lands in the test's desktop.
class FakeMonitors : public PanelMonitorWriter {
public:
    explicit FakeMonitors(FakeDesktop& desktop) : d_(desktop) {}
    std::vector<VideoOutput> Outputs() override { return d_.outputs; }
    std::vector<DesktopMonitor> Monitors() override { return d_.Monitors(); }
    // Any set monitor with the same name, or naming an output the new one names, is dropped before
    // the new one is appended, so applying twice leaves one copy of each panel. This never fails.
    bool SetMonitor(const DesktopMonitor& m, std::string&) override
    {
        auto& set = d_.set;
        set.erase(std::remove_if(set.begin(), set.end(),
                                 [&](const DesktopMonitor& old) {
                                     return old.name == m.name ||
                                            std::any_of(m.outputs.begin(), m.outputs.end(), [&](auto& o) {
                                                return std::count(old.outputs.begin(), old.outputs.end(), o) >
                                                       0;
                                            });
                                 }),
                  set.end());
        set.push_back(m);
        return true;
    }
    // why is filled in every time, but only the return says whether a monitor went, so an unknown
    // name gives false.
    bool DeleteMonitor(const std::string& name, std::string& why) override
    {
        const auto before = d_.set.size();
        std::erase_if(d_.set, [&](const DesktopMonitor& m) { return m.name == name; });
        why = "no such monitor";
        return d_.set.size() != before;
    }
    // Every call is recorded, refused or not, so tests can count attempts; an empty
    // refuseAnnouncement means success.
    bool AnnounceChange(std::string& why) override
    {
        why = d_.refuseAnnouncement;
        d_.told.push_back(d_.set);
        return why.empty();
    }
    bool UnderWayland() override { return d_.wayland; }

private:
    FakeDesktop& d_;
};

// Where the panel monitors go: the mode index, the DP1 position and the
// output that shows the box's resolution.
void SetBox(FakeBox& box, uint32_t layout, bool clone, uint8_t dp1)
{
    // DP1 and the layout together fix the resolution the tool looks for. With 12, Stretch 1 x 2
    // expects 3840 x 1080 and Stretch 2 x 2 expects 3840 x 2160.
    SetSettings(box.Record(), 0, clone, layout, false);
    box.Record()[8] = dp1;
}

class ZentileCtlMonitors : public ::testing::Test {
protected:
    int Run(std::vector<std::string> args)
    {
        out.str("");
        err.str("");
        // Each call of the factory counts in desktop.opened; with displayOpens false it returns no
        // writer and a reason, as a machine without a display would.
        return RunZentileCtl(args, ports, clock, out, err, nullptr, [this](std::string& why) {
            ++desktop.opened;
            if (!displayOpens) {
                why = "DISPLAY is not set";
                return std::unique_ptr<PanelMonitorWriter>();
            }
            return std::unique_ptr<PanelMonitorWriter>(std::make_unique<FakeMonitors>(desktop));
        });
    }
    // One monitor as "name width/widthMm x height/heightMm + x + y" with primary and auto flags,
    // so whole listings compare as strings.
    static std::string Geometry(const DesktopMonitor& m)
    {
        return m.name + " " + std::to_string(m.width) + "/" + std::to_string(m.widthMm) + "x" +
               std::to_string(m.height) + "/" + std::to_string(m.heightMm) + "+" + std::to_string(m.x) + "+" +
               std::to_string(m.y) + (m.primary ? " primary" : "") + (m.automatic ? " auto" : "");
    }
    std::vector<std::string> Listed() const
    {
        std::vector<std::string> listed;
        for (const DesktopMonitor& m : desktop.Monitors())
            listed.push_back(Geometry(m));
        return listed;
    }

    VirtualClock clock;
    FakePorts ports{clock};
    FakeDesktop desktop;
    bool displayOpens = true;
    std::ostringstream out, err;
};

TEST_F(ZentileCtlMonitors, ApplySplitsTheOutputShowingTheBoxIntoOneMonitorPerPanel)
{
    struct Case {
        const char* name;
        uint32_t layout;
        uint8_t dp1;
        VideoOutput wall;
        std::vector<std::string> expected;
    };
    // Stretch 1 x 2 halves 3840 x 1080 into 1920-wide panels at x 0 and 1920, each 520 of the 1040
    // mm. Stretch 1 x 4 cuts 5464 into 1366-wide panels from x 1920 (1920, 3286, 4652, 6018),
    // sizes staying 0 when unknown. Stretch 2 x 2 splits 1201 mm as 600 then 601 and 677 mm as 338
    // then 339, numbering panels row by row. Only the first panel of a primary output is primary.
    const std::vector<Case> cases = {
        {"Stretch 1 x 2, physical size known",
         0,
         12,
         {"DP-1", true, true, 0, 0, 3840, 1080, 1040, 290},
         {"ZENTILE-COM3-1 1920/520x1080/290+0+0 primary", "ZENTILE-COM3-2 1920/520x1080/290+1920+0"}},
        {"Stretch 1 x 4 right of a laptop panel, size unknown",
         1,
         5,
         {"DP-1", true, false, 1920, 0, 5464, 768, 0, 0},
         {"ZENTILE-COM3-1 1366/0x768/0+1920+0", "ZENTILE-COM3-2 1366/0x768/0+3286+0",
          "ZENTILE-COM3-3 1366/0x768/0+4652+0", "ZENTILE-COM3-4 1366/0x768/0+6018+0"}},
        {"Stretch 2 x 2, row by row from the top left",
         2,
         12,
         {"DP-1", true, false, 1920, 0, 3840, 2160, 1201, 677},
         {"ZENTILE-COM3-1 1920/600x1080/338+1920+0", "ZENTILE-COM3-2 1920/601x1080/338+3840+0",
          "ZENTILE-COM3-3 1920/600x1080/339+1920+1080", "ZENTILE-COM3-4 1920/601x1080/339+3840+1080"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ports.lines.clear();
        FakeBox box(*ports.Add(3));
        SetBox(box, c.layout, false, c.dp1);
        // The desktop is reset per case. The laptop panel is primary only when the wall output is
        // not, and HDMI-1 is inactive so it adds no monitor.
        desktop = {};
        desktop.outputs = {{"eDP-1", true, !c.wall.primary, 0, 0, 1920, 1080, 340, 190},
                           c.wall,
                           {"HDMI-1", false, false, 0, 0, 0, 0, 0, 0}};
        ASSERT_EQ(Run({"monitors", "--com", "3", "--apply"}), 0) << err.str();
        // The laptop's automatic monitor still comes first because Monitors lists output monitors
        // before set ones; the wall's own monitor is gone.
        std::vector<std::string> expected = {Geometry(desktop.Monitors().front())};  // the laptop panel stays
        EXPECT_EQ(expected.front().rfind("eDP-1 ", 0), 0u);
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(Listed(), expected) << "the output's own monitor gives way to the panels";
        // stdout must name the last panel, taken as its expected line up to the first space.
        EXPECT_NE(out.str().find(c.expected.back().substr(0, c.expected.back().find(' '))), std::string::npos)
            << out.str();
        // requests stays empty; the box gets only the query.
        EXPECT_TRUE(box.requests.empty()) << "only the query reaches the box";
    }
}

TEST_F(ZentileCtlMonitors, ApplyAgainReplacesRemoveRestoresAndDryRunChangesNothing)
{
    FakeBox box(*ports.Add(3));
    SetBox(box, 0, false, 12);
    desktop.outputs = {{"DP-2", true, true, 0, 0, 3840, 1080, 0, 0}};
    // The starting listing, one automatic DP-2 monitor, against which dry run and remove are
    // compared.
    const std::vector<std::string> own = Listed();

    ASSERT_EQ(Run({"monitors", "--com", "3", "--dry-run"}), 0) << err.str();
    EXPECT_EQ(Listed(), own);
    EXPECT_EQ(out.str(),
              "would set DP-2 (3840 x 1080, Stretch 1 x 2 on COM3): 2 panel monitors\n"
              "would set ZENTILE-COM3-1 1920/0x1080/0+0+0 DP-2 primary\n"
              "would set ZENTILE-COM3-2 1920/0x1080/0+1920+0\n");

    ASSERT_EQ(Run({"monitors", "--com", "3", "--apply"}), 0) << err.str();
    ASSERT_EQ(Run({"monitors", "--com", "3", "--apply"}), 0) << err.str();
    // The second apply replaced both panels by name. AnnounceChange ran once per apply, after all
    // panels were set.
    EXPECT_EQ(desktop.set.size(), 2u) << "the second run replaced the first run's panels";
    EXPECT_EQ(desktop.told.size(), 2u) << "each apply tells the desktop once, dry runs never";
    EXPECT_EQ(desktop.told.back(), desktop.set) << "after every monitor is set";
    // A box changed to Stretch 1 x 4 on a wider output: the old panels go.
    SetBox(box, 1, false, 12);
    desktop.outputs[0].width = 7680;
    ASSERT_EQ(Run({"monitors", "--com", "3", "--dry-run"}), 0) << err.str();
    EXPECT_NE(out.str().find("would remove ZENTILE-COM3-2\n"), std::string::npos) << out.str();
    ASSERT_EQ(Run({"monitors", "--com", "3", "--apply"}), 0) << err.str();
    EXPECT_EQ(desktop.set.size(), 4u);

    // Remove must not query the box, so the query count is taken before it.
    const size_t queries = size_t(box.queries);
    ASSERT_EQ(Run({"monitors", "--com", "3", "--remove"}), 0) << err.str();
    EXPECT_EQ(size_t(box.queries), queries) << "remove needs no box";
    // Width back to 3840 so the restored automatic monitor matches the first listing. told holds
    // one entry per apply (three) and one for remove; a second remove finds nothing, still exits 0
    // and announces nothing.
    desktop.outputs[0].width = 3840;
    EXPECT_EQ(Listed(), own);
    ASSERT_EQ(desktop.told.size(), 4u);
    EXPECT_TRUE(desktop.told.back().empty()) << "remove tells the desktop after the last monitor went";
    EXPECT_EQ(Run({"monitors", "--com", "3", "--remove"}), 0) << "nothing to remove is no failure";
    EXPECT_EQ(desktop.told.size(), 4u) << "nothing changed, nothing to tell";
}

TEST_F(ZentileCtlMonitors, ADesktopThatIsNotToldKeepsTheMonitorsAndTheUserHearsWhy)
{
    FakeBox box(*ports.Add(3));
    SetBox(box, 0, false, 12);
    desktop.outputs = {{"DP-2", true, true, 0, 0, 3840, 1080, 0, 0}};
    desktop.refuseAnnouncement = "BadMatch";
    // With the announcement refused, apply and remove still exit 0 and only a warning with the
    // reason reaches stderr; both attempts land in told.
    for (const char* action : {"--apply", "--remove"}) {
        SCOPED_TRACE(action);
        EXPECT_EQ(Run({"monitors", "--com", "3", action}), 0);
        EXPECT_EQ(err.str(),
                  "zentilectl: warning: the desktop was not told that its monitors changed (BadMatch); a "
                  "window manager may need a restart to use them\n");
    }
    EXPECT_EQ(desktop.told.size(), 2u);
}

TEST_F(ZentileCtlMonitors, UnderWaylandApplyAndRemoveAreRefusedBeforeAnythingChanges)
{
    FakeBox box(*ports.Add(3));
    SetBox(box, 0, false, 12);
    desktop.outputs = {{"XWAYLAND0", true, true, 0, 0, 3840, 1080, 0, 0}};
    // A panel already set beforehand, to show that the refusal leaves it in place.
    desktop.set = {{1920, 0, 1920, 1080, false, "ZENTILE-COM3-2"}};
    desktop.wayland = true;
    for (const char* action : {"--apply", "--remove"}) {
        SCOPED_TRACE(action);
        // Refused with status 2 before the box is queried or the desktop changed or told; a dry
        // run is not refused.
        EXPECT_EQ(Run({"monitors", "--com", "3", action}), 2);
        EXPECT_EQ(
            err.str(),
            "zentilectl: a Wayland compositor runs this desktop and ignores RandR monitors, so monitors "
            "cannot split it\n");
        EXPECT_EQ(desktop.set.size(), 1u);
        EXPECT_TRUE(desktop.told.empty());
    }
    EXPECT_EQ(box.queries, 0) << "the box is not asked";
    EXPECT_EQ(Run({"monitors", "--com", "3", "--dry-run"}), 0) << "a dry run still shows the plan";
}

TEST_F(ZentileCtlMonitors, TheOutputIsTheOneShowingTheBoxsResolutionOrTheOneNamed)
{
    // Stretch 1 x 2 with DP1 12, so the tool looks for an active output of 3840 x 1080.
    FakeBox box(*ports.Add(3));
    SetBox(box, 0, false, 12);
    struct Case {
        const char* name;
        std::vector<VideoOutput> outputs;
        std::vector<std::string> extra;
        int status;
        const char* says;  // on stderr; empty when it succeeds
    };
    // Without --output exactly one active output must show the resolution, or the run exits 1.
    // --output chooses among several, and the panels then start at the named output's x of 3840.
    // An unknown name exits 2 and an inactive one exits 1, and a failed case sets nothing.
    const std::vector<Case> cases = {
        {"none shows 3840 x 1080",
         {{"DP-1", true, true, 0, 0, 1920, 1080}},
         {},
         1,
         "no output shows 3840 x 1080"},
        {"two show it",
         {{"DP-1", true, true, 0, 0, 3840, 1080}, {"DP-2", true, false, 3840, 0, 3840, 1080}},
         {},
         1,
         "several outputs show 3840 x 1080"},
        {"two show it, one named",
         {{"DP-1", true, true, 0, 0, 3840, 1080}, {"DP-2", true, false, 3840, 0, 3840, 1080}},
         {"--output", "DP-2"},
         0,
         ""},
        {"named but unknown", {{"DP-1", true, true, 0, 0, 3840, 1080}}, {"--output", "DP-9"}, 2, "DP-9"},
        {"named but off", {{"DP-1", false, false}}, {"--output", "DP-1"}, 1, "DP-1 shows nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        desktop = {};
        desktop.outputs = c.outputs;
        std::vector<std::string> args = {"monitors", "--com", "3", "--apply"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        EXPECT_EQ(Run(args), c.status) << err.str();
        // says is empty only for the success case, so its first character decides.
        if (*c.says) {
            EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
            EXPECT_TRUE(desktop.set.empty());
        } else {
            ASSERT_EQ(desktop.set.size(), 2u);
            EXPECT_EQ(desktop.set[0].x, 3840);
        }
    }
}

TEST_F(ZentileCtlMonitors, RefusalsAreOneLineWithStatusTwo)
{
    FakeBox box(*ports.Add(3));
    desktop.outputs = {{"DP-1", true, true, 0, 0, 1920, 1080}};

    // Clone cannot be split: status 2, no monitor set, and nothing sent but the query.
    SetBox(box, 0, true, 12);  // Clone
    EXPECT_EQ(Run({"monitors", "--com", "3", "--apply"}), 2);
    EXPECT_NE(err.str().find("COM3 is in Clone"), std::string::npos) << err.str();
    EXPECT_TRUE(desktop.set.empty());
    EXPECT_TRUE(box.requests.empty());

    // The factory reports no display and its reason ends the single line.
    displayOpens = false;
    EXPECT_EQ(Run({"monitors", "--com", "3", "--apply"}), 2);
    EXPECT_EQ(err.str(), "zentilectl: monitors needs an X11 desktop: DISPLAY is not set\n");

    // A system without RandR monitors (Windows) says so in one line.
    out.str("");
    err.str("");
    // No desktop factory is passed at all; the refusal must still be exactly one line.
    EXPECT_EQ(RunZentileCtl({"monitors", "--com", "3", "--apply"}, ports, clock, out, err), 2);
    const std::string line = err.str();
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;

    // Each is a usage error that must be caught before the factory is called: no action, two
    // actions, --all, no port, and a stray argument.
    const int opened = desktop.opened;
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"monitors", "--com", "3"},
             {"monitors", "--com", "3", "--apply", "--remove"},
             {"monitors", "--all", "--apply"},
             {"monitors", "--apply"},
             {"monitors", "--com", "3", "--dry-run", "DP-1"},
         }) {
        EXPECT_EQ(Run(args), 2) << args.back();
        EXPECT_NE(err.str().find("usage: zentilectl monitors"), std::string::npos) << err.str();
    }
    EXPECT_EQ(desktop.opened, opened) << "wrong arguments are found before the desktop is asked";
}

}  // namespace
