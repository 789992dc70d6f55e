#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/zentilectl/CtlCommon.h"

// One command of the tool: everything dispatch, --help, the man page and the
// shell completion know of it. A new command is a row of the table and its
// runner.
struct CtlCommand {
    std::string_view name;      // "show"
    std::string_view synopsis;  // its arguments in the tool's usage: "--com N [--json]"
    std::string_view summary;   // what it does, in the tool's usage
    int (*run)(const CtlContext& ctx, const std::vector<std::string>& args);
    // What 'zentilectl <name> --help' prints below the usage line.
    std::string (*help)(const CtlSystemText& text);
    // The options and words the shell completion offers after the command.
    std::string_view completion;
};

// Every command, in the order the usage lists them.
std::span<const CtlCommand> CtlCommands();
// The command called name; null when there is none.
const CtlCommand* FindCtlCommand(std::string_view name);
// The tool's usage: its commands, one a line, and the system's lines.
std::string ToolUsage(const CtlSystemText& text);
