/*
 * Splits an argument list by a declared OptionSet into options with values, flags and positional
 * words, stopping at the first problem. ParseCommandLine fills a fresh CommandLine and, on
 * failure, a CommandLineError whose Text turns the kind and option into a message. Value and
 * Values read the parsed options back afterwards. AsksForHelp scans the arguments on its own,
 * without any OptionSet, and VersionText builds the --version line from the version constant.
 */
#include "tools/cmdline/CommandLine.h"

#include "ZentileVersion.h"

std::string CommandLineError::Text() const
{
    switch (kind) {
        case UnknownOption:
            return "unknown option '" + option + "'";
        case NeedsValue:
            return option + " needs a value";
        case TakesNoValue:
            return option + " takes no value";
        case GivenTwice:
            return option + " is given twice";
        case None:
            break;
    }
    // Kind None, meaning no error, gives an empty text.
    return {};
}

const std::string* CommandLine::Value(const std::string& name) const
{
    const auto it = values.find(name);
    // For a repeatable option this is the first value given.
    return it == values.end() || it->second.empty() ? nullptr : &it->second.front();
}

const std::vector<std::string>& CommandLine::Values(const std::string& name) const
{
    // A function-local static, so the reference returned for an option never given stays valid
    // after the call.
    static const std::vector<std::string> none;
    const auto it = values.find(name);
    return it == values.end() ? none : it->second;
}

bool ParseCommandLine(const std::vector<std::string>& args, size_t first, const OptionSet& options,
                      CommandLine& out, CommandLineError& error)
{
    // Reset first, so nothing from an earlier parse survives; error is written only on failure.
    out = CommandLine();
    auto fail = [&](CommandLineError::Kind kind, const std::string& option) {
        error.kind = kind;
        error.option = option;
        return false;
    };
    for (size_t i = first; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Fewer than three characters or no leading "--" makes a word positional, so "--" alone
        // and "-h" both land here.
        if (a.size() < 3 || a[0] != '-' || a[1] != '-') {
            out.positional.push_back(a);
            continue;
        }
        // The name ends at the first '=', so "--x=a=b" gives the value "a=b".
        const size_t eq = a.find('=');
        const std::string name = a.substr(0, eq);
        const bool repeatable = options.repeatable.count(name) > 0;
        if (repeatable || options.values.count(name)) {
            std::string value;
            // Without '=', the next argument is taken as the value whatever it looks like: "--com
            // --json" gives --com the value "--json".
            if (eq != std::string::npos)
                value = a.substr(eq + 1);
            else if (i + 1 < args.size())
                value = args[++i];
            else
                return fail(CommandLineError::NeedsValue, name);
            // The value is taken before the repeat check, so "--com 3 --com" at the end fails with
            // NeedsValue, not GivenTwice.
            if (!repeatable && out.Has(name))
                return fail(CommandLineError::GivenTwice, name);
            out.values[name].push_back(value);
        } else if (options.flags.count(name)) {
            if (eq != std::string::npos)
                return fail(CommandLineError::TakesNoValue, name);
            if (out.Has(name))
                return fail(CommandLineError::GivenTwice, name);
            out.flags.insert(name);
        } else {
            return fail(CommandLineError::UnknownOption, name);
        }
    }
    return true;
}

bool AsksForHelp(const std::vector<std::string>& args, size_t first)
{
    for (size_t i = first; i < args.size(); ++i)
        if (args[i] == "--help" || args[i] == "-h")
            return true;
    return false;
}

std::string VersionText(const std::string& program)
{
    return program + " " + kZentileVersion + "\n";
}
