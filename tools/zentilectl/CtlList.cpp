// list and show: the boxes discovery finds, and one box's settings.
#include <cstdio>
#include <nlohmann/json.hpp>
#include <ostream>

#include "device/BoxLink.h"
#include "device/DeviceList.h"
#include "device/FailureText.h"
#include "device/SettingsView.h"
#include "tools/zentilectl/CtlCommon.h"
#include "tools/zentilectl/CtlScan.h"

namespace {

using Json = nlohmann::ordered_json;

// Runs discovery once and keeps each port's probe. It prints the found boxes as JSON or as a table
// on stdout, then reports on stderr the ports that could not be opened and why discovery stopped.
int List(const CtlContext& ctx, bool json)
{
    DeviceList list(&ctx.ports);
    BoxPacket answer;
    std::vector<PortProbe> probes;
    RunDiscovery(list, ctx.clock, answer, &probes);

    // JSON always prints an array, empty when nothing was found; the text table, header included,
    // appears only when at least one box was found.
    if (json) {
        Json boxes = Json::array();
        for (int i = 0; i < list.count; ++i) {
            const BoxEntry& e = list.entries[i];
            boxes.push_back(
                {{"slot", i}, {"com", e.comNumber}, {"firmware", e.firmwareVersion}, {"id", e.boxId}});
        }
        ctx.out << JsonLine(boxes) << "\n";
    } else if (list.count > 0) {
        ctx.out << "SLOT  COM  FIRMWARE  ID\n";
        for (int i = 0; i < list.count; ++i) {
            const BoxEntry& e = list.entries[i];
            char line[64];
            // The field widths line up under the header "SLOT  COM  FIRMWARE  ID"; 64 bytes are
            // enough for four integers and the padding.
            std::snprintf(line, sizeof line, "%-5d %-4d %-9d %d\n", i, e.comNumber, e.firmwareVersion,
                          e.boxId);
            ctx.out << line;
        }
    }
    // Flushed so that the list is written out before the warnings that follow on stderr.
    ctx.out.flush();

    bool permissionDenied = false;
    // Permission failures are gathered into one summary line with a hint, while each other open
    // failure gets its own line. A busy port gets a fixed text instead of the error's reason.
    for (const PortProbe& p : probes) {
        if (p.outcome == PortProbe::OpenFailed && p.openError.kind == SerialOpenError::Permission)
            permissionDenied = true;
        if (p.outcome == PortProbe::OpenFailed && p.openError.kind != SerialOpenError::Permission) {
            ctx.err << "zentilectl: skipped " << ComName(p.com) << ": "
                    << (p.openError.kind == SerialOpenError::Busy ? "in use by another program"
                                                                  : p.openError.reason)
                    << "\n";
        }
    }
    ReportDiscoveryStop(ctx, probes);
    if (permissionDenied) {
        ctx.err << "zentilectl: some ports could not be opened: permission denied\n";
        if (!ctx.Text().PermissionHint().empty())
            ctx.err << "hint: " << ctx.Text().PermissionHint() << "\n";
    }
    // Fails when discovery found no box, even though --json has already printed "[]".
    if (list.count == 0) {
        ctx.err << "zentilectl: " << NoBoxFoundText() << "\n";
        return CtlExit::kFailure;
    }
    return CtlExit::kOk;
}

// Opens the one port and queries it with QueryBox's default wait, unlike the doctor's 2 s, then
// prints the record as JSON or text. An open or answer failure is reported and gives the failure
// status.
int Show(const CtlContext& ctx, int com, bool json)
{
    BoxLink link(&ctx.ports);
    if (!link.Open(com)) {
        ReportOpenFailure(ctx, com, link.LastOpenError());
        return CtlExit::kFailure;
    }
    BoxPacket r;
    AnswerFailure why = AnswerFailure::None;
    if (!QueryBox(&link, ctx.clock, r, &why)) {
        ReportAnswerFailure(ctx, com, why, link.LastFault());
        return CtlExit::kFailure;
    }
    if (json)
        ctx.out << SettingsJson(com, r) << "\n";
    else
        PrintSettingsText(ctx.out, com, r);
    return CtlExit::kOk;
}

// The options of list and show, read; false, reported, otherwise.
bool ParseListOrShow(const CtlContext& ctx, const std::string& command, const std::vector<std::string>& args,
                     const OptionSet& options, CommandLine& a, int& status)
{
    // Shared by list and show: after the command's own parsing, any positional argument is a usage
    // error, which is stored in status.
    if (!ParseCommand(ctx, command, args, options, a, status))
        return false;
    if (!a.positional.empty()) {
        status = UsageError(ctx, command, "unexpected argument '" + a.positional[0] + "' for " + command);
        return false;
    }
    return true;
}

}  // namespace

int RunList(const CtlContext& ctx, const std::vector<std::string>& args)
{
    CommandLine a;
    int status = 0;
    if (!ParseListOrShow(ctx, "list", args, {{}, {}, {"--json"}}, a, status))
        return status;
    return List(ctx, a.Has("--json"));
}

int RunShow(const CtlContext& ctx, const std::vector<std::string>& args)
{
    CommandLine a;
    int status = 0;
    if (!ParseListOrShow(ctx, "show", args, {{"--com"}, {}, {"--json"}}, a, status))
        return status;
    int com = 0;
    // --com is required; ParseComNumber accepts port numbers from 1 to 255, as the error text
    // says.
    if (!a.Value("--com"))
        return UsageError(ctx, "show", "show needs --com N");
    if (!ParseComNumber(*a.Value("--com"), com))
        return InvalidValue(ctx, "show", "--com",
                            "'" + *a.Value("--com") + "' is not a port number from 1 to 255");
    return Show(ctx, com, a.Has("--json"));
}
