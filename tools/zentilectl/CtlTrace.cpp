/*
 * Removes the wire-trace option from the argument list in place, wherever it stands, in either its
 * two-argument form or its "=" form, so the command's own parser never sees it.
 */
#include "tools/zentilectl/CtlTrace.h"

bool TakeTraceOption(std::vector<std::string>& args, std::string& file, std::string& problem)
{
    static const std::string option = "--trace";
    bool seen = false;
    for (size_t i = 0; i < args.size();) {
        std::string value;
        size_t taken = 0;
        if (args[i] == option) {
            // An empty following argument counts as a missing file, just as "--trace=" with
            // nothing after the sign does.
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                problem = "--trace needs a FILE";
                return false;
            }
            value = args[i + 1];
            taken = 2;
        } else if (args[i].rfind(option + "=", 0) == 0) {
            value = args[i].substr(option.size() + 1);
            taken = 1;
            if (value.empty()) {
                problem = "--trace needs a FILE";
                return false;
            }
        } else {
            ++i;
            continue;
        }
        // A second --trace fails even when it names the same file.
        if (seen) {
            problem = "--trace given twice";
            return false;
        }
        seen = true;
        file = value;
        // i is not advanced after the erase, so the argument that moved into slot i is examined
        // next.
        args.erase(args.begin() + long(i), args.begin() + long(i + taken));
    }
    return true;
}
