#include "tools/zentilectl/ZentileCtl.h"

#include <cstdio>
#include <ostream>
#include <string_view>

#include "device/BoxTransaction.h"
#include "device/DeviceList.h"
#include "device/SettingsRecord.h"
#include "device/ResolutionLists.h"

namespace {
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

constexpr const char* kUsage =
    "usage: zentilectl <command> [options]\n"
    "\n"
    "commands:\n"
    "  list [--json]            find the boxes on COM1 to COM14 and list them\n"
    "  show --com N [--json]    read the settings of the box on COM N (1 to 255)\n"
    "\n"
    "COM port N is $ZENTILE_COM_DIR/COM<N> when ZENTILE_COM_DIR is set,\n"
    "otherwise /dev/ttyUSB<N-1>.\n";

constexpr const char* kDialoutHint =
    "hint: add yourself to the 'dialout' group (sudo usermod -aG dialout $USER), then log in again";

std::string Narrow(std::wstring_view text) {
    std::string s;
    s.reserve(text.size());
    for (wchar_t c : text) s.push_back(c < 0x80 ? char(c) : '?');
    return s;
}

std::string JsonString(std::string_view text) {
    std::string s = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            s += '\\';
            s += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            s += buf;
        } else {
            s += c;
        }
    }
    return s + "\"";
}

std::string Hex(const BoxPacket& p, const char* separator) {
    std::string s;
    char buf[4];
    for (size_t i = 0; i < p.bytes.size(); ++i) {
        if (i) s += separator;
        std::snprintf(buf, sizeof buf, "%02x", p[i]);
        s += buf;
    }
    return s;
}

std::string ComName(int com) { return "COM" + std::to_string(com); }

// One line that says what went wrong opening a port, and where.
void ReportOpenFailure(std::ostream& err, int com, const SerialOpenError& e) {
    err << "zentilectl: ";
    switch (e.kind) {
        case SerialOpenError::Missing: err << ComName(com) << " does not exist (" << e.path << ")"; break;
        case SerialOpenError::Busy: err << ComName(com) << " is in use by another program (" << e.path << ")"; break;
        case SerialOpenError::NotATty: err << ComName(com) << " is not a serial device (" << e.path << ")"; break;
        default:
            err << "cannot open " << ComName(com);
            if (!e.path.empty()) err << " (" << e.path << ")";
            err << ": " << e.reason;
            break;
    }
    err << "\n";
    if (e.kind == SerialOpenError::Permission) err << kDialoutHint << "\n";
}

void ReportAnswerFailure(std::ostream& err, int com, AnswerFailure why) {
    err << "zentilectl: ";
    switch (why) {
        case AnswerFailure::TimedOut: err << "no box answered on " << ComName(com) << " within 20 s"; break;
        case AnswerFailure::WriteFailed: err << "could not write to " << ComName(com); break;
        default: err << ComName(com) << " " << DescribeAnswerFailure(why); break;
    }
    err << "\n";
}

const char* ClockSyncName(uint32_t value) {
    switch (value) {
        case 0: return "DP1";
        case 1: return "DP2";
        case 2: return "OFF";
        default: return nullptr;
    }
}

struct Resolution {
    int index = 0;
    std::string text;  // empty when the index names no entry
};

Resolution ResolutionOf(const BoxPacket& record, size_t byte) {
    Resolution r;
    r.index = record[byte];
    if (const ResolutionLists::Entry* e = ResolutionLists::At(ResolutionLists::ListIndexFor(record), record[byte]))
        r.text = Narrow(e->text);
    return r;
}

int List(bool json, SerialPortProvider& ports, Clock& clock, std::ostream& out, std::ostream& err) {
    DeviceList list(&ports);
    BoxPacket answer;
    std::vector<PortProbe> probes;
    RunDiscovery(list, clock, answer, &probes);

    if (json) {
        out << "[";
        for (int i = 0; i < list.count; ++i) {
            const BoxEntry& e = list.entries[i];
            out << (i ? ", " : "") << "{\"slot\": " << i << ", \"com\": " << int(e.comNumber)
                << ", \"firmware\": " << int(e.firmwareVersion) << ", \"id\": " << int(e.boxId) << "}";
        }
        out << "]\n";
    } else if (list.count > 0) {
        out << "SLOT  COM  FIRMWARE  ID\n";
        for (int i = 0; i < list.count; ++i) {
            const BoxEntry& e = list.entries[i];
            char line[64];
            std::snprintf(line, sizeof line, "%-5d %-4d %-9d %d\n", i, e.comNumber, e.firmwareVersion, e.boxId);
            out << line;
        }
    }
    out.flush();

    bool permissionDenied = false;
    for (const PortProbe& p : probes) {
        if (p.outcome == PortProbe::OpenFailed && p.openError.kind == SerialOpenError::Permission)
            permissionDenied = true;
        if (p.outcome == PortProbe::OpenFailed && p.openError.kind != SerialOpenError::Permission) {
            err << "zentilectl: skipped " << ComName(p.com) << ": "
                << (p.openError.kind == SerialOpenError::Busy ? "in use by another program" : p.openError.reason)
                << "\n";
        }
        if (p.outcome == PortProbe::NoAnswer) {
            err << "zentilectl: " << ComName(p.com) << " opened but " << DescribeAnswerFailure(p.answer)
                << "; ports above it were not searched\n";
        }
    }
    if (permissionDenied) err << "zentilectl: some ports could not be opened: permission denied\n" << kDialoutHint << "\n";
    if (list.count == 0) {
        err << "zentilectl: no box found on COM1 to COM14\n";
        return kExitFailure;
    }
    return kExitOk;
}

int Show(int com, bool json, SerialPortProvider& ports, Clock& clock, std::ostream& out, std::ostream& err) {
    BoxLink link(&ports);
    if (!link.Open(com)) {
        ReportOpenFailure(err, com, link.LastOpenError());
        return kExitFailure;
    }
    BoxPacket r;
    AnswerFailure why = AnswerFailure::None;
    if (!QueryBox(&link, clock, r, &why)) {
        ReportAnswerFailure(err, com, why);
        return kExitFailure;
    }

    const std::string mode = Narrow(ResolutionLists::ModeName(Record::ModeIndex(r)));
    const char* sync = ClockSyncName(Record::ClockSync(r));
    const int frameRate = Record::FrameRateBit(r) ? 120 : 60;
    const Resolution dp1 = ResolutionOf(r, Record::kDp1Resolution);
    const Resolution dp2 = ResolutionOf(r, Record::kDp2Resolution);

    if (json) {
        auto resolution = [](const Resolution& res) {
            return "{\"index\": " + std::to_string(res.index) +
                   ", \"text\": " + (res.text.empty() ? std::string("null") : JsonString(res.text)) + "}";
        };
        out << "{\"com\": " << com << ", \"mode\": " << JsonString(mode)
            << ", \"clock_sync\": " << (sync ? JsonString(sync) : std::string("null"))
            << ", \"frame_rate\": " << frameRate << ", \"dp1\": " << resolution(dp1)
            << ", \"dp2\": " << resolution(dp2) << ", \"h_limit\": " << int(r[Record::kHLimit])
            << ", \"v_limit\": " << int(r[Record::kVLimit]) << ", \"h_bezel\": " << int(r[Record::kHBezel])
            << ", \"v_bezel\": " << int(r[Record::kVBezel]) << ", \"firmware\": " << int(r[Record::kFirmware])
            << ", \"id\": " << int(r[Record::kBoxId]) << ", \"raw\": " << JsonString(Hex(r, "")) << "}\n";
        return kExitOk;
    }
    auto resolution = [](const Resolution& res) {
        return std::to_string(res.index) + (res.text.empty() ? std::string(" (no entry)") : " (" + res.text + ")");
    };
    out << ComName(com) << ": box ID " << int(r[Record::kBoxId]) << ", firmware " << int(r[Record::kFirmware])
        << "\n"
        << "  Mode:        " << mode << "\n"
        << "  Clock sync:  " << (sync ? sync : ("unknown (" + std::to_string(Record::ClockSync(r)) + ")")) << "\n"
        << "  Frame rate:  " << frameRate << " Hz\n"
        << "  DP1:         " << resolution(dp1) << "\n"
        << "  DP2:         " << resolution(dp2) << "\n"
        << "  H limit:     " << int(r[Record::kHLimit]) << "\n"
        << "  V limit:     " << int(r[Record::kVLimit]) << "\n"
        << "  H bezel:     " << int(r[Record::kHBezel]) << "\n"
        << "  V bezel:     " << int(r[Record::kVBezel]) << "\n"
        << "  Raw:         " << Hex(r, " ") << "\n";
    return kExitOk;
}

int Usage(std::ostream& err, const std::string& problem) {
    err << "zentilectl: " << problem << "\n" << kUsage;
    return kExitUsage;
}

bool ParsePort(const std::string& text, int& com) {
    if (text.empty() || text.size() > 3) return false;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > 255) return false;
    com = value;
    return true;
}
}  // namespace

int RunZentileCtl(const std::vector<std::string>& args, SerialPortProvider& ports, Clock& clock, std::ostream& out,
                  std::ostream& err) {
    if (args.empty()) return Usage(err, "no command given");
    const std::string& command = args[0];
    if (command == "--help" || command == "-h" || command == "help") {
        out << kUsage;
        return kExitOk;
    }
    if (command != "list" && command != "show") return Usage(err, "unknown command '" + command + "'");

    bool json = false;
    int com = 0;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--json") {
            json = true;
        } else if (command == "show" && (a == "--com" || a.rfind("--com=", 0) == 0)) {
            std::string value;
            if (a == "--com") {
                if (i + 1 >= args.size()) return Usage(err, "--com needs a port number");
                value = args[++i];
            } else {
                value = a.substr(6);
            }
            if (!ParsePort(value, com)) return Usage(err, "--com needs a port number from 1 to 255, not '" + value + "'");
        } else {
            return Usage(err, "unexpected argument '" + a + "' for " + command);
        }
    }
    if (command == "list") return List(json, ports, clock, out, err);
    if (com == 0) return Usage(err, "show needs --com N");
    return Show(com, json, ports, clock, out, err);
}
