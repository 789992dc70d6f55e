// The configuring commands: set, load, reset, pattern and dump. Each runs the
// same request sequence as the control centre, through the box session, so
// the bytes on the wire are the window's.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>

#include "backends/shared/Utf8Text.h"
#include "device/BoxSession.h"
#include "device/BoxTarget.h"
#include "device/PresetJson.h"
#include "device/SettingsEdit.h"
#include "device/SettingsRecord.h"
#include "tools/zentilectl/CtlCommon.h"
#include "tools/zentilectl/CtlConfirm.h"
#include "tools/zentilectl/CtlScan.h"
#include "tools/zentilectl/CtlWall.h"

namespace {

using Json = nlohmann::ordered_json;

// The options of set: one per setting group, and the sliders'.
std::set<std::string> SettingOptions()
{
    // Starts with the four options that have no row in the settings table (the two DP inputs and
    // the two bezels), then adds one option per table row; set passes the whole set to
    // ParseCommand as options that take a value.
    std::set<std::string> options = {"--dp1", "--dp2", "--h-bezel", "--v-bezel"};
    for (const SettingGroupRow& row : SettingsTable::kRows)
        options.insert(std::string(row.option));
    return options;
}

// A failed discovery has no box to name, so it gets the general no-box line. Any other step names
// the port of the slot that failed.
void ReportSessionFailure(const CtlContext& ctx, const BoxSession& session, const SessionResult& r)
{
    if (r.failed == SessionStep::Discovery) {
        ctx.err << "zentilectl: " << NoBoxFoundWithMessageText() << "\n";
        return;
    }
    // An out-of-range slot falls back to slot 0, so the entries array is never indexed outside its
    // kSlots; for example, r.slot == -1 reports the first entry's port.
    const int slot = r.slot >= 0 && r.slot < DeviceList::kSlots ? r.slot : 0;
    ReportStepFailure(ctx, session.Devices().entries[size_t(slot)].comNumber,
                      std::string(StepTexts(r.failed).ctlText), r.why, r.cause);
}

// Opens COM com as the session's only box and reads its settings into the
// records. False, with the failure reported, when the port does not open or
// the box does not answer.
bool ReachOneBox(const CtlContext& ctx, BoxSession& session, int com)
{
    // At most one failure is reported: an open error when the port did not open, otherwise an
    // answer error when the query after it failed; the result is the session result's own Ok().
    const OneBoxResult r = OpenOneBox(session, com);
    if (!r.opened)
        ReportOpenFailure(ctx, com, r.openError);
    else if (!r.query.Ok())
        ReportAnswerFailure(ctx, com, r.query.why, r.query.cause);
    return r.Ok();
}

// Discovery and the first box's settings; false, reported, when no box answers.
bool OpenEveryBox(const CtlContext& ctx, BoxSession& session)
{
    const SessionResult r = session.Connect();
    // The discovery probes are reported whether Connect succeeded or not, and before any failure
    // line.
    ReportDiscoveryStop(ctx, session.DiscoveryProbes());
    if (!r.Ok()) {
        ReportSessionFailure(ctx, session, r);
        return false;
    }
    return true;
}

// Queries, changes, checks and applies: the body of set and load.
int Configure(const CtlContext& ctx, const std::string& command, const BoxTarget& target,
              const SettingsChanges& changes, bool dryRun, bool json, const std::string& source,
              const ConfirmOptions& confirm)
{
    // Rejected as a usage error before any port is opened, so nothing is sent to a box.
    if (target.all && changes.id)
        return UsageError(ctx, command, "--id names one box; it cannot go with --all");

    BoxSession session(ctx.ports, ctx.clock);
    if (target.all ? !OpenEveryBox(ctx, session) : !ReachOneBox(ctx, session, target.com))
        return CtlExit::kFailure;

    // The edit starts from the record the session has confirmed from the box. EditRecord writes
    // the changed copy into edited and leaves base as read.
    const BoxPacket base = session.Confirmed();
    BoxPacket edited;
    EditError error;
    if (!EditRecord(base, changes, edited, error)) {
        // set passes an empty source, so its errors name the command-line option. load passes
        // "FILE: ", so its errors read "zentilectl: FILE: <preset key>: <reason>" with status 2.
        if (source.empty())
            return InvalidValue(ctx, command, OptionName(error.field), error.reason);
        ctx.err << "zentilectl: " << source << PresetKey(error.field) << ": " << error.reason << "\n";
        return CtlExit::kUsage;
    }

    const DeviceList& devices = session.Devices();
    // The apply and the plan both work from the session's working record, so the edited record
    // must be placed there before either is built.
    session.Working() = edited;
    if (dryRun) {
        // A dry run prints the requests that would be sent and returns before the watchdog or any
        // change.
        PrintPlan(ctx, target.all ? session.PlanApplyToEveryBox() : session.PlanApply(), json);
        return CtlExit::kOk;
    }

    ConfirmRun confirmRun(ctx, confirm);
    std::vector<HeldBox> held;
    // With --confirm, every open box's current record is read and handed to the watchdog before
    // anything is written. If either step fails, the command stops with nothing changed.
    if (confirmRun.Active() && (!ReadSessionBoxes(ctx, session, held) || !confirmRun.Hold(held)))
        return CtlExit::kFailure;
    const SessionResult r = target.all ? session.ApplyToEveryBox() : session.Apply();
    if (!r.Ok()) {
        ReportSessionFailure(ctx, session, r);
        // The ports are released before putting back, because the put-back opens each box in a
        // fresh session.
        session.Disconnect();
        return confirmRun.Active() ? confirmRun.PutBackAfterFailure() : CtlExit::kFailure;
    }
    // What the command prints once the change stays.
    std::ostringstream result;
    // The settings printed are the selected box's, even with --all.
    const int com = devices.entries[devices.selectedDevice].comNumber;
    if (json) {
        result << SettingsJson(com, session.Confirmed()) << "\n";
    } else {
        if (target.all) {
            // The count picks singular or plural, as in "applied to 1 box:" followed by the port
            // names; two boxes give "applied to 2 boxes:".
            result << "applied to " << int(devices.count) << (devices.count == 1 ? " box:" : " boxes:");
            for (int i = 0; i < devices.count; ++i)
                result << " " << ComName(devices.entries[size_t(i)].comNumber);
            result << "\n";
        }
        PrintSettingsText(result, com, session.Confirmed());
    }
    if (confirmRun.Active()) {
        std::vector<HeldBox> now;
        // The boxes are read again after the change, so Ask can show each box's before and after.
        // If this read fails, the earlier records are written back instead of asking.
        const bool read = ReadSessionBoxes(ctx, session, now);
        // The ports are free for putting back, here or in the watchdog.
        session.Disconnect();
        if (!read)
            return confirmRun.PutBackAfterFailure();
        // Any status other than kOk (the change put back, or a failed put-back) is returned, and
        // the held output is dropped.
        if (const int status = confirmRun.Ask(now); status != CtlExit::kOk)
            return status;
    }
    ctx.out << result.str();
    return CtlExit::kOk;
}

// The setting group whose option is name; none for another option.
const SettingGroupRow* RowWithOption(std::string_view name)
{
    // A linear search of the static table; the pointer returned refers into SettingsTable::kRows,
    // so it stays valid.
    for (const SettingGroupRow& row : SettingsTable::kRows) {
        if (row.option == name)
            return &row;
    }
    return nullptr;
}

// Reads the option values of set into changes; false, reported, on a value
// outside its choices.
bool ReadSettingOptions(const CtlContext& ctx, const CommandLine& a, SettingsChanges& c, int& status)
{
    // The lambda sets status and returns false, so each check can return it directly.
    auto bad = [&](const char* option, const std::string& value, const std::string& what) {
        status = InvalidValue(ctx, "set", option, "'" + value + "' is not " + what);
        return false;
    };
    // Only the first value of each option is used, since ParseCommand refuses an option given
    // twice. Options that are not settings, such as --com or --confirm, match no branch and are
    // skipped here.
    for (const auto& [name, values] : a.values) {
        const std::string& value = values.front();
        if (const SettingGroupRow* row = RowWithOption(name)) {
            int v = 0;
            if (!ParseChoiceName(row->group, value, v))
                return bad(name.c_str(), value, ChoicesText(row->group));
            SetChange(c, row->group, v);
        } else if (name == "--dp1") {
            c.dp1 = value;
        } else if (name == "--dp2") {
            c.dp2 = value;
        } else if (name == "--h-bezel" || name == "--v-bezel") {
            int v = 0;
            // ParseBezelValue decides the range; the message states it as 0 to 250.
            if (!ParseBezelValue(value, v))
                return bad(name.c_str(), value, "a bezel from 0 to 250");
            (name == "--h-bezel" ? c.hBezel : c.vBezel) = v;
        }
    }
    return true;
}

// Reads a preset file into changes; false, reported with the file name, when
// it is not valid JSON or holds a wrong type or an unknown value.
bool ReadPreset(const CtlContext& ctx, const std::string& file, SettingsChanges& c)
{
    // Every failure after the read is prefixed with the file name. ReadToolFile reports its own
    // failure, so the read step returns without fail().
    auto fail = [&](const std::string& why) {
        ctx.err << "zentilectl: " << file << ": " << why << "\n";
        return false;
    };
    std::string text;
    if (!ReadToolFile(ctx, file, text))
        return false;
    Json doc;
    std::string error;
    if (!ParsePresetText(text, doc, error))
        return fail("not valid JSON: " + error);
    if (!PresetChanges(doc, c, error))
        return fail(error);
    return true;
}

}  // namespace

bool ParsePresetText(const std::string& text, Json& doc, std::string& error)
{
    // The document is filled only on success. On failure, error is rewritten before it is
    // returned.
    if (ParseJsonText(text, doc, error))
        return true;
    // The parser's reason may quote bytes that are not UTF-8.
    error = Utf8FromWide(WideFromUtf8(error));
    return false;
}

bool PresetChanges(const Json& doc, SettingsChanges& c, std::string& why)
{
    // A document with a top-level "boxes" member is a wall file. It is refused here with a hint,
    // because only load with --all reads wall files.
    if (doc.is_object() && doc.contains("boxes")) {
        why = "a wall file (its boxes are matched by box ID): use it with --all";
        return false;
    }
    // Anything else, including a document that is not an object, is left to ReadPresetObject to
    // accept or refuse with its own reason.
    return ReadPresetObject(doc, c, why);
}

void PrintPlan(const CtlContext& ctx, const ApplyPlan& plan, bool json)
{
    // Text mode prints Describe() as it stands. JSON mode builds one object per request and prints
    // them as a single line.
    if (!json) {
        ctx.out << plan.Describe();
        return;
    }
    Json requests = Json::array();
    for (size_t i = 0; i < plan.requests.size(); ++i) {
        const PlannedRequest& p = plan.requests[i];
        // A query has no command name and a null value. A code that CommandName does not know is
        // named "unknown", so the output never holds a null name.
        const char* name = p.query ? "query" : BoxProtocol::CommandName(p.code);
        requests.push_back({{"com", p.com},
                            {"code", p.code},
                            {"name", name ? name : "unknown"},
                            {"value", p.query ? Json(nullptr) : Json(p.value)},
                            {"bytes", BoxProtocol::HexBytes(plan.Bytes(i), "")}});
    }
    ctx.out << JsonLine(requests) << "\n";
}

int RunSet(const CtlContext& ctx, const std::vector<std::string>& args)
{
    // The setting options and --com take values, the three flags do not, and the confirm options
    // are added as value options.
    OptionSet options{SettingOptions(), {}, {"--all", "--dry-run", "--json"}};
    options.values.insert("--com");
    AddConfirmOptions(options);
    CommandLine a;
    int status = 0;
    if (!ParseCommand(ctx, "set", args, options, a, status))
        return status;
    // set takes options only; the first positional argument is quoted in the error.
    if (!a.positional.empty())
        return UsageError(ctx, "set", "unexpected argument '" + a.positional[0] + "'");
    BoxTarget target;
    if (!ParseBoxTarget(ctx, "set", a, true, target, status))
        return status;
    SettingsChanges changes;
    if (!ReadSettingOptions(ctx, a, changes, status))
        return status;
    ConfirmOptions confirm;
    if (!ParseConfirmOptions(ctx, "set", a, confirm, status))
        return status;
    // The empty source marks this as set, so edit errors name options rather than preset keys.
    return Configure(ctx, "set", target, changes, a.Has("--dry-run"), a.Has("--json"), "", confirm);
}

int RunLoad(const CtlContext& ctx, const std::vector<std::string>& args)
{
    CommandLine a;
    int status = 0;
    OptionSet options{{"--com"}, {}, {"--all", "--dry-run", "--json"}};
    AddConfirmOptions(options);
    if (!ParseCommand(ctx, "load", args, options, a, status))
        return status;
    // Exactly one positional FILE; the message tells a missing file from extra ones.
    if (a.positional.size() != 1)
        return UsageError(ctx, "load",
                          a.positional.empty() ? "load needs a preset FILE" : "load takes one FILE");
    BoxTarget target;
    if (!ParseBoxTarget(ctx, "load", a, true, target, status))
        return status;
    ConfirmOptions confirm;
    if (!ParseConfirmOptions(ctx, "load", a, confirm, status))
        return status;
    SettingsChanges changes;
    // Set here as ReadPresetFile sets it, so load and the shared preset reader build the same
    // changes.
    changes.bezelsWhereOffered = true;
    if (target.all) {
        std::vector<WallBox> wall;
        bool isWall = false;
        // With --all the file may be a wall or a single preset. A wall goes to LoadWall, and a
        // preset falls through to Configure like a one-box load. Read errors were already
        // reported, so the status is 2.
        if (!ReadPresetOrWall(ctx, a.positional[0], changes, wall, isWall))
            return CtlExit::kUsage;
        if (isWall)
            return LoadWall(ctx, a.positional[0], wall, a.Has("--dry-run"), a.Has("--json"), confirm);
    } else if (!ReadPreset(ctx, a.positional[0], changes)) {
        return CtlExit::kUsage;
    }
    return Configure(ctx, "load", target, changes, a.Has("--dry-run"), a.Has("--json"),
                     a.positional[0] + ": ", confirm);
}

int RunReset(const CtlContext& ctx, const std::vector<std::string>& args)
{
    CommandLine a;
    int status = 0;
    // reset takes one box only, so ParseBoxTarget is called with allowAll false.
    OptionSet options{{"--com"}, {}, {"--hard", "--soft", "--json"}};
    AddConfirmOptions(options);
    if (!ParseCommand(ctx, "reset", args, options, a, status))
        return status;
    if (!a.positional.empty())
        return UsageError(ctx, "reset", "unexpected argument '" + a.positional[0] + "'");
    BoxTarget target;
    if (!ParseBoxTarget(ctx, "reset", a, false, target, status))
        return status;
    // The equality catches both cases at once: neither flag given, or both.
    if (a.Has("--hard") == a.Has("--soft"))
        return UsageError(ctx, "reset", "reset needs one of --hard and --soft");
    ConfirmOptions confirm;
    if (!ParseConfirmOptions(ctx, "reset", a, confirm, status))
        return status;

    BoxSession session(ctx.ports, ctx.clock);
    if (!ReachOneBox(ctx, session, target.com))
        return CtlExit::kFailure;
    ConfirmRun confirmRun(ctx, confirm);
    // When --confirm is off, Hold returns true without starting anything. Only the one reached
    // box's record is held.
    if (!confirmRun.Hold({HeldBox{target.com, session.Confirmed()}}))
        return CtlExit::kFailure;
    const SessionResult r = session.Reset(a.Has("--hard") ? ResetKind::Hardware : ResetKind::Software);
    if (!r.Ok()) {
        ReportSessionFailure(ctx, session, r);
        session.Disconnect();
        return confirmRun.Active() ? confirmRun.PutBackAfterFailure() : CtlExit::kFailure;
    }
    if (confirmRun.Active()) {
        // The record after the reset is what Ask compares with the held one. The port is released
        // first so a put-back can open it.
        const HeldBox now{target.com, session.Confirmed()};
        session.Disconnect();
        if (const int status = confirmRun.Ask({now}); status != CtlExit::kOk)
            return status;
    }
    if (a.Has("--json"))
        ctx.out << SettingsJson(target.com, session.Confirmed()) << "\n";
    else
        PrintSettingsText(ctx.out, target.com, session.Confirmed());
    return CtlExit::kOk;
}

int RunPattern(const CtlContext& ctx, const std::vector<std::string>& args)
{
    CommandLine a;
    int status = 0;
    if (!ParseCommand(ctx, "pattern", args, {{"--com"}, {}, {"--all"}}, a, status))
        return status;
    BoxTarget target;
    if (!ParseBoxTarget(ctx, "pattern", a, true, target, status))
        return status;
    if (a.positional.size() != 1 ||
        (a.positional[0] != "test" && a.positional[0] != "rgbw" && a.positional[0] != "off"))
        return UsageError(ctx, "pattern", "pattern needs one of test, rgbw and off");
    const std::string& what = a.positional[0];
    // test and rgbw differ only in the command code sent to turn the pattern on; off uses
    // PatternOff and ignores onCode.
    const uint8_t onCode = what == "rgbw" ? BoxProtocol::kRgbwOn : BoxProtocol::kPatternOn;

    BoxSession session(ctx.ports, ctx.clock);
    if (target.all ? !OpenEveryBox(ctx, session) : !ReachOneBox(ctx, session, target.com))
        return CtlExit::kFailure;
    const DeviceList& devices = session.Devices();
    const int selected = devices.selectedDevice;

    // Every listed box in turn, as the hot keys address them; pattern off goes
    // on past a box that fails, as ESC does. Then the selected box is queried.
    bool failed = false;
    // Boxes whose link is not open are skipped. A failure while turning a pattern on stops at
    // once, but off goes on to the remaining boxes and only marks the run as failed.
    for (int i = 0; i < devices.count; ++i) {
        if (!devices.entries[size_t(i)].link.IsOpen())
            continue;
        const SessionResult r = what == "off" ? session.PatternOff(i) : session.PatternOn(i, onCode);
        if (!r.Ok()) {
            ReportSessionFailure(ctx, session, r);
            failed = true;
            if (what != "off")
                return CtlExit::kFailure;
        }
    }
    // The loop addresses each box by index, so the box that was selected before it is selected and
    // queried again at the end; its failure is reported and returns 1.
    const SessionResult q = session.Select(selected);
    if (!q.Ok()) {
        ReportSessionFailure(ctx, session, q);
        return CtlExit::kFailure;
    }
    return failed ? CtlExit::kFailure : CtlExit::kOk;
}

int RunDump(const CtlContext& ctx, const std::vector<std::string>& args)
{
    CommandLine a;
    int status = 0;
    if (!ParseCommand(ctx, "dump", args, {{"--com", "--output"}, {}, {"--all"}}, a, status))
        return status;
    if (!a.positional.empty())
        return UsageError(ctx, "dump", "unexpected argument '" + a.positional[0] + "'");
    BoxTarget target;
    if (!ParseBoxTarget(ctx, "dump", a, true, target, status))
        return status;
    // With --all, dump hands over to DumpWall; the --output value may be null there, as here.
    if (target.all)
        return DumpWall(ctx, a.Value("--output"));

    BoxSession session(ctx.ports, ctx.clock);
    if (!ReachOneBox(ctx, session, target.com))
        return CtlExit::kFailure;
    // The same JSON text, ending in a newline, goes to stdout or to the file.
    const std::string preset = SettingsJson(target.com, session.Confirmed()) + "\n";
    const std::string* file = a.Value("--output");
    if (!file) {
        ctx.out << preset;
        return CtlExit::kOk;
    }
    // Opened in binary mode with truncation, so an existing file is replaced and the newline is
    // written without translation. A failed write or flush returns 1.
    std::ofstream out(*file, std::ios::binary | std::ios::trunc);
    if (!(out << preset) || !(out.flush())) {
        ctx.err << "zentilectl: " << *file << ": cannot be written\n";
        return CtlExit::kFailure;
    }
    return CtlExit::kOk;
}

// The steps that identify, check and monitors share with the configuring
// commands: the same target options, the same way of reaching the boxes and
// reporting their failures, the same reading of a preset.
bool ParseBoxTarget(const CtlContext& ctx, const std::string& command, const CommandLine& a, bool allowAll,
                    BoxTarget& target, int& status)
{
    const std::string* com = a.Value("--com");
    const bool all = a.Has("--all");
    // Both options together is a usage error. So is neither, or --all given to a command that does
    // not allow it: reset --all reports "reset needs --com N".
    if (com && all) {
        status = UsageError(ctx, command, "--com and --all exclude each other");
        return false;
    }
    if (!com && !(allowAll && all)) {
        status =
            UsageError(ctx, command, command + (allowAll ? " needs --com N or --all" : " needs --com N"));
        return false;
    }
    // ParseComNumber decides which values pass; the message states 1 to 255. With --all,
    // target.com is left as it was.
    if (com && !ParseComNumber(*com, target.com)) {
        status = InvalidValue(ctx, command, "--com", "'" + *com + "' is not a port number from 1 to 255");
        return false;
    }
    target.all = all;
    return true;
}

bool OpenTargetBoxes(const CtlContext& ctx, BoxSession& session, const BoxTarget& target, bool& firstRead)
{
    firstRead = false;
    // For one box, firstRead and the result are the same: both hold whether the box opened and
    // answered.
    if (!target.all)
        return firstRead = ReachOneBox(ctx, session, target.com);
    const SessionResult r = session.Connect();
    if (!r.Ok())
        ReportSessionFailure(ctx, session, r);
    firstRead = r.Ok();
    // Only a failed discovery returns false. If boxes were found but the first query failed, the
    // failure is reported, firstRead stays false, and the caller can still list the boxes found.
    return r.Ok() || r.failed != SessionStep::Discovery;
}

void ReportSessionStepFailure(const CtlContext& ctx, const BoxSession& session, const SessionResult& r)
{
    // Makes the file-local reporter available to the other command files.
    ReportSessionFailure(ctx, session, r);
}

bool ReadPresetFile(const CtlContext& ctx, const std::string& file, SettingsChanges& changes)
{
    // Sets the same flag RunLoad sets before reading, so callers in other files read presets the
    // way load does.
    changes.bezelsWhereOffered = true;
    return ReadPreset(ctx, file, changes);
}
