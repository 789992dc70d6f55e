// monitors: one desktop monitor per panel of a box's wall. The box takes one
// picture from the PC and spreads it over its panels; without help the desktop
// sees one huge monitor, and a maximised or full-screen window covers the whole
// wall. Splitting the output that feeds the box into one RandR monitor per
// panel lets window managers and programs put a window on one panel.
#include <ostream>

#include "device/BoxSession.h"
#include "device/ResolutionLists.h"
#include "device/SettingsEdit.h"
#include "device/SettingsRecord.h"
#include "device/SettingsTable.h"
#include "platform/PanelMonitorWriter.h"
#include "tools/zentilectl/CtlCommon.h"

namespace {

using SettingsTable::PanelGrid;

std::string MonitorPrefix(int com)
{
    return "ZENTILE-" + ComName(com) + "-";
}

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

std::string SizeText(int width, int height)
{
    return std::to_string(width) + " x " + std::to_string(height);
}

// A monitor as the X tools write one: width/mm x height/mm + x + y.
std::string GeometryText(const DesktopMonitor& m)
{
    return std::to_string(m.width) + "/" + std::to_string(m.widthMm) + "x" + std::to_string(m.height) + "/" +
           std::to_string(m.heightMm) + "+" + std::to_string(m.x) + "+" + std::to_string(m.y);
}

// The panel monitors of an output split by grid: named <prefix><k>, k from 1
// row by row from the top left. A panel takes its share of the output's
// pixels and of its physical size (0 stays 0). The first one takes the
// output's place, so the output's own monitor gives way to all of them, and
// it is primary when the output is.
std::vector<DesktopMonitor> PanelMonitorsFor(const VideoOutput& output, PanelGrid grid,
                                             const std::string& prefix)
{
    std::vector<DesktopMonitor> panels;
    auto share = [](int total, int part, int parts) { return int(int64_t(total) * part / parts); };
    for (int row = 0; row < grid.rows; ++row) {
        for (int column = 0; column < grid.columns; ++column) {
            DesktopMonitor m;
            m.name = prefix + std::to_string(panels.size() + 1);
            m.x = output.x + share(output.width, column, grid.columns);
            m.y = output.y + share(output.height, row, grid.rows);
            m.width =
                share(output.width, column + 1, grid.columns) - share(output.width, column, grid.columns);
            m.height = share(output.height, row + 1, grid.rows) - share(output.height, row, grid.rows);
            m.widthMm =
                share(output.widthMm, column + 1, grid.columns) - share(output.widthMm, column, grid.columns);
            m.heightMm = share(output.heightMm, row + 1, grid.rows) - share(output.heightMm, row, grid.rows);
            if (panels.empty()) {
                m.primary = output.primary;
                m.outputs = {output.name};
            }
            panels.push_back(std::move(m));
        }
    }
    return panels;
}

std::string OutputList(const std::vector<VideoOutput>& outputs)
{
    std::string list;
    for (const VideoOutput& o : outputs) {
        list += list.empty() ? "" : ", ";
        list += o.name + (o.active ? " (" + SizeText(o.width, o.height) + ")" : " (off)");
    }
    return list.empty() ? "none" : list;
}

// The monitors a program set earlier for this box.
std::vector<std::string> EarlierPanels(PanelMonitorWriter& monitors, const std::string& prefix)
{
    std::vector<std::string> names;
    for (const DesktopMonitor& m : monitors.Monitors())
        if (!m.automatic && StartsWith(m.name, prefix))
            names.push_back(m.name);
    return names;
}

// Monitors set or removed stay unseen by most window managers until the
// desktop is told; the change itself stands either way.
void Announce(const CtlContext& ctx, PanelMonitorWriter& monitors)
{
    std::string why;
    if (!monitors.AnnounceChange(why))
        ctx.err << "zentilectl: warning: the desktop was not told that its monitors changed (" << why
                << "); a window manager may need a restart to use them\n";
}

int Remove(const CtlContext& ctx, PanelMonitorWriter& monitors, int com)
{
    const std::vector<std::string> names = EarlierPanels(monitors, MonitorPrefix(com));
    if (names.empty()) {
        ctx.out << "no " << MonitorPrefix(com) << "* monitors to remove\n";
        return CtlExit::kOk;
    }
    bool failed = false;
    for (const std::string& name : names) {
        std::string why;
        if (monitors.DeleteMonitor(name, why)) {
            ctx.out << "removed " << name << "\n";
        } else {
            ctx.err << "zentilectl: " << name << " could not be removed: " << why << "\n";
            failed = true;
        }
    }
    Announce(ctx, monitors);
    return failed ? CtlExit::kFailure : CtlExit::kOk;
}

// The output that feeds the box: the one named, else the one active output
// whose current size is the box's stretched resolution. Exit status 0 when
// found, else reported.
int ChooseOutput(const CtlContext& ctx, const std::vector<VideoOutput>& outputs, const std::string* named,
                 int width, int height, VideoOutput& chosen)
{
    if (named) {
        for (const VideoOutput& o : outputs) {
            if (o.name != *named)
                continue;
            if (!o.active) {
                ctx.err << "zentilectl: output " << o.name << " shows nothing (it has no mode)\n";
                return CtlExit::kFailure;
            }
            if (o.width != width || o.height != height)
                ctx.err << "zentilectl: warning: " << o.name << " shows " << SizeText(o.width, o.height)
                        << ", the box expects " << SizeText(width, height) << "\n";
            chosen = o;
            return CtlExit::kOk;
        }
        return InvalidValue(ctx, "monitors", "--output",
                            "no output is named '" + *named + "' (outputs: " + OutputList(outputs) + ")");
    }
    std::vector<VideoOutput> matching;
    for (const VideoOutput& o : outputs)
        if (o.active && o.width == width && o.height == height)
            matching.push_back(o);
    if (matching.size() == 1) {
        chosen = matching.front();
        return CtlExit::kOk;
    }
    ctx.err << "zentilectl: " << (matching.empty() ? "no output shows " : "several outputs show ")
            << SizeText(width, height)
            << ", the box's resolution (outputs: " << OutputList(matching.empty() ? outputs : matching)
            << "); name one with --output NAME\n";
    return CtlExit::kFailure;
}

}  // namespace

int RunMonitors(const CtlContext& ctx, const std::vector<std::string>& args)
{
    CommandLine a;
    int status = 0;
    if (!ParseCommand(ctx, "monitors", args,
                      {{"--com", "--output"}, {}, {"--apply", "--remove", "--dry-run"}}, a, status))
        return status;
    if (!a.positional.empty())
        return UsageError(ctx, "monitors", "unexpected argument '" + a.positional[0] + "'");
    BoxTarget target;
    if (!ParseBoxTarget(ctx, "monitors", a, false, target, status))
        return status;
    if (int(a.Has("--apply")) + int(a.Has("--remove")) + int(a.Has("--dry-run")) != 1)
        return UsageError(ctx, "monitors", "monitors needs one of --apply, --remove and --dry-run");

    if (!ctx.openMonitors) {
        ctx.err
            << "zentilectl: monitors sets the RandR monitors of a Linux X11 desktop; this system has none\n";
        return CtlExit::kUsage;
    }
    std::string why;
    const std::unique_ptr<PanelMonitorWriter> monitors = ctx.openMonitors(why);
    if (!monitors) {
        ctx.err << "zentilectl: monitors needs an X11 desktop: " << why << "\n";
        return CtlExit::kUsage;
    }
    if (monitors->UnderWayland() && !a.Has("--dry-run")) {
        ctx.err << "zentilectl: a Wayland compositor runs this desktop and ignores RandR monitors, so "
                   "monitors cannot split it\n";
        return CtlExit::kUsage;
    }
    if (a.Has("--remove"))
        return Remove(ctx, *monitors, target.com);

    BoxSession session(ctx.ports, ctx.clock);
    bool firstRead = false;
    if (!OpenTargetBoxes(ctx, session, target, firstRead))
        return CtlExit::kFailure;
    const BoxPacket& record = session.Confirmed();
    const SettingsTable::ModeShape* shape = SettingsTable::ShapeOf(Record::ModeIndex(record));
    if (!shape || !shape->Stretches()) {
        ctx.err << "zentilectl: " << ComName(target.com) << " is in " << ModeText(record)
                << ": every monitor shows the whole picture, so there are no panels to split\n";
        return CtlExit::kUsage;
    }
    const ResolutionLists::Entry* entry =
        ResolutionLists::At(ResolutionLists::ListIndexFor(record), record[Record::kDp1Resolution]);
    if (!entry) {
        ctx.err << "zentilectl: " << ComName(target.com) << "'s DP1 resolution "
                << int(record[Record::kDp1Resolution]) << " names no entry of its list\n";
        return CtlExit::kFailure;
    }
    VideoOutput output;
    if (const int chosen =
            ChooseOutput(ctx, monitors->Outputs(), a.Value("--output"), entry->width, entry->height, output);
        chosen != CtlExit::kOk)
        return chosen;

    const std::string prefix = MonitorPrefix(target.com);
    const std::vector<DesktopMonitor> panels = PanelMonitorsFor(output, shape->picture, prefix);
    const std::vector<std::string> earlier = EarlierPanels(*monitors, prefix);
    const bool dryRun = a.Has("--dry-run");
    ctx.out << (dryRun ? "would set " : "") << output.name << " (" << SizeText(output.width, output.height)
            << ", " << ModeText(record) << " on " << ComName(target.com) << "): " << panels.size()
            << " panel monitors\n";
    if (dryRun) {
        for (const std::string& name : earlier)
            ctx.out << "would remove " << name << "\n";
        for (const DesktopMonitor& m : panels)
            ctx.out << "would set " << m.name << " " << GeometryText(m)
                    << (m.outputs.empty() ? "" : " " + output.name) << (m.primary ? " primary" : "") << "\n";
        return CtlExit::kOk;
    }

    // Running it again replaces the panels made before.
    for (size_t i = 0; i < earlier.size(); ++i) {
        if (!monitors->DeleteMonitor(earlier[i], why)) {
            ctx.err << "zentilectl: " << earlier[i] << " could not be removed: " << why << "\n";
            if (i > 0)
                Announce(ctx, *monitors);
            return CtlExit::kFailure;
        }
    }
    for (const DesktopMonitor& m : panels) {
        if (!monitors->SetMonitor(m, why)) {
            ctx.err << "zentilectl: " << m.name << " could not be set: " << why << "\n";
            // Half a wall helps nobody: the output gets its own monitor back.
            for (const DesktopMonitor& set : panels) {
                if (set.name == m.name)
                    break;
                std::string ignored;
                monitors->DeleteMonitor(set.name, ignored);
            }
            Announce(ctx, *monitors);
            return CtlExit::kFailure;
        }
        ctx.out << m.name << " " << GeometryText(m) << (m.outputs.empty() ? "" : " " + output.name)
                << (m.primary ? " primary" : "") << "\n";
    }
    Announce(ctx, *monitors);
    return CtlExit::kOk;
}
