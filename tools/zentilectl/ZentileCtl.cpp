#include "tools/zentilectl/ZentileCtl.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string_view>

#include "device/BoxLink.h"
#include "device/DeviceList.h"
#include "device/FailureJson.h"
#include "device/ResolutionLists.h"
#include "device/SettingsEdit.h"
#include "device/SettingsRecord.h"
#include "device/SettingsView.h"
#include "tools/zentilectl/CtlCommon.h"
#include "tools/zentilectl/CtlConfirm.h"
#include "tools/zentilectl/CtlScan.h"

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kToolUsage =
    "usage: zentilectl <command> [options]\n"
    "\n"
    "commands:\n"
    "  list [--json]                              find the boxes on COM1 to COM14 and list them\n"
    "  show --com N [--json]                      read the settings of the box on COM N (1 to 255)\n"
    "  set (--com N | --all) [settings] [--dry-run | --confirm S] [--json]\n"
    "                                             change settings, as Apply in the control centre\n"
    "  reset --com N (--hard | --soft) [--confirm S] [--json]\n"
    "                                             hardware or software reset\n"
    "  pattern (--com N | --all) (test | rgbw | off)\n"
    "                                             test pattern, RGBW pattern or pattern off\n"
    "  dump (--com N | --all) [--output FILE]     save a box's settings as a preset, or the wall's (JSON)\n"
    "  load (--com N | --all) FILE [--dry-run | --confirm S] [--json]\n"
    "                                             apply a preset or a wall file made by dump\n"
    "  doctor [--json]                            say what is on each of COM1 to COM14 and why\n"
    "  identify (--com N | --all) [--seconds S]   each box shows its test pattern in turn\n"
    "  check (--com N | --all) PRESET [--json]    compare the boxes' settings with a preset or wall file\n"
    "  monitors --com N [--output NAME] (--apply | --remove | --dry-run)\n"
    "                                             one desktop monitor per panel (Linux, X11)\n"
    "\n"
    "  --version                                  print the tool's name and version\n"
    "\n"
    "'zentilectl <command> --help' describes a command. With any command, --trace FILE (or the\n"
    "environment variable ZENTILE_TRACE=FILE) appends every packet and port event to FILE.\n";

constexpr const char* kToolUsageEnd =
    "Exit status: 0 success, 1 a box or port failed, 2 wrong usage or an invalid value;\n"
    "check: 3 when a box's settings differ from the preset or a box of a wall file is missing;\n"
    "--confirm: 4 when the change was not kept and every box was put back.\n";

constexpr const char* kConfirmHelp =
    "--confirm S: after the change, shows what changed and asks 'Keep these settings?'; without a\n"
    "'y' and Enter within S seconds (1 to 3600) every changed box is put back as it was, with the\n"
    "requests an apply makes (exit 4). A watchdog process, started before the change, puts them\n"
    "back at the deadline if the command is gone (hang-up, kill). Standard input must be a\n"
    "terminal, unless --confirm-file PATH names a file whose appearance keeps the change.\n";

// The choices of a setting group as the help lists them: "DP1, DP2 or OFF";
// names typed without their spaces quoted, and their aliases after them.
std::string ChoiceList(SettingGroup group)
{
    const SettingGroupRow& row = SettingsTable::Row(group);
    const bool quoted = row.match == NameMatch::Squeezed;
    std::string names;
    std::string aliases;
    for (size_t i = 0; i < row.choices.size(); ++i) {
        const std::string name(row.choices[i].name);
        names += quoted ? (i ? ", " : "") + ("\"" + name + "\"")
                        : (i == 0                       ? ""
                           : i + 1 < row.choices.size() ? ", "
                                                        : " or ") +
                              name;
        if (quoted && !row.choices[i].alias.empty())
            aliases += (i ? ", " : "") + std::string(row.choices[i].alias);
    }
    return aliases.empty() ? names : names + " (or " + aliases + ")";
}

// One line of the settings help: the option and its argument in a column of
// 20, then the text.
std::string HelpLine(SettingGroup group, const char* argument, const std::string& text)
{
    std::string option = "  " + std::string(SettingsTable::Row(group).option) + " " + argument;
    option.resize(22, ' ');
    return option + text + "\n";
}

std::string SettingsHelp()
{
    const auto& ids = SettingsTable::Row(SettingGroup::Id).choices;
    return "settings:\n" + HelpLine(SettingGroup::Mode, "M", ChoiceList(SettingGroup::Mode)) +
           HelpLine(SettingGroup::ClockSync, "S", ChoiceList(SettingGroup::ClockSync)) +
           HelpLine(SettingGroup::FrameRate, "R", ChoiceList(SettingGroup::FrameRate)) +
           "  --dp1 R, --dp2 R    a position in the resolution list of the resulting mode and frame rate,\n"
           "                      or its text (\"3840 x 2160\" or 3840x2160); DP2 follows DP1 except in\n"
           "                      Stretch 1 x 2 and Clone\n" +
           HelpLine(SettingGroup::HLimit, "L", ChoiceList(SettingGroup::HLimit)) +
           HelpLine(SettingGroup::VLimit, "L", ChoiceList(SettingGroup::VLimit)) +
           "  --h-bezel N         0 to the H limit; at 60 Hz with clock sync OFF in a stretch mode only\n"
           "  --v-bezel N         0 to the V limit; as --h-bezel, in Stretch 2 x 2 only\n" +
           HelpLine(SettingGroup::Id, "N",
                    "the box's ID, " + std::string(ids.front().name) + " to " + std::string(ids.back().name) +
                        " (with --com only)") +
           "Settings left out keep the box's values. The box's own answer is the starting point\n"
           "(with --all, the first box's), and every other box gets the same settings.\n";
}

const std::map<std::string, std::string>& CommandUsages()
{
    static const std::map<std::string, std::string> usages = {
        {"list",
         "usage: zentilectl list [--json]\n"
         "Finds the boxes on COM1 to COM14, as the control centre's Serial COM switch does, and\n"
         "lists slot, COM port, firmware and box ID. A port that opens but does not answer within\n"
         "20 s ends the search; a line on stderr (with --json also a {\"warning\": ...} line) then names\n"
         "it and the ports not searched. dump --all, identify --all and check --all look at every port.\n"},
        {"show",
         "usage: zentilectl show --com N [--json]\n"
         "Queries the box on COM N and prints its settings, decoded, and its 16 raw bytes.\n"},
        {"set",
         std::string("usage: zentilectl set (--com N | --all) [settings] [--dry-run | --confirm S] [--json]\n"
                     "Queries the box, changes the settings given and sends them as Apply does:\n"
                     "settings (when they changed), set-ID (when --id differs), apply-end, query.\n"
                     "With --all: every box found, as Apply with Device Setting Sync (discovery stops\n"
                     "at the first silent port and says so).\n"
                     "--dry-run only queries and prints the requests that would be sent.\n") +
             kConfirmHelp + SettingsHelp()},
        {"reset",
         std::string(
             "usage: zentilectl reset --com N (--hard | --soft) [--confirm S] [--json]\n"
             "Hardware or software reset of the box on COM N, then its settings as show prints them.\n") +
             kConfirmHelp},
        {"pattern",
         "usage: zentilectl pattern (--com N | --all) (test | rgbw | off)\n"
         "Switches the test pattern or the RGBW pattern on, or the pattern off, then queries the box.\n"
         "With --all every box found in turn; 'pattern --all off' is the ESC hot key. Discovery\n"
         "stops at the first silent port and says so.\n"},
        {"dump",
         "usage: zentilectl dump (--com N | --all) [--output FILE]\n"
         "Writes the box's settings as a JSON preset (the object 'show --json' prints) to FILE or\n"
         "standard output. With --all: a wall file, every box found on COM1 to COM14 (a silent port\n"
         "is named and passed over) with its box ID, its COM port as a hint and its settings:\n"
         "{\"boxes\": [{\"id\": 1, \"com\": 3, \"settings\": {...}}, ...]}. Boxes that share an ID are\n"
         "refused with the 'zentilectl set --com N --id M' that tells them apart.\n"},
        {"load",
         std::string(
             "usage: zentilectl load (--com N | --all) FILE [--dry-run | --confirm S] [--json]\n"
             "Applies a preset made by dump, as set does. The keys mode, clock_sync, frame_rate, dp1,\n"
             "dp2 ({\"index\": n} or a number), h_limit, v_limit, h_bezel and v_bezel are used; firmware,\n"
             "id, raw and com are ignored, so a preset keeps a box's ID; only a box reporting an ID\n"
             "outside 1 to 6 is given ID 1 (with --com), as the control centre's Apply gives it.\n"
             "A wall file (dump --all) goes with --all: every port is looked at and each box found\n"
             "gets the settings of its box ID, wherever it is plugged in. A box whose ID the file\n"
             "does not hold is left as it is; a box of the file that is not found fails the load\n"
             "(exit 1) after the others; boxes that share an ID refuse it.\n") +
             kConfirmHelp},
        {"doctor", ""},  // the system's text (CtlSystemText::DoctorUsage)
        {"identify",
         "usage: zentilectl identify (--com N | --all) [--seconds S]\n"
         "One box after the other (with --all every box on COM1 to COM14, past a silent port):\n"
         "switches the test pattern on for S seconds (default 3, 0.1 to\n"
         "3600), prints which box shows it ('COM3 (ID 1): test pattern'), then switches it off.\n"
         "Every box gets pattern-off, also one whose pattern-on failed and also on Ctrl-C (a second\n"
         "Ctrl-C ends at once). After a failure the other boxes still follow; exit 1 names each box\n"
         "that failed. Exit 130 after Ctrl-C, 143 after SIGTERM.\n"},
        {"check",
         "usage: zentilectl check (--com N | --all) PRESET [--json]\n"
         "Compares each box's settings with what 'load --com N PRESET' would make them and prints\n"
         "every field that differs, named as show names it (--json: one object per box). The box ID\n"
         "and firmware are not compared. Only queries are sent. With --all every port is looked at;\n"
         "a silent port is named but is no failure. With a wall file each box is matched by its ID\n"
         "and a box of the file that is not found is a difference (\"box ID 2: not found\").\n"
         "Exit status: 0 every box matches, 3 a setting differs or a box is missing, 1 a box or\n"
         "port failed, 2 wrong usage or a preset that is missing or not valid.\n"},
        {"monitors",
         "usage: zentilectl monitors --com N [--output NAME] (--apply | --remove | --dry-run)\n"
         "On an X11 desktop: --apply makes one RandR monitor per panel of the box's display mode on\n"
         "the video output that feeds it (by default the one whose current mode is the box's\n"
         "stretched resolution, DP1), named ZENTILE-COM<N>-<k> with k from 1 row by row from the top\n"
         "left, in place of the output's own monitor; running it again replaces them. Programs and\n"
         "window managers that follow RandR monitors (and Xinerama) then maximise and go full screen\n"
         "on one panel. --remove gives the output its own monitor back (no box is asked);\n"
         "--dry-run prints what --apply would set. Without an X display: exit 2.\n"},
    };
    return usages;
}

}  // namespace

int UsageError(const CtlContext& ctx, const std::string& command, const std::string& problem)
{
    ctx.err << "zentilectl: " << problem << "\n" << ZentileCtlUsage(command, ctx.Text());
    return CtlExit::kUsage;
}

bool ParseCommand(const CtlContext& ctx, const std::string& command, const std::vector<std::string>& args,
                  const OptionSet& options, CommandLine& out, int& status)
{
    CommandLineError error;
    if (ParseCommandLine(args, 1, options, out, error))
        return true;
    status = UsageError(ctx, command, error.Text());
    return false;
}

int InvalidValue(const CtlContext& ctx, const std::string& command, const std::string& option,
                 const std::string& reason)
{
    ctx.err << "zentilectl: " << option << ": " << reason << "\nTry 'zentilectl " << command << " --help'.\n";
    return CtlExit::kUsage;
}

bool ParsePort(const std::string& text, int& com)
{
    if (text.empty() || text.size() > 3)
        return false;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > 255)
        return false;
    com = value;
    return true;
}

void ReportOpenFailure(const CtlContext& ctx, int com, const SerialOpenError& e)
{
    std::ostream& err = ctx.err;
    err << "zentilectl: ";
    switch (e.kind) {
        case SerialOpenError::Missing:
            err << ComName(com) << " does not exist (" << e.path << ")";
            break;
        case SerialOpenError::Busy:
            err << ComName(com) << " is in use by another program (" << e.path << ")";
            break;
        case SerialOpenError::NotATty:
            err << ComName(com) << " is not a serial device (" << e.path << ")";
            break;
        default:
            err << "cannot open " << ComName(com);
            if (!e.path.empty())
                err << " (" << e.path << ")";
            err << ": " << e.reason;
            break;
    }
    err << "\n";
    if (e.kind == SerialOpenError::Permission && !ctx.Text().PermissionHint().empty())
        err << "hint: " << ctx.Text().PermissionHint() << "\n";
}

namespace {

// The failure as one JSON object on standard output, for callers that asked
// for JSON: what the stderr line says, in fields.
void WriteFailureJson(const CtlContext& ctx, int com, const std::string& step, AnswerFailure why,
                      const LinkFault& cause, const std::string& message)
{
    if (!ctx.json)
        return;
    ctx.out << JsonLine({{"error", FailureObject(com, step, why, cause, message)}}) << "\n";
}

}  // namespace

void ReportAnswerFailure(const CtlContext& ctx, int com, AnswerFailure why, const LinkFault& cause)
{
    std::string message;
    switch (why) {
        case AnswerFailure::TimedOut:
            message = "no box answered on " + ComName(com) + " " + AnswerWaitText();
            break;
        case AnswerFailure::WriteFailed:
        case AnswerFailure::PortFailed:
            message = StepFailureText(com, "query", why, cause);
            break;
        default:
            message = ComName(com) + " " + DescribeAnswerFailure(why);
            break;
    }
    ctx.err << "zentilectl: " << message << "\n";
    WriteFailureJson(ctx, com, "query", why, cause, message);
}

void ReportStepFailure(const CtlContext& ctx, int com, const std::string& step, AnswerFailure why,
                       const LinkFault& cause)
{
    const std::string message = StepFailureText(com, step, why, cause);
    ctx.err << "zentilectl: " << message << "\n";
    WriteFailureJson(ctx, com, step, why, cause, message);
}

int RunList(const CtlContext& ctx, bool json)
{
    DeviceList list(&ctx.ports);
    BoxPacket answer;
    std::vector<PortProbe> probes;
    RunDiscovery(list, ctx.clock, answer, &probes);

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
            std::snprintf(line, sizeof line, "%-5d %-4d %-9d %d\n", i, e.comNumber, e.firmwareVersion,
                          e.boxId);
            ctx.out << line;
        }
    }
    ctx.out.flush();

    bool permissionDenied = false;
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
    if (list.count == 0) {
        ctx.err << "zentilectl: " << NoBoxFoundText() << "\n";
        return CtlExit::kFailure;
    }
    return CtlExit::kOk;
}

int RunShow(const CtlContext& ctx, int com, bool json)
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

std::string ZentileCtlUsage(const std::string& command, const CtlSystemText& text)
{
    if (command == "doctor")
        return text.DoctorUsage();
    const auto it = CommandUsages().find(command);
    return it == CommandUsages().end() ? kToolUsage + text.PortNamingHelp() + kToolUsageEnd : it->second;
}

std::string ZentileCtlUsage(const std::string& command)
{
    return ZentileCtlUsage(command, CtlSystemText());
}

int RunZentileCtl(const std::vector<std::string>& args, SerialPortProvider& ports, Clock& clock,
                  std::ostream& out, std::ostream& err, DoctorSystem* system, MonitorsOpener openMonitors,
                  ConfirmSystem* confirm)
{
    const bool json = std::find(args.begin(), args.end(), "--json") != args.end();
    const CtlContext ctx{ports, clock, out, err, system, json, std::move(openMonitors), confirm};
    if (args.empty())
        return UsageError(ctx, "", "no command given");
    const std::string& command = args[0];
    if (command == "--help" || command == "-h" || command == "help") {
        out << ZentileCtlUsage(args.size() > 1 ? args[1] : "", ctx.Text());
        return CtlExit::kOk;
    }
    if (command == "--version") {
        if (args.size() > 1)
            return UsageError(ctx, "", "--version takes no arguments");
        out << VersionText("zentilectl");
        return CtlExit::kOk;
    }
    if (command == kWatchdogCommand && confirm && args.size() == 1)
        return RunConfirmWatchdog(ctx);
    if (!CommandUsages().count(command))
        return UsageError(ctx, "", "unknown command '" + command + "'");
    if (AsksForHelp(args, 1)) {
        out << ZentileCtlUsage(command, ctx.Text());
        return CtlExit::kOk;
    }

    if (command == "list" || command == "show") {
        CommandLine a;
        int status = 0;
        OptionSet options{{}, {}, {"--json"}};
        if (command == "show")
            options.values.insert("--com");
        if (!ParseCommand(ctx, command, args, options, a, status))
            return status;
        if (!a.positional.empty())
            return UsageError(ctx, command, "unexpected argument '" + a.positional[0] + "' for " + command);
        if (command == "list")
            return RunList(ctx, a.Has("--json"));
        int com = 0;
        if (!a.Value("--com"))
            return UsageError(ctx, command, "show needs --com N");
        if (!ParsePort(*a.Value("--com"), com))
            return InvalidValue(ctx, command, "--com",
                                "'" + *a.Value("--com") + "' is not a port number from 1 to 255");
        return RunShow(ctx, com, a.Has("--json"));
    }
    if (command == "set")
        return RunSet(ctx, args);
    if (command == "load")
        return RunLoad(ctx, args);
    if (command == "reset")
        return RunReset(ctx, args);
    if (command == "pattern")
        return RunPattern(ctx, args);
    if (command == "dump")
        return RunDump(ctx, args);
    if (command == "identify")
        return RunIdentify(ctx, args);
    if (command == "check")
        return RunCheck(ctx, args);
    if (command == "monitors")
        return RunMonitors(ctx, args);
    return RunDoctor(ctx, args);
}
