/*
 * Turns the results of a port scan into messages on ctx.err and into the list of boxes that
 * answered. ReportDiscoveryStop looks only at the last probe of a discovery run; ScanBoxes runs
 * ScanEveryPort once and sorts each port's probe into a found box, a diagnostic line, or nothing
 * at all. ReportSharedIds groups the found boxes by their ID and hands out replacement IDs: first
 * the wanted IDs that no box has, then the settings table's other unused IDs. Every message here
 * goes to ctx.err, so ctx.out stays free for a command's own result.
 */
#include "tools/zentilectl/CtlScan.h"

#include <map>
#include <nlohmann/json.hpp>
#include <ostream>

#include "device/SettingsRecord.h"
#include "device/SettingsTable.h"

namespace {

using Json = nlohmann::ordered_json;

// Gives one port name when first equals last, otherwise ComName(first) + " to " + ComName(last).
std::string PortRange(int first, int last)
{
    return first == last ? ComName(first) : ComName(first) + " to " + ComName(last);
}

}  // namespace

void ReportDiscoveryStop(const CtlContext& ctx, const std::vector<PortProbe>& probes)
{
    // A stop shows up as a NoAnswer outcome on the last probe, because discovery ends at the first
    // silent port. An empty list, or any other outcome at the back, means discovery ran to its end
    // and there is nothing to say.
    if (probes.empty() || probes.back().outcome != PortProbe::NoAnswer)
        return;
    const PortProbe& silent = probes.back();
    const std::string cause = FailureCause(silent.answer, silent.cause);
    ctx.err << "zentilectl: discovery stopped at " << ComName(silent.com) << ": no box answered (" << cause
            << ")";
    Json notSearched = Json::array();
    // When the silent port is DeviceList::kLastPort itself, no port was left unsearched, so the
    // clause is left out and not_searched stays an empty array. Silent COM5 lists 6 through
    // kLastPort.
    if (silent.com < DeviceList::kLastPort) {
        ctx.err << "; " << PortRange(silent.com + 1, DeviceList::kLastPort) << " were not searched";
        for (int com = silent.com + 1; com <= DeviceList::kLastPort; ++com)
            notSearched.push_back(com);
    }
    // This pointer to the full-scan commands is printed with every stop, with or without --json.
    ctx.err << "\nzentilectl: dump --all, identify --all and check --all look at every port\n";
    // The warning goes with the other diagnostics, so that out keeps one
    // JSON document.
    if (ctx.json)
        ctx.err << JsonLine({{"warning",
                              {{"discovery_stopped_at", silent.com},
                               {"cause", cause},
                               {"not_searched", notSearched}}}})
                << "\n";
}

int FoundBox::Id() const
{
    // The ID is whatever the answered record holds at Record::kBoxId.
    return record[Record::kBoxId];
}

std::string BoxName(int com, int id)
{
    return ComName(com) + " (ID " + std::to_string(id) + ")";
}

std::vector<FoundBox> ScanBoxes(const CtlContext& ctx, std::vector<ScannedPort>* ports, bool* portFailed)
{
    // The flag is cleared first, so it reports only on this scan and stays false when no port
    // failed.
    if (portFailed)
        *portFailed = false;
    const std::vector<ScannedPort> scanned = ScanEveryPort(ctx.ports, ctx.clock);
    std::vector<FoundBox> boxes;
    bool permissionDenied = false;
    for (const ScannedPort& port : scanned) {
        const PortProbe& p = port.probe;
        switch (p.outcome) {
            case PortProbe::Found:
                boxes.push_back(FoundBox{p.com, port.record});
                break;
            case PortProbe::NoAnswer:
                // A timeout is what a port with some other serial device usually gives, so it gets
                // a one-line note and does not set portFailed. Any other answer failure is
                // reported in full and marks the scan as failed.
                if (p.answer == AnswerFailure::TimedOut) {
                    ctx.err << "zentilectl: " << ComName(p.com) << ": no box answered ("
                            << FailureCause(p.answer, p.cause) << "); the other ports were still searched\n";
                } else {
                    ReportAnswerFailure(ctx, p.com, p.answer, p.cause);
                    if (portFailed)
                        *portFailed = true;
                }
                break;
            case PortProbe::OpenFailed:
                // Refused permissions are collected into one message after the loop rather than
                // one line per port. Busy ports and other open errors are named port by port.
                if (p.openError.kind == SerialOpenError::Permission)
                    permissionDenied = true;
                else
                    ctx.err << "zentilectl: skipped " << ComName(p.com) << ": "
                            << (p.openError.kind == SerialOpenError::Busy ? "in use by another program"
                                                                          : p.openError.reason)
                            << "\n";
                break;
            // A port that does not exist is passed over without a word.
            case PortProbe::NoPort:
                break;
        }
    }
    if (permissionDenied) {
        ctx.err << "zentilectl: some ports could not be opened: permission denied\n";
        // An empty hint from the system text means there is nothing to add, so no "hint:" line is
        // written.
        if (!ctx.Text().PermissionHint().empty())
            ctx.err << "hint: " << ctx.Text().PermissionHint() << "\n";
    }
    // The whole scan, including ports without a box, is copied out only when the caller asks for
    // it, and only after the loop.
    if (ports)
        *ports = scanned;
    return boxes;
}

bool ReportSharedIds(const CtlContext& ctx, const std::vector<FoundBox>& boxes, const std::set<int>& wanted)
{
    // An ordered map, so shared IDs are reported in rising order, and each ID's ports keep scan
    // order.
    std::map<int, std::vector<int>> portsById;
    for (const FoundBox& b : boxes)
        portsById[b.Id()].push_back(b.com);
    // IDs for the boxes that must change: first those wanted that no box
    // has, then the other free IDs of the settings table.
    std::vector<int> free;
    // Example: boxes with IDs 1, 1 and 2, and wanted {1, 3}: free starts with 3, then every table
    // choice other than 1, 2 and 3.
    for (int id : wanted)
        if (!portsById.count(id))
            free.push_back(id);
    for (const auto& choice : SettingsTable::Row(SettingGroup::Id).choices)
        if (!portsById.count(choice.value) && !wanted.count(choice.value))
            free.push_back(choice.value);
    // next runs across all shared IDs, so no free ID is suggested twice in one report.
    size_t next = 0;
    bool shared = false;
    for (const auto& [id, coms] : portsById) {
        if (coms.size() < 2)
            continue;
        shared = true;
        ctx.err << "zentilectl: box ID " << id << " is on " << ComName(coms[0]);
        for (size_t i = 1; i < coms.size(); ++i)
            ctx.err << (i + 1 < coms.size() ? ", " : " and ") << ComName(coms[i]);
        ctx.err << "; give each box its own ID first:";
        // The loop starts at 1: the first port keeps the ID and each further port gets its own set
        // command.
        for (size_t i = 1; i < coms.size(); ++i) {
            // Once the free IDs run out, newId is 0 and the command shows the letter M in place of
            // a number.
            const int newId = next < free.size() ? free[next++] : 0;
            ctx.err << (i > 1 ? " and" : "") << " zentilectl set --com " << coms[i] << " --id "
                    << (newId ? std::to_string(newId) : std::string("M"));
        }
        ctx.err << "\n";
    }
    return shared;
}
