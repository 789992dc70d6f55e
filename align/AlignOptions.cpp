/*
 * Turns the program's argument list into AlignOptions: a generic command-line parser splits
 * options from positional arguments, then each value is checked in turn and the first problem
 * stops parsing with one line in error. Lengths in millimetres accept only decimal digits with at
 * most one dot, and the gap and panel width are accepted only together.
 */
#include "align/AlignOptions.h"

#include <cmath>
#include <cstdlib>

#include "device/BoxTarget.h"
#include "device/WholeNumber.h"
#include "tools/cmdline/CommandLine.h"

namespace {

// A length in millimetres: a positive decimal number such as 12 or 4.5.
bool ParseMillimetres(const std::string& text, double& value)
{
    // Signs, exponents and spaces are rejected below, so strtod only sees forms such as "12",
    // "4.5", "4." or ".5", at most twelve characters long.
    if (text.empty() || text.size() > 12)
        return false;
    int dots = 0;
    for (char c : text) {
        if (c == '.')
            ++dots;
        else if (c < '0' || c > '9')
            return false;
    }
    // "4." reads as 4 and ".5" as 0.5, but a lone dot has no digits for strtod to read.
    if (dots > 1 || text == ".")
        return false;
    const double v = std::strtod(text.c_str(), nullptr);
    // This test also rejects NaN; zero passes here, and the caller decides whether zero is
    // allowed.
    if (!(v >= 0) || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

}  // namespace

const char* AlignUsage()
{
    return "usage: zentile-align [--com N] [--monitor INDEX] [--gap-mm G --panel-width-mm W]\n"
           "       zentile-align --list-monitors\n"
           "  --com N              align the box on COM port N (default: the one box found)\n"
           "  --monitor INDEX      cover this monitor (default: the one the size of the box's picture)\n"
           "  --list-monitors      print the monitors with their index and size\n"
           "  --gap-mm G           start from the H bezel that hides G mm between two panels ...\n"
           "  --panel-width-mm W   ... whose visible picture is W mm wide\n"
           "keys: Right/Left H bezel +1/-1 (Shift: 10), Up/Down V bezel, PgUp/PgDn H limit,\n"
           "      Home/End V limit, Enter keeps the values, Esc puts the box back as it was\n";
}

bool ParseAlignOptions(const std::vector<std::string>& args, AlignOptions& o, std::string& error)
{
    // Options in the first list are read with Value and those in the third with Has.
    const OptionSet options{{"--com", "--monitor", "--gap-mm", "--panel-width-mm"},
                            {},
                            {"--help", "--version", "--list-monitors"}};
    CommandLine a;
    CommandLineError problem;
    if (!ParseCommandLine(args, 0, options, a, problem)) {
        // An unknown option gets its own wording; every other parser error uses the parser's text.
        error = problem.kind == CommandLineError::UnknownOption ? "unknown argument '" + problem.option + "'"
                                                                : problem.Text();
        return false;
    }
    for (const std::string& p : a.positional) {
        // "-h" is not in the option set, so it arrives as a positional argument and is taken as
        // --help; any other positional argument is an error.
        if (p != "-h") {
            error = "unknown argument '" + p + "'";
            return false;
        }
        o.help = true;
    }
    o.help = o.help || a.Has("--help");
    o.version = a.Has("--version");
    o.listMonitors = a.Has("--list-monitors");
    if (const std::string* v = a.Value("--com")) {
        int com = 0;
        if (!ParseComNumber(*v, com)) {
            error = "--com: '" + *v + "' is not a port number from 1 to 255";
            return false;
        }
        o.com = com;
    }
    if (const std::string* v = a.Value("--monitor")) {
        // Indexes 0 to 99 are accepted; a text that does not parse leaves monitor empty, which is
        // the error case.
        o.monitor = ParseWholeNumber(*v, 0, 99);
        if (!o.monitor) {
            error = "--monitor: '" + *v + "' is not a monitor index (0 and up, see --list-monitors)";
            return false;
        }
    }
    for (const char* name : {"--gap-mm", "--panel-width-mm"}) {
        const std::string* v = a.Value(name);
        if (!v)
            continue;
        // Compares the text, not the two pointers.
        const bool gap = name == std::string("--gap-mm");
        double mm = 0;
        // A gap of 0 mm is accepted, but a panel width must be above 0: "--panel-width-mm 0" fails
        // with "is not a length in mm above 0".
        if (!ParseMillimetres(*v, mm) || (!gap && mm <= 0)) {
            error = std::string(name) + ": '" + *v + "' is not a length in mm" + (gap ? "" : " above 0");
            return false;
        }
        (gap ? o.gapMm : o.panelWidthMm) = mm;
    }
    // The gap is only usable against a panel width, so each of the pair requires the other.
    if (o.gapMm && !o.panelWidthMm) {
        error = "--gap-mm needs --panel-width-mm (the visible width of one panel in mm)";
        return false;
    }
    if (o.panelWidthMm && !o.gapMm) {
        error = "--panel-width-mm needs --gap-mm (the gap between two panels' pictures in mm)";
        return false;
    }
    return true;
}
