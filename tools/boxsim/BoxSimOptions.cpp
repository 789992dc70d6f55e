/*
 * Turns the boxsim command line into BoxSimOptions, with one BoxConfig per --box. Help and
 * --version are answered before anything else is parsed. The remaining options go through
 * ParseCommandLine, and each --box spec through ParseBoxSpec, which splits it into key=value items
 * and checks each against its range. Every number goes through ParseNumber, which takes decimal or
 * 0x hex within given bounds. Failures return nullopt with a one-line message in error. The
 * --stall value is copied into every box once all boxes are parsed, and COM ports must be unique.
 * BoxSimUsage holds the help text that states these keys, ranges and defaults.
 */
#include "tools/boxsim/BoxSimOptions.h"

#include <cerrno>
#include <cstdlib>
#include <set>

#include "device/SettingsRecord.h"
#include "tools/cmdline/CommandLine.h"

// Returns false, leaving out untouched, on empty text, a sign, trailing characters, overflow or a
// value outside lo..hi. For example, "0x1F" gives 31, while "1e" and "-3" fail.
bool ParseNumber(const std::string& text, long lo, long hi, long& out)
{
    if (text.empty())
        return false;
    int base = 10;
    std::string digits = text;
    // The prefix counts only when more digits follow, so "0x" alone is parsed as decimal and fails
    // at the x.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        digits = text.substr(2);
    }
    // strtol would accept a sign, so it is refused here, and that also rejects "0x-5".
    if (digits.empty() || digits[0] == '-' || digits[0] == '+')
        return false;
    errno = 0;
    char* end = nullptr;
    long value = std::strtol(digits.c_str(), &end, base);
    if (errno != 0 || *end != '\0' || value < lo || value > hi)
        return false;
    out = value;
    return true;
}

namespace {
// Returns -1 for any character that is not a hex digit in either case.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool ParseRecord(const std::string& text, BoxPacket& out)
{
    // Exactly 32 digits, two per byte, with no separators. A bad digit returns false and may leave
    // out partly overwritten.
    if (text.size() != 2 * BoxProtocol::kPacketSize)
        return false;
    for (size_t i = 0; i < BoxProtocol::kPacketSize; ++i) {
        int hi = HexDigit(text[2 * i]), lo = HexDigit(text[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        // For example, the pair "AA" gives 10 * 16 + 10 = 170.
        out[i] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return true;
}

std::string FaultList()
{
    // Builds "none, noanswer, wrongecho, noend, resync, split" for the error on an unknown fault
    // name.
    std::string list;
    for (BoxFault f : {BoxFault::None, BoxFault::NoAnswer, BoxFault::WrongEcho, BoxFault::NoEnd,
                       BoxFault::Resync, BoxFault::Split}) {
        if (!list.empty())
            list += ", ";
        list += FaultName(f);
    }
    return list;
}
}  // namespace

std::optional<BoxConfig> ParseBoxSpec(const std::string& spec, int slot, std::string& error)
{
    BoxConfig box;
    // The default ID is the box's position from 1, so the third --box (slot 2) gets ID 3 unless
    // id= is given.
    box.id = static_cast<uint8_t>(slot + 1);
    bool haveCom = false;
    std::set<std::string> seen;
    size_t start = 0;
    // start goes past the end after the last item, which ends the loop. For "com=3" there is no
    // comma, the whole text is the item, and start becomes 6.
    while (start <= spec.size()) {
        size_t comma = spec.find(',', start);
        std::string item = spec.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        start = comma == std::string::npos ? spec.size() + 1 : comma + 1;
        // Empty items are skipped, so "com=3,,fw=2," is accepted.
        if (item.empty())
            continue;
        size_t eq = item.find('=');
        if (eq == std::string::npos) {
            error = "box option '" + item + "' is not key=value";
            return std::nullopt;
        }
        std::string key = item.substr(0, eq), value = item.substr(eq + 1);
        // A repeated key is refused even when it has the same value both times.
        if (!seen.insert(key).second) {
            error = "box key '" + key + "' given twice";
            return std::nullopt;
        }
        long n = 0;
        // Records the failure and returns nullopt, which converts to the caller's empty
        // optional<BoxConfig>.
        auto bad = [&](const std::string& what) {
            error = "box key " + key + "=" + value + ": " + what;
            return std::nullopt;
        };
        if (key == "com") {
            if (!ParseNumber(value, 1, kMaxComPort, n))
                return bad("expected a COM port number 1..14");
            box.com = static_cast<int>(n);
            haveCom = true;
        } else if (key == "fw") {
            if (!ParseNumber(value, 0, 255, n))
                return bad("expected a byte 0..255");
            box.firmware = static_cast<uint8_t>(n);
        } else if (key == "id") {
            if (!ParseNumber(value, 0, 255, n))
                return bad("expected a byte 0..255");
            box.id = static_cast<uint8_t>(n);
        } else if (key == "record") {
            if (!ParseRecord(value, box.record))
                return bad("expected 32 hex digits");
        } else if (key == "fault") {
            auto fault = FaultFromName(value);
            if (!fault)
                return bad("expected one of " + FaultList());
            box.fault = *fault;
        } else if (key == "faultcount") {
            // "all" maps to -1, which BoxModel never counts down, so every answer is spoiled.
            if (value == "all") {
                box.faultCount = -1;
            } else {
                if (!ParseNumber(value, 0, 1000000000, n))
                    return bad("expected a count or 'all'");
                box.faultCount = static_cast<int>(n);
            }
        } else if (key == "faultevery") {
            if (!ParseNumber(value, 1, 1000000000, n))
                return bad("expected a count 1 or more");
            box.faultEvery = static_cast<int>(n);
        } else if (key == "delay") {
            if (!ParseNumber(value, 0, 600000, n))
                return bad("expected milliseconds 0..600000");
            box.delayMs = static_cast<int>(n);
        } else if (key == "gap") {
            if (!ParseNumber(value, 0, 60000, n))
                return bad("expected milliseconds 0..60000");
            box.splitGapMs = static_cast<int>(n);
        } else {
            error = "unknown box key '" + key +
                    "' (known: com, fw, id, record, fault, faultcount, faultevery, delay, gap)";
            return std::nullopt;
        }
    }
    // com is checked after the loop, so it may appear anywhere in the spec.
    if (!haveCom) {
        error = "box '" + spec + "' has no com=N";
        return std::nullopt;
    }
    return box;
}

std::optional<BoxSimOptions> ParseBoxSimOptions(const std::vector<std::string>& args, std::string& error)
{
    BoxSimOptions options;
    // Help is looked for before any other parsing, so it wins even beside otherwise invalid
    // arguments.
    if (AsksForHelp(args, 0)) {
        options.help = true;
        return options;
    }
    // --version is honoured only as the first argument and only alone.
    if (!args.empty() && args[0] == "--version") {
        if (args.size() > 1) {
            error = "--version takes no arguments";
            return std::nullopt;
        }
        options.version = true;
        return options;
    }
    CommandLine line;
    CommandLineError problem;
    // The three groups are the options that take one value, the repeatable --box and the plain
    // flags, matching the Value, Values and Has calls below.
    if (!ParseCommandLine(args, 0, {{"--dir", "--stall", "--control"}, {"--box"}, {"--json", "--quiet"}},
                          line, problem)) {
        // Anything the simulator does not know is an argument it does not take.
        error = problem.kind == CommandLineError::UnknownOption ? "unknown argument '" + problem.option + "'"
                                                                : problem.Text();
        return std::nullopt;
    }
    // The simulator takes no positional arguments at all.
    if (!line.positional.empty()) {
        error = "unknown argument '" + line.positional.front() + "'";
        return std::nullopt;
    }
    options.json = line.Has("--json");
    options.quiet = line.Has("--quiet");
    // stall is read before the boxes because each box copies options.stallMs when it is added
    // below.
    if (const std::string* stall = line.Value("--stall")) {
        long n = 0;
        if (!ParseNumber(*stall, 1, 60000, n)) {
            error = "--stall expects milliseconds 1..60000";
            return std::nullopt;
        }
        options.stallMs = static_cast<int>(n);
    }
    const std::string* dir = line.Value("--dir");
    if (!dir) {
        error = "--dir DIR is required";
        return std::nullopt;
    }
    // An empty value, as in "--dir=", is refused separately from a missing --dir.
    if (dir->empty()) {
        error = "--dir needs a folder";
        return std::nullopt;
    }
    options.dir = *dir;
    if (const std::string* control = line.Value("--control")) {
        if (control->empty()) {
            error = "--control needs a path";
            return std::nullopt;
        }
        options.control = *control;
    }
    const std::vector<std::string>& specs = line.Values("--box");
    if (specs.empty()) {
        error = "at least one --box is required";
        return std::nullopt;
    }
    std::set<int> ports;
    // The slot index becomes each box's default ID, so the order of the --box options matters.
    for (size_t slot = 0; slot < specs.size(); ++slot) {
        auto box = ParseBoxSpec(specs[slot], static_cast<int>(slot), error);
        if (!box)
            return std::nullopt;
        // Two boxes cannot share a COM port, because each port is a single link in DIR.
        if (!ports.insert(box->com).second) {
            error = "COM" + std::to_string(box->com) + " is given to more than one box";
            return std::nullopt;
        }
        // The stall time is the same for all boxes. A --box spec cannot set it.
        box->stallMs = options.stallMs;
        options.boxes.push_back(*box);
    }
    return options;
}

std::string BoxSimUsage()
{
    // The defaults stated here (fw 30, gap 2, stall 50, faultcount all, faultevery 1) and the list
    // of box keys repeat BoxConfig and ParseBoxSpec. A change to either needs this text changed
    // too.
    return "usage: zentile-boxsim --dir DIR --box SPEC [--box SPEC ...] [--json] [--quiet] [--stall MS]\n"
           "                      [--control FIFO]\n"
           "       zentile-boxsim --help | --version\n"
           "\n"
           "Simulates Zentile controller boxes, each on its own pseudo-terminal, linked\n"
           "as DIR/COM<n> (point ZENTILE_COM_DIR at DIR). Prints a line starting with\n"
           "\"ready\" once every link exists; SIGINT, SIGTERM or SIGHUP removes the links.\n"
           "\n"
           "Options:\n"
           "  --dir DIR     folder for the COM<n> links (created when missing)\n"
           "  --box SPEC    one box; SPEC is a comma list of key=value:\n"
           "                  com=N         COM port number 1..14 (required, unique)\n"
           "                  fw=N          firmware version byte (default 30)\n"
           "                  id=N          box ID byte (default: position of this --box, from 1)\n"
           "                  record=HEX    initial 16-byte settings record, 32 hex digits; bytes\n"
           "                                0, 2, 3 and 15 are replaced in answers (default:\n"
           "                                Stretch 1 x 2, clock sync DP1, 60 Hz, resolution\n"
           "                                stops 0, H limit 50, V limit 15, bezels 0)\n"
           "                  fault=NAME    none, noanswer, wrongecho, noend, resync, split\n"
           "                  faultcount=N  spoil only the first N answers (default: all)\n"
           "                  faultevery=N  spoil every Nth answer only, N, 2N, ... (default 1)\n"
           "                  delay=MS      wait before each answer (default 0)\n"
           "                  gap=MS        gap between the two writes of a split answer (default 2)\n"
           "  --json        log one JSON object per line instead of readable text\n"
           "  --quiet       log nothing but the ready line\n"
           "  --stall MS    drop a partial request idle longer than MS (default 50)\n"
           "  --control FIFO  make a named pipe at FIFO and take lines from it while running:\n"
           "                \"pull N\" unplugs the box on COM N (its link goes, a client's open\n"
           "                port hangs up), \"plug N\" plugs it in again with the settings it had\n"
           "  --help        print this help\n"
           "  --version     print the program's name and version\n"
           "\n"
           "Numbers may be decimal or 0x-prefixed hex. A hardware or software reset\n"
           "restores the box's initial record; the box keeps its current ID. Apply-end\n"
           "stores the bezel bytes it carries.\n"
           "Exit status: 0 after SIGINT/SIGTERM/SIGHUP, --help or --version, 1 on a runtime\n"
           "failure, 2 on a wrong command line.\n";
}
