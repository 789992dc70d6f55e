// zentilectl doctor: what is on each of COM1 to COM14, and why a port that
// should reach a box does not.
#include <nlohmann/json.hpp>
#include <ostream>

#include "device/BoxLink.h"
#include "device/BoxTransaction.h"
#include "device/SettingsRecord.h"
#include "tools/zentilectl/CtlCommon.h"
#include "tools/zentilectl/DoctorSystem.h"

namespace {

// A box that answers at all answers within milliseconds; the doctor does not
// wait the control centre's 20 s for each port.
constexpr uint32_t kDoctorWaitMs = 2000;

// One row of the doctor's report. The status is always one of "missing", "not-a-tty", "busy",
// "no-permission", "error", "port-failed", "silent" or "box", and firmware and id are set only for
// "box".
struct PortReport {
    int com = 0;
    std::string path;
    std::string status;
    std::string detail;
    // -1 stands for unknown; the JSON output turns it into null through the known lambda in
    // RunDoctor.
    int firmware = -1;
    int id = -1;
    LinkFault cause;  // when the port itself failed after it opened
};

// Opens the port; when that fails, it sorts the open error into a status. Otherwise it sends one
// query with the doctor's shorter wait and tells a port failure, a silent port and an answering
// box apart.
PortReport Probe(const CtlContext& ctx, DoctorSystem& system, int com)
{
    PortReport report;
    report.com = com;
    // Starts as the system's path for the number; an open error that carries its own path replaces
    // it below.
    report.path = system.DevicePath(com);
    BoxLink link(&ctx.ports);
    if (!link.Open(com)) {
        const SerialOpenError& e = link.LastOpenError();
        if (!e.path.empty())
            report.path = e.path;
        switch (e.kind) {
            case SerialOpenError::Missing:
                report.status = "missing";
                break;
            case SerialOpenError::NotATty:
                report.status = "not-a-tty";
                break;
            case SerialOpenError::Busy: {
                report.status = "busy";
                const std::vector<std::string> holders = system.Holders(report.path);
                report.detail = "held by another process";
                // The first holder follows ": " and later ones ", ", e.g. "held by another
                // process: a, b".
                for (size_t i = 0; i < holders.size(); ++i)
                    report.detail += (i ? ", " : ": ") + holders[i];
                break;
            }
            case SerialOpenError::Permission: {
                report.status = "no-permission";
                report.detail = e.reason;
                const std::string group = system.GroupOf(report.path);
                // The permission hint is added only when the port's group is dialout, the user is
                // not in it and a hint exists. Otherwise a known group is named, and with no group
                // only the open error's reason is left.
                if (group == "dialout" && !system.UserInGroup("dialout") && !system.PermissionHint().empty())
                    report.detail += "; " + system.PermissionHint();
                else if (!group.empty())
                    report.detail += "; the port belongs to the group '" + group + "'";
                break;
            }
            default:
                report.status = "error";
                report.detail = e.reason;
                break;
        }
        return report;
    }
    FlushLink(link);
    BoxPacket answer;
    AnswerFailure why = AnswerFailure::None;
    if (!QueryBox(&link, ctx.clock, answer, &why, kDoctorWaitMs)) {
        // When the port itself explains the failure, the link's fault is kept so that the JSON's
        // "cause" can describe it; any other failure counts as silence.
        if (PortExplains(why, link.LastFault())) {
            report.status = "port-failed";
            report.cause = link.LastFault();
            report.detail = "opened, but " + FailureCause(why, report.cause);
            return report;
        }
        report.status = "silent";
        // The "2 s" in this text matches kDoctorWaitMs (2000), so a change to one needs the same
        // change to the other.
        report.detail = why == AnswerFailure::TimedOut
                            ? "opened, but nothing answered within 2 s"
                            : std::string("opened, but ") + DescribeAnswerFailure(why);
        return report;
    }
    report.status = "box";
    report.firmware = answer[Record::kFirmware];
    report.id = answer[Record::kBoxId];
    report.detail = "firmware " + std::to_string(report.firmware) + ", box ID " + std::to_string(report.id);
    return report;
}

}  // namespace

// The doctor takes only --json and no positional arguments, and it needs ctx.system to look at
// groups, holders and ModemManager.
int RunDoctor(const CtlContext& ctx, const std::vector<std::string>& args)
{
    CommandLine a;
    int usage = 0;
    if (!ParseCommand(ctx, "doctor", args, {{}, {}, {"--json"}}, a, usage))
        return usage;
    if (!a.positional.empty())
        return UsageError(ctx, "doctor", "unexpected argument '" + a.positional[0] + "'");
    if (!ctx.system) {
        ctx.err << "zentilectl: doctor cannot look at the system here\n";
        return CtlExit::kFailure;
    }
    DoctorSystem& system = *ctx.system;

    std::vector<PortReport> reports;
    int boxes = 0;
    // Always probes COM1 to COM14 in order; the comparison adds 1 to boxes for each port whose
    // status is "box".
    for (int com = 1; com <= 14; ++com) {
        reports.push_back(Probe(ctx, system, com));
        boxes += reports.back().status == "box";
    }
    const bool modemManager = system.ModemManagerRunning();
    const std::string ignoreRule = system.ModemManagerIgnoreRule();

    if (a.Has("--json")) {
        using Json = nlohmann::ordered_json;
        // Maps the -1 of an unknown firmware or ID to null and leaves real values as numbers.
        auto known = [](int value) { return value < 0 ? Json(nullptr) : Json(value); };
        Json ports = Json::array();
        for (const PortReport& r : reports) {
            ports.push_back({{"com", r.com},
                             {"path", r.path},
                             {"status", r.status},
                             {"detail", r.detail},
                             {"firmware", known(r.firmware)},
                             {"id", known(r.id)},
                             {"cause", LinkFaultJson(r.cause)}});
        }
        Json doctor;
        doctor["ports"] = ports;
        doctor["boxes"] = boxes;
        // Stays null on a system without ModemManager; otherwise it holds running, plus
        // ignore_rule, which is null when no rule was found.
        doctor["modem_manager"] = nullptr;
        if (system.HasModemManager())
            doctor["modem_manager"] = {
                {"running", modemManager},
                {"ignore_rule", ignoreRule.empty() ? Json(nullptr) : Json(ignoreRule)}};
        ctx.out << JsonLine(doctor) << "\n";
    } else {
        for (const PortReport& r : reports) {
            std::string com = ComName(r.com);
            // resize pads to fixed columns, e.g. "COM3" becomes "COM3  ". The longest status,
            // "no-permission" (13 characters), still fits the 14 columns.
            com.resize(6, ' ');
            std::string status = r.status;
            status.resize(14, ' ');
            ctx.out << com << status << r.path << (r.detail.empty() ? "" : "  (" + r.detail + ")") << "\n";
        }
        if (system.HasModemManager()) {
            // Each of the three branches below ends the ModemManager line with its newline.
            ctx.out << "ModemManager: " << (modemManager ? "running" : "not running");
            if (!ignoreRule.empty())
                ctx.out << "; " << ignoreRule << " tells it to leave the boxes' bridges alone\n";
            else if (modemManager)
                ctx.out
                    << "; no udev rule tells it to leave the boxes' bridges alone, and its probe can garble "
                       "the first bytes (install the package's 70-zentile.rules)\n";
            else
                ctx.out << "\n";
        }
        ctx.out << boxes << (boxes == 1 ? " box" : " boxes") << " answered\n";
    }
    // Success only when at least one port answered as a box, so a run where all ports are missing
    // or silent exits with failure.
    return boxes > 0 ? CtlExit::kOk : CtlExit::kFailure;
}
