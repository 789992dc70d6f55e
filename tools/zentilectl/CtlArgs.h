#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

// The options of one command: `--name value` or `--name=value` for options
// that take a value, `--name` for flags, anything else positional.
struct CtlArgs {
    std::map<std::string, std::string> values;
    std::set<std::string> flags;
    std::vector<std::string> positional;

    bool Has(const std::string& name) const { return values.count(name) || flags.count(name); }
    const std::string* Value(const std::string& name) const
    {
        const auto it = values.find(name);
        return it == values.end() ? nullptr : &it->second;
    }
};

// Splits args[first...] by the command's options. False, with the problem in
// error, on an unknown option, a missing value or an option given twice.
bool SplitArgs(const std::vector<std::string>& args, size_t first, const std::set<std::string>& valueOptions,
               const std::set<std::string>& flagOptions, CtlArgs& out, std::string& error);
