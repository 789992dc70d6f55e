#include "align/AlignOptions.h"

#include <cmath>
#include <cstdlib>

namespace {

bool ParseWhole(const std::string& text, int low, int high, int& value)
{
    if (text.empty() || text.size() > 6)
        return false;
    int v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    if (v < low || v > high)
        return false;
    value = v;
    return true;
}

// A length in millimetres: a positive decimal number such as 12 or 4.5.
bool ParseMillimetres(const std::string& text, double& value)
{
    if (text.empty() || text.size() > 12)
        return false;
    int dots = 0;
    for (char c : text) {
        if (c == '.')
            ++dots;
        else if (c < '0' || c > '9')
            return false;
    }
    if (dots > 1 || text == ".")
        return false;
    const double v = std::strtod(text.c_str(), nullptr);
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
    bool seenCom = false, seenMonitor = false, seenGap = false, seenWidth = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](bool& seen, std::string& out) {
            if (seen) {
                error = a + " is given twice";
                return false;
            }
            seen = true;
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--list-monitors") {
            o.listMonitors = true;
        } else if (a == "--com") {
            int com = 0;
            if (!value(seenCom, v))
                return false;
            if (!ParseWhole(v, 1, 255, com)) {
                error = "--com: '" + v + "' is not a port number from 1 to 255";
                return false;
            }
            o.com = com;
        } else if (a == "--monitor") {
            int index = 0;
            if (!value(seenMonitor, v))
                return false;
            if (!ParseWhole(v, 0, 99, index)) {
                error = "--monitor: '" + v + "' is not a monitor index (0 and up, see --list-monitors)";
                return false;
            }
            o.monitor = index;
        } else if (a == "--gap-mm" || a == "--panel-width-mm") {
            const bool gap = a == "--gap-mm";
            double mm = 0;
            if (!value(gap ? seenGap : seenWidth, v))
                return false;
            if (!ParseMillimetres(v, mm) || (!gap && mm <= 0)) {
                error = a + ": '" + v + "' is not a length in mm" + (gap ? "" : " above 0");
                return false;
            }
            (gap ? o.gapMm : o.panelWidthMm) = mm;
        } else {
            error = "unknown argument '" + a + "'";
            return false;
        }
    }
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
