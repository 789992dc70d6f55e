#pragma once
#include <functional>
#include <iosfwd>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "device/BoxLink.h"
#include "device/BoxPacket.h"
#include "device/BoxTarget.h"
#include "device/BoxTransaction.h"
#include "device/FailureJson.h"
#include "device/SettingsView.h"
#include "platform/Clock.h"
#include "platform/SerialDevice.h"
#include "tools/cmdline/CommandLine.h"
#include "tools/zentilectl/DoctorSystem.h"

class BoxSession;
class ConfirmSystem;
class FileSystem;
class PanelMonitorWriter;
struct ApplyPlan;
struct SessionResult;
struct SettingsChanges;

// Opens the desktop's monitor configuration for `monitors`; null, with the
// reason in one line, where there is none (no X display, or a system without
// RandR monitors).
using MonitorsOpener = std::function<std::unique_ptr<PanelMonitorWriter>(std::string& why)>;

// What every command of the tool works with.
struct CtlContext {
    SerialPortProvider& ports;
    Clock& clock;
    std::ostream& out;
    std::ostream& err;
    DoctorSystem* system = nullptr;
    bool json = false;                 // --json was given: failures are also written as a JSON object on out
    MonitorsOpener openMonitors;       // empty: this build has no desktop monitors to set
    ConfirmSystem* confirm = nullptr;  // null: this build cannot keep a watchdog (no --confirm)
    FileSystem* files = nullptr;       // null: files are read without the system's reason for a failure

    // The system's lines of the tool; the Linux ones without a system.
    const CtlSystemText& Text() const
    {
        static const CtlSystemText defaults;
        return system ? static_cast<const CtlSystemText&>(*system) : defaults;
    }
};

namespace CtlExit {
constexpr int kOk = 0;
constexpr int kFailure = 1;
constexpr int kUsage = 2;
constexpr int kDiffers = 3;  // check: a box's settings differ from the preset
constexpr int kPutBack = 4;  // --confirm: the change was not kept and every box was put back
}  // namespace CtlExit

// "zentilectl: <problem>" and the command's usage on stderr; exit status 2.
int UsageError(const CtlContext& ctx, const std::string& command, const std::string& problem);
// Splits a command's arguments (args[1...]) by its options. False, with the
// usage error reported and status set, on an unknown option, a missing
// value or an option given twice.
bool ParseCommand(const CtlContext& ctx, const std::string& command, const std::vector<std::string>& args,
                  const OptionSet& options, CommandLine& out, int& status);
// An option's value the command cannot take: "zentilectl: <option>: <reason>"
// and "Try 'zentilectl <command> --help'." on stderr; exit status 2.
int InvalidValue(const CtlContext& ctx, const std::string& command, const std::string& option,
                 const std::string& reason);

// The contents of file, read through the system's file system. False, with
// "zentilectl: FILE: cannot be read: <the system's reason>" on stderr,
// otherwise.
bool ReadToolFile(const CtlContext& ctx, const std::string& file, std::string& text);

// One line on stderr for a port that did not open, with the system's hint
// when permission was denied.
void ReportOpenFailure(const CtlContext& ctx, int com, const SerialOpenError& e);
// One line on stderr for a query that got no valid answer.
void ReportAnswerFailure(const CtlContext& ctx, int com, AnswerFailure why, const LinkFault& cause);
// One line on stderr for a request or query that failed at a named step; it
// ends with the cause.
void ReportStepFailure(const CtlContext& ctx, int com, const std::string& step, AnswerFailure why,
                       const LinkFault& cause);

// The commands.
int RunList(const CtlContext& ctx, const std::vector<std::string>& args);
int RunShow(const CtlContext& ctx, const std::vector<std::string>& args);
int RunSet(const CtlContext& ctx, const std::vector<std::string>& args);
int RunLoad(const CtlContext& ctx, const std::vector<std::string>& args);
int RunReset(const CtlContext& ctx, const std::vector<std::string>& args);
int RunPattern(const CtlContext& ctx, const std::vector<std::string>& args);
int RunDump(const CtlContext& ctx, const std::vector<std::string>& args);
int RunDoctor(const CtlContext& ctx, const std::vector<std::string>& args);
int RunIdentify(const CtlContext& ctx, const std::vector<std::string>& args);
int RunCheck(const CtlContext& ctx, const std::vector<std::string>& args);
int RunMonitors(const CtlContext& ctx, const std::vector<std::string>& args);

// --com N or (where allowAll) --all, exactly one; false, reported, otherwise.
bool ParseBoxTarget(const CtlContext& ctx, const std::string& command, const CommandLine& a, bool allowAll,
                    BoxTarget& target, int& status);
// The box on --com N, its settings read into the session's records, or every
// box discovery finds. False, reported, when the port does not open, the box
// on --com N does not answer, or discovery finds no box. firstRead: the
// settings of the first box are in the records; with --all a first box that
// answered discovery but not the query after it is reported, and the others
// are still listed.
bool OpenTargetBoxes(const CtlContext& ctx, BoxSession& session, const BoxTarget& target, bool& firstRead);
// One line on stderr (and the JSON object with --json) for a failed step.
void ReportSessionStepFailure(const CtlContext& ctx, const BoxSession& session, const SessionResult& r);
// Reads a preset as load takes it; false, reported with the file name, when it
// cannot be read or is not a valid preset.
bool ReadPresetFile(const CtlContext& ctx, const std::string& file, SettingsChanges& changes);
// A preset's text as one JSON value; false, with the reason, when it is not
// one or an object names a member twice.
bool ParsePresetText(const std::string& text, nlohmann::ordered_json& doc, std::string& error);
// The changes a preset's object asks for; false, with the reason ("mode: 'x'
// is not a valid value"), for a wrong type, value or key.
bool PresetChanges(const nlohmann::ordered_json& preset, SettingsChanges& changes, std::string& why);
// The requests of a plan as --dry-run prints them: one line each, or one JSON
// array.
void PrintPlan(const CtlContext& ctx, const ApplyPlan& plan, bool json);

// check: one box's record against what the changes make of it, printed as
// check prints it; with results (--json) its object is added to that array
// instead.
enum class BoxCheckResult { Matches, Differs, Refused };
BoxCheckResult CheckBoxRecord(const CtlContext& ctx, int com, const BoxPacket& record,
                              const SettingsChanges& changes, const std::string& preset,
                              nlohmann::ordered_json* results);
