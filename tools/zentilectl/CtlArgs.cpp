/*
 * Splits one command's arguments into options that hold a single value, flags and positional
 * words, and reports the first problem as a finished message in error. Any option given a second
 * time is refused.
 */
#include "tools/zentilectl/CtlArgs.h"

bool SplitArgs(const std::vector<std::string>& args, size_t first, const std::set<std::string>& valueOptions,
               const std::set<std::string>& flagOptions, CtlArgs& out, std::string& error)
{
    out = CtlArgs();
    for (size_t i = first; i < args.size(); ++i) {
        const std::string& a = args[i];
        // "--" alone, "-x" and anything without a leading "--" are positional.
        if (a.size() < 3 || a[0] != '-' || a[1] != '-') {
            out.positional.push_back(a);
            continue;
        }
        // The name stops at the first '=', so "--output=a=b" gives the value "a=b".
        const size_t eq = a.find('=');
        const std::string name = a.substr(0, eq);
        if (valueOptions.count(name)) {
            std::string value;
            if (eq != std::string::npos) {
                value = a.substr(eq + 1);
            } else if (i + 1 < args.size()) {
                value = args[++i];
            } else {
                error = name + " needs a value";
                return false;
            }
            // Checked after the value is taken, so a repeat with no value left reports "needs a
            // value" instead.
            if (out.Has(name)) {
                error = name + " is given twice";
                return false;
            }
            out.values[name] = value;
        } else if (flagOptions.count(name) && eq == std::string::npos) {
            if (out.Has(name)) {
                error = name + " is given twice";
                return false;
            }
            out.flags.insert(name);
        } else if (flagOptions.count(name)) {
            error = name + " takes no value";
            return false;
        } else {
            error = "unknown option '" + name + "'";
            return false;
        }
    }
    return true;
}
