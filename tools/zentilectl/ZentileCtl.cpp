/*
 * Runs the zentilectl command line: Dispatch handles help, --version and the confirm watchdog
 * itself, and otherwise looks the command up in the command table and calls its run with a
 * CtlContext of ports, clock, streams and system hooks. The shared helpers report usage errors,
 * unreadable files, refused ports and failed answers or steps on the error stream, and the port
 * and answer reports also add one JSON error line on standard output when the context is in JSON
 * mode. In JSON mode RunZentileCtl watches both streams, so a failure that wrote nothing to
 * standard output still ends with a JSON error object carrying the first "zentilectl: " message.
 */
#include "tools/zentilectl/ZentileCtl.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string_view>

#include "backends/shared/Utf8Text.h"
#include "device/FailureJson.h"
#include "device/SettingsView.h"
#include "platform/FileSystem.h"
#include "tools/zentilectl/CtlCommands.h"
#include "tools/zentilectl/CtlCommon.h"
#include "tools/zentilectl/CtlConfirm.h"
#include "tools/zentilectl/CtlSystemText.h"

int UsageError(const CtlContext& ctx, const std::string& command, const std::string& problem)
{
    ctx.err << "zentilectl: " << problem << "\n" << ZentileCtlUsage(command, ctx.Text());
    return CtlExit::kUsage;
}

// Parsing starts at index 1 so the command name in args[0] is skipped; on failure status is set to
// the usage exit code and the caller is expected to return it.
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

// With a FileSystem the UTF-8 path is widened and the system's reason is appended to the message;
// without one std::ifstream reads the file in binary and the reason stays empty, so the message
// ends at "cannot be read".
bool ReadToolFile(const CtlContext& ctx, const std::string& file, std::string& text)
{
    std::string reason;
    if (ctx.files) {
        if (ctx.files->ReadWholeFile(WideFromUtf8(file), text, reason))
            return true;
    } else {
        std::ifstream in(file, std::ios::binary);
        if (in) {
            std::ostringstream all;
            all << in.rdbuf();
            text = all.str();
            return true;
        }
    }
    ctx.err << "zentilectl: " << file << ": cannot be read" << (reason.empty() ? "" : ": " + reason) << "\n";
    return false;
}

// Permission and any other unnamed kind take the default branch, which omits the parenthesised
// path when it is empty; the JSON line reuses the same text with step "open".
void ReportOpenFailure(const CtlContext& ctx, int com, const SerialOpenError& e)
{
    std::ostringstream err;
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
    ctx.err << "zentilectl: " << err.str() << "\n";
    if (e.kind == SerialOpenError::Permission && !ctx.Text().PermissionHint().empty())
        ctx.err << "hint: " << ctx.Text().PermissionHint() << "\n";
    if (ctx.json)
        ctx.out << JsonLine({{"error", {{"com", com}, {"step", "open"}, {"message", err.str()}}}}) << "\n";
}

namespace {

// Passes what a command writes on to a stream and keeps what the caller needs
// to know of it: whether anything was written, and the first "zentilectl: "
// line (a failure's cause).
class WatchedOutput : public std::streambuf {
public:
    // Writes go straight to the target stream's buffer; no put area is set here, so every
    // character the wrapping ostream writes arrives through overflow or xsputn.
    explicit WatchedOutput(std::ostream& target) : target_(*target.rdbuf()) {}

    bool Written() const { return written_; }
    // The first line that began "zentilectl: ", without that prefix.
    std::string FirstMessage() const
    {
        // The prefix is searched anywhere in the kept text, not only at a line start; when no
        // newline follows, find gives npos and substr takes the rest, so "zentilectl: COM3 is in
        // use\nusage..." yields "COM3 is in use".
        const size_t start = text_.find(kPrefix);
        if (start == std::string::npos)
            return {};
        const size_t from = start + kPrefix.size();
        return text_.substr(from, text_.find('\n', from) - from);
    }

protected:
    int overflow(int c) override
    {
        // EOF is a flush request, not a character, so it is reported as success without writing
        // anything.
        if (c == traits_type::eof())
            return traits_type::not_eof(c);
        const char ch = char(c);
        Keep(&ch, 1);
        return target_.sputc(ch);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        Keep(s, n);
        return target_.sputn(s, n);
    }
    int sync() override { return target_.pubsync(); }

private:
    static constexpr std::string_view kPrefix = "zentilectl: ";

    void Keep(const char* s, std::streamsize n)
    {
        // Written counts what was offered, even when the target refuses it.
        written_ = written_ || n > 0;
        // Enough to hold the first failure line; the usage after it is not needed.
        if (text_.size() < 4096)
            text_.append(s, size_t(n));
    }

    std::streambuf& target_;
    bool written_ = false;
    std::string text_;
};

// The failure as one JSON object on standard output, for callers that asked
// for JSON: what the stderr line says, in fields.
void WriteFailureJson(const CtlContext& ctx, int com, const std::string& step, AnswerFailure why,
                      const LinkFault& cause, const std::string& message)
{
    // Outside JSON mode the caller's stderr line is the whole report.
    if (!ctx.json)
        return;
    ctx.out << JsonLine({{"error", FailureObject(com, step, why, cause, message)}}) << "\n";
}

}  // namespace

// The step is always "query"; write and port failures share the step-failure wording, while other
// kinds put the COM name before the general description, and the same message goes to stderr and
// JSON.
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

// An empty or unknown command gives the whole tool's usage; a known one gives its synopsis line
// followed by its help filled in with the system's text.
std::string ZentileCtlUsage(const std::string& command, const CtlSystemText& text)
{
    const CtlCommand* c = FindCtlCommand(command);
    if (!c)
        return ToolUsage(text);
    return "usage: zentilectl " + std::string(c->name) + " " + std::string(c->synopsis) + "\n" +
           c->help(text);
}

std::string ZentileCtlUsage(const std::string& command)
{
    // Uses a default CtlSystemText, as the entry points do when a trace option is rejected before
    // any run.
    return ZentileCtlUsage(command, CtlSystemText());
}

namespace {

// Help and --version are handled before the table lookup, and "help set" shows the usage of set;
// the watchdog command goes to RunConfirmWatchdog only with a confirm system and no further
// arguments, otherwise it is looked up like any other command.
int Dispatch(const CtlContext& ctx, const std::vector<std::string>& args)
{
    std::ostream& out = ctx.out;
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
    if (command == kWatchdogCommand && ctx.confirm && args.size() == 1)
        return RunConfirmWatchdog(ctx);
    const CtlCommand* c = FindCtlCommand(command);
    if (!c)
        return UsageError(ctx, "", "unknown command '" + command + "'");
    // Any help flag after the command prints its usage instead of running it.
    if (AsksForHelp(args, 1)) {
        out << ZentileCtlUsage(command, ctx.Text());
        return CtlExit::kOk;
    }
    return c->run(ctx, args);
}

}  // namespace

int RunZentileCtl(const std::vector<std::string>& args, SerialPortProvider& ports, Clock& clock,
                  std::ostream& out, std::ostream& err, DoctorSystem* system, MonitorsOpener openMonitors,
                  ConfirmSystem* confirm, FileSystem* files)
{
    // "--json" anywhere in the arguments selects JSON mode, including where it stands as another
    // option's value.
    const bool json = std::find(args.begin(), args.end(), "--json") != args.end();
    if (!json)
        return Dispatch(
            CtlContext{ports, clock, out, err, system, false, std::move(openMonitors), confirm, files}, args);
    // With --json a run that failed without a word on standard output (a usage
    // error, a file or port refused) still gives one JSON object: the error.
    WatchedOutput watchedOut(out), watchedErr(err);
    std::ostream jsonOut(&watchedOut), jsonErr(&watchedErr);
    const int status = Dispatch(
        CtlContext{ports, clock, jsonOut, jsonErr, system, true, std::move(openMonitors), confirm, files},
        args);
    // FirstMessage is empty when nothing on the error stream began with the prefix, giving an
    // error object with an empty message.
    if (status != CtlExit::kOk && !watchedOut.Written())
        jsonOut << JsonLine({{"error", {{"message", watchedErr.FirstMessage()}}}}) << "\n";
    // The flush reaches the real output through the watcher's sync.
    jsonOut.flush();
    return status;
}
