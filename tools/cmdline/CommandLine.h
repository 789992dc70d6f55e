#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

// The command-line convention of the tools (zentilectl, zentile-boxsim):
// `--name value` or `--name=value` for an option that takes a value, `--name`
// for a flag, anything else positional. An option may be given once unless
// it is declared repeatable; a repeatable option keeps its values in order.

struct OptionSet {
    std::set<std::string> values;      // take a value, at most once
    std::set<std::string> repeatable;  // take a value, any number of times
    std::set<std::string> flags;       // take no value
};

struct CommandLineError {
    enum Kind { None, UnknownOption, NeedsValue, TakesNoValue, GivenTwice } kind = None;
    std::string option;  // the option as given, without "=value"

    // "unknown option '--x'", "--x needs a value", "--x takes no value",
    // "--x is given twice".
    std::string Text() const;
};

struct CommandLine {
    std::map<std::string, std::vector<std::string>> values;
    std::set<std::string> flags;
    std::vector<std::string> positional;

    bool Has(const std::string& name) const { return values.count(name) || flags.count(name); }
    // The value of an option given once; null when it was not given.
    const std::string* Value(const std::string& name) const;
    // Every value of a repeatable option, in the order given.
    const std::vector<std::string>& Values(const std::string& name) const;
};

// Splits args[first...] by the options. False, with the problem, on an
// unknown option, a missing value, a value for a flag or an option given
// twice.
bool ParseCommandLine(const std::vector<std::string>& args, size_t first, const OptionSet& options,
                      CommandLine& out, CommandLineError& error);

// True when one of args[first...] is "--help" or "-h".
bool AsksForHelp(const std::vector<std::string>& args, size_t first);

// "<program> <version>" and a line break, for --version.
std::string VersionText(const std::string& program);
