#pragma once
#include <iosfwd>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "device/BoxPacket.h"
#include "device/BoxTransaction.h"
#include "platform/Clock.h"
#include "platform/SerialDevice.h"
#include "tools/cmdline/CommandLine.h"
#include "tools/zentilectl/DoctorSystem.h"

// What every command of the tool works with.
struct CtlContext {
    SerialPortProvider& ports;
    Clock& clock;
    std::ostream& out;
    std::ostream& err;
    DoctorSystem* system = nullptr;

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
}  // namespace CtlExit

std::string ComName(int com);
// The 16 bytes in hex, two digits each, with separator between them.
std::string HexBytes(const BoxPacket& p, const char* separator);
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
// A COM port number from 1 to 255.
bool ParsePort(const std::string& text, int& com);

// One line on stderr for a port that did not open, with the system's hint
// when permission was denied.
void ReportOpenFailure(const CtlContext& ctx, int com, const SerialOpenError& e);
// One line on stderr for a query that got no valid answer.
void ReportAnswerFailure(std::ostream& err, int com, AnswerFailure why);
// One line on stderr for a request or query that failed at a named step.
void ReportStepFailure(std::ostream& err, int com, const std::string& step, AnswerFailure why);

// A JSON value on one line as the tool prints it: ", " between items, ": "
// after a key, members in the order they were added. Text that is not UTF-8
// is written with U+FFFD in place of the bytes that are not.
std::string JsonLine(const nlohmann::ordered_json& value);

// A box's settings as `show` prints them: text, or one JSON object.
void PrintSettingsText(std::ostream& out, int com, const BoxPacket& record);
std::string SettingsJson(int com, const BoxPacket& record);

// The commands.
int RunList(const CtlContext& ctx, bool json);
int RunShow(const CtlContext& ctx, int com, bool json);
int RunSet(const CtlContext& ctx, const std::vector<std::string>& args);
int RunLoad(const CtlContext& ctx, const std::vector<std::string>& args);
int RunReset(const CtlContext& ctx, const std::vector<std::string>& args);
int RunPattern(const CtlContext& ctx, const std::vector<std::string>& args);
int RunDump(const CtlContext& ctx, const std::vector<std::string>& args);
int RunDoctor(const CtlContext& ctx, const std::vector<std::string>& args);
