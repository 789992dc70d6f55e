/*
 * Builds a DaemonConfig from an optional JSON configuration file and the command line, with each
 * option overriding the file's setting of the same key. Every text setting from either source goes
 * through TakeSetting, which checks it and writes it into the config; presets at first record only
 * a file per port. Once all sources are in, the password file is read, the combinations are
 * checked, and each preset file is read and checked, with its text kept for the daemon. Any
 * failure stops the load with one error that names where the value came from.
 */
#include "service/DaemonConfig.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "device/PresetJson.h"
#include "tools/cmdline/CommandLine.h"

namespace {

using Json = nlohmann::ordered_json;

// The upper bound for poll and rescan: one day in seconds.
constexpr double kMaxSeconds = 86400;

bool ReadFile(const std::string& path, std::string& text)
{
    // Binary mode keeps the bytes as they are, and the whole file is read in one go.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::stringstream s;
    s << in.rdbuf();
    text = s.str();
    // A stream that went bad while reading counts as unreadable.
    return !in.bad();
}

// "COM3" -> 3, for the ports the daemon looks at.
bool ParseComName(const std::string& name, int& com)
{
    // COM followed by one or two digits, with no leading zero, from 1 to 14: COM3 and COM14 pass,
    // while COM03, COM0 and COM15 do not.
    if (name.size() < 4 || name.size() > 5 || name.compare(0, 3, "COM") != 0)
        return false;
    int value = 0;
    for (size_t i = 3; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9')
            return false;
        value = value * 10 + (name[i] - '0');
    }
    if (value < 1 || value > 14 || name[3] == '0')
        return false;
    com = value;
    return true;
}

bool ParseSeconds(const std::string& text, double& seconds)
{
    // Works like identify's seconds, but empty text is refused and the bound is kMaxSeconds; signs
    // and exponents fail the character check, and seconds is written only on success.
    if (text.empty() || text.size() > 16 || text.find_first_not_of("0123456789.") != std::string::npos)
        return false;
    try {
        size_t used = 0;
        const double value = std::stod(text, &used);
        if (used != text.size() || !std::isfinite(value) || value < 0.1 || value > kMaxSeconds)
            return false;
        seconds = value;
        return true;
    } catch (...) {
        return false;
    }
}

// A topic prefix or node name: not empty, no wildcard, no empty level.
bool ValidTopicPart(const std::string& text, bool levels)
{
    // With no slash at either end and no double slash, no level is empty; + and # are MQTT
    // wildcards, and control characters are refused. With levels false only one level is allowed,
    // so site/a is a valid prefix but not a valid node.
    if (text.empty() || text.size() > 200 || text.front() == '/' || text.back() == '/')
        return false;
    if (text.find_first_of("+#") != std::string::npos || text.find("//") != std::string::npos)
        return false;
    if (!levels && text.find('/') != std::string::npos)
        return false;
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f)
            return false;
    return true;
}

// One setting by its key, from the file or the command line; where says which
// ("--poll" or "zentiled.conf: poll").
bool TakeSetting(DaemonConfig& c, const std::string& key, const std::string& value, const std::string& where,
                 std::string& error)
{
    // Every error names the source and repeats the value as given.
    auto bad = [&](const std::string& what) {
        error = where + ": '" + value + "' is not " + what;
        return false;
    };
    if (key == "broker") {
        BrokerAddress address;
        std::string why;
        // On a bad URL, ParseBrokerUrl's own reason is used.
        if (!ParseBrokerUrl(value, address, why)) {
            error = where + ": " + why;
            return false;
        }
        // The text is kept for messages, and the parsed address for connecting.
        c.broker = value;
        c.address = address;
    } else if (key == "username") {
        // The user name, password file and CA file are taken as given; LoadDaemonConfig reads the
        // password file and checks that the CA file fits the broker.
        c.username = value;
    } else if (key == "password_file") {
        c.passwordFile = value;
    } else if (key == "ca_file") {
        c.caFile = value;
    } else if (key == "node") {
        if (!ValidTopicPart(value, false))
            return bad("a node name (one topic level, no + or #)");
        c.node = value;
    } else if (key == "topic_prefix" || key == "discovery_prefix") {
        if (!ValidTopicPart(value, true))
            return bad("a topic prefix (no + or #, no empty level)");
        (key == "topic_prefix" ? c.topicPrefix : c.discoveryPrefix) = value;
    } else if (key == "poll" || key == "rescan") {
        // The seconds go straight into pollSeconds or rescanSeconds and stay unchanged on failure.
        if (!ParseSeconds(value, key == "poll" ? c.pollSeconds : c.rescanSeconds))
            return bad("a number of seconds from 0.1 to 86400");
    } else if (key == "trace") {
        c.trace = value;
    } else {
        error = where + ": unknown key";
        return false;
    }
    return true;
}

bool TakePreset(DaemonConfig& c, const std::string& com, const std::string& file, const std::string& where,
                std::string& error)
{
    int n = 0;
    // A later preset for the same port replaces the earlier file, so a --preset, read after the
    // file, wins for its port.
    if (!ParseComName(com, n)) {
        error = where + ": '" + com + "' is not a port from COM1 to COM14";
        return false;
    }
    if (file.empty()) {
        error = where + ": " + com + " names no preset file";
        return false;
    }
    c.presetFiles[n] = file;
    return true;
}

bool ReadConfigFile(const std::string& path, DaemonConfig& c, std::string& error)
{
    std::string text;
    if (!ReadFile(path, text)) {
        error = path + ": cannot be read";
        return false;
    }
    Json doc;
    try {
        // Comments are allowed in the file. nlohmann's message starts with a bracketed exception
        // id, and only the text after "] " is kept.
        doc = Json::parse(text, nullptr, true, /*ignore_comments=*/true);
    } catch (const Json::exception& e) {
        const std::string what = e.what();
        const size_t end = what.find("] ");
        error = path + ": not valid JSON: " + (end == std::string::npos ? what : what.substr(end + 2));
        return false;
    }
    if (!doc.is_object()) {
        error = path + ": the configuration is a JSON object";
        return false;
    }
    // Members are taken in file order, and the first bad one stops the read.
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
        const std::string where = path + ": " + key;
        if (key == "discovery") {
            if (!v.is_boolean()) {
                error = where + ": true or false";
                return false;
            }
            c.discovery = v.get<bool>();
        } else if (key == "presets") {
            if (!v.is_object()) {
                error = where + ": an object of ports and preset files ({\"COM3\": \"/path\"})";
                return false;
            }
            for (auto p = v.begin(); p != v.end(); ++p) {
                if (!p.value().is_string()) {
                    error = where + ": " + p.key() + ": a preset file name";
                    return false;
                }
                if (!TakePreset(c, p.key(), p.value().get<std::string>(), where, error))
                    return false;
            }
        } else if (key == "poll" || key == "rescan") {
            // poll and rescan may be numbers or strings; a number is turned into text with dump,
            // so 30 goes through the same check as "30".
            if (!v.is_number() && !v.is_string()) {
                error = where + ": a number of seconds";
                return false;
            }
            if (!TakeSetting(c, key, v.is_string() ? v.get<std::string>() : v.dump(), where, error))
                return false;
        } else if (!v.is_string()) {
            // A known text key with another type is told it needs a string; any other key is
            // reported as unknown.
            static const std::set<std::string> texts = {"broker",           "username", "password_file",
                                                        "ca_file",          "node",     "topic_prefix",
                                                        "discovery_prefix", "trace"};
            error = where + (texts.count(key) ? ": a string" : ": unknown key");
            return false;
        } else if (!TakeSetting(c, key, v.get<std::string>(), where, error)) {
            return false;
        }
    }
    return true;
}

bool ReadPassword(DaemonConfig& c, std::string& error)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    // It must be a regular file with no read permission for others, checked before it is opened.
    const fs::file_status status = fs::status(c.passwordFile, ec);
    if (ec || !fs::is_regular_file(status)) {
        error = c.passwordFile + ": cannot be read";
        return false;
    }
    if ((status.permissions() & fs::perms::others_read) != fs::perms::none) {
        error = c.passwordFile +
                ": other users can read this password file; make it readable to its owner "
                "(and group) only, e.g. chmod 640";
        return false;
    }
    std::string text;
    if (!ReadFile(c.passwordFile, text)) {
        error = c.passwordFile + ": cannot be read";
        return false;
    }
    // Only the first line is the password, without its CR or LF. With no line break the whole file
    // is used, and an empty file gives an empty password.
    const size_t end = text.find_first_of("\r\n");
    c.password = text.substr(0, end);
    return true;
}

}  // namespace

bool ParseBrokerUrl(const std::string& url, BrokerAddress& address, std::string& error)
{
    BrokerAddress a;
    std::string rest;
    // The scheme decides TLS; mqtts defaults to port 8883, and mqtt keeps BrokerAddress's own
    // default port.
    if (url.rfind("mqtt://", 0) == 0) {
        rest = url.substr(7);
    } else if (url.rfind("mqtts://", 0) == 0) {
        rest = url.substr(8);
        a.tls = true;
        a.port = 8883;
    } else {
        error = "'" + url + "' is not mqtt://host:port or mqtts://host:port";
        return false;
    }
    // Not repeated in the error: what stands before the @ may be a password.
    if (rest.find('@') != std::string::npos) {
        error = "a login goes in --username and --password-file, not in the broker's URL";
        return false;
    }
    if (!rest.empty() && rest.back() == '/')
        rest.pop_back();
    const size_t colon = rest.rfind(':');
    std::string host = colon == std::string::npos ? rest : rest.substr(0, colon);
    if (colon != std::string::npos) {
        const std::string port = rest.substr(colon + 1);
        int value = 0;
        // At most five digits reach stoi, so it cannot overflow; 0 and 65536 fail the range check.
        if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos ||
            (value = std::stoi(port)) < 1 || value > 65535) {
            error = "'" + url + "': the port is not a number from 1 to 65535";
            return false;
        }
        a.port = value;
    }
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    // A path, query, fragment, login or space left in the host is refused.
    if (host.empty() || host.find_first_of("/@?# ") != std::string::npos) {
        error = "'" + url + "' names no host";
        return false;
    }
    a.host = host;
    // address is written only once the whole URL has passed.
    address = a;
    return true;
}

std::string DaemonUsage()
{
    return "usage: zentiled [options]\n"
           "Puts the boxes on COM1 to COM14 on an MQTT broker: their settings and status as retained\n"
           "topics, commands on topics, Home Assistant discovery. Stays in the foreground.\n"
           "\n"
           "  --config FILE            configuration file (default /etc/zentile/zentiled.conf)\n"
           "  --broker URL             mqtt://host:port or mqtts://host:port (default "
           "mqtt://localhost:1883)\n"
           "  --username NAME          user name for the broker\n"
           "  --password-file FILE     the broker's password, on the first line of FILE (not readable by\n"
           "                           other users)\n"
           "  --ca-file FILE           CA certificates for mqtts://\n"
           "  --node NAME              this PC's name in the topics (default: the host name)\n"
           "  --topic-prefix P         first topic level (default zentile)\n"
           "  --discovery-prefix P     Home Assistant's discovery prefix (default homeassistant)\n"
           "  --no-discovery           publish no Home Assistant discovery\n"
           "  --poll S                 query every box every S seconds (default 60)\n"
           "  --rescan S               look for boxes on the other ports every S seconds (default 30)\n"
           "  --preset COM<n>=FILE     publish the drift of the box on COM n from this preset (repeatable)\n"
           "  --trace FILE             append every packet and port event to FILE (or ZENTILE_TRACE=FILE)\n"
           "  --help, --version\n"
           "\n"
           "Exit status: 0 stopped by SIGTERM or SIGINT, 1 a fault it cannot run past, 2 wrong usage or\n"
           "a configuration it cannot take. See zentiled(1).\n";
}

bool LoadDaemonConfig(const std::vector<std::string>& args, DaemonConfig& c, DaemonStart& start,
                      std::string& error)
{
    start = DaemonStart::Run;
    // Help is looked for before any parsing, so it works even next to options that would fail.
    if (AsksForHelp(args, 0)) {
        start = DaemonStart::Help;
        return true;
    }
    // The groups are options that take a value, the repeatable --preset, and the two flags.
    const OptionSet options{{"--config", "--broker", "--username", "--password-file", "--ca-file", "--node",
                             "--topic-prefix", "--discovery-prefix", "--poll", "--rescan", "--trace"},
                            {"--preset"},
                            {"--no-discovery", "--version"}};
    CommandLine a;
    CommandLineError problem;
    if (!ParseCommandLine(args, 0, options, a, problem)) {
        error = problem.Text();
        return false;
    }
    if (a.Has("--version")) {
        start = DaemonStart::Version;
        return true;
    }
    if (!a.positional.empty()) {
        error = "unexpected argument '" + a.positional[0] + "'";
        return false;
    }
    std::error_code ec;
    // An explicit --config must be readable. The default file is read only if it exists, and an
    // error while checking for it counts as absent.
    if (const std::string* file = a.Value("--config")) {
        if (!ReadConfigFile(*file, c, error))
            return false;
    } else if (std::filesystem::exists(kDefaultConfigFile, ec)) {
        if (!ReadConfigFile(kDefaultConfigFile, c, error))
            return false;
    }
    // Options come after the file, so they override it; --password-file becomes password_file, the
    // key TakeSetting knows, and the option names the source in errors. Only the first value of
    // each option is used.
    for (const auto& [option, values] : a.values) {
        if (option == "--config" || option == "--preset")
            continue;
        std::string key = option.substr(2);
        for (char& ch : key)
            ch = ch == '-' ? '_' : ch;
        if (!TakeSetting(c, key, values.front(), option, error))
            return false;
    }
    if (a.Has("--no-discovery"))
        c.discovery = false;
    // Each --preset splits at its first =, so the file name may hold further = signs.
    for (const std::string& preset : a.Values("--preset")) {
        const size_t eq = preset.find('=');
        if (eq == std::string::npos) {
            error = "--preset: '" + preset + "' is not COM<n>=FILE";
            return false;
        }
        if (!TakePreset(c, preset.substr(0, eq), preset.substr(eq + 1), "--preset", error))
            return false;
    }
    // The password is read only after every source is in, so its file may come from either.
    if (!c.passwordFile.empty() && !ReadPassword(c, error))
        return false;
    if (!c.passwordFile.empty() && c.username.empty()) {
        error = "a password file needs a user name (--username or \"username\")";
        return false;
    }
    if (!c.caFile.empty() && !c.address.tls) {
        error = "a CA file is for mqtts:// brokers; the broker is " + c.broker;
        return false;
    }
    // Each preset file is read and parsed now so that a bad one stops the start; its text, not the
    // parsed changes, is stored, and the Daemon constructor parses it again.
    for (const auto& [com, file] : c.presetFiles) {
        std::string text;
        if (!ReadFile(file, text)) {
            error = file + ": cannot be read";
            return false;
        }
        SettingsChanges changes;
        std::string why;
        if (!ReadPresetText(text, changes, why)) {
            error = file + ": " + why;
            return false;
        }
        c.presets[com] = text;
    }
    return true;
}
