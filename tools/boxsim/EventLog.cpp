/*
 * Formats the simulator's log lines, each either a readable sentence or one compact JSON object
 * built with nlohmann's ordered_json, so keys come out in the order they are set. Event picks
 * Request or Dropped by the event's kind, and the other public methods each build one kind of
 * line. All of them except Ready return an empty string when quiet is set; PtyBox's Emit drops
 * empty lines, so a hidden line never reaches the sink. Ready ignores quiet because it is the one
 * line --quiet keeps.
 */
#include "tools/boxsim/EventLog.h"

#include <nlohmann/json.hpp>

namespace {
using Json = nlohmann::ordered_json;

// One JSON object on one line, without spaces; text that is not UTF-8 (a
// folder name, say) gets U+FFFD in place of the bytes that are not.
std::string JsonLine(const Json& object)
{
    return object.dump(-1, ' ', false, Json::error_handler_t::replace);
}

const char* OnOff(bool on)
{
    return on ? "on" : "off";
}
std::string RequestName(const BoxEvent& event)
{
    // The protocol's name is used only when the code has one and the event is marked known; a code
    // with a name but known false still logs as "unknown".
    if (const char* name = BoxProtocol::CommandName(event.code); name && event.known)
        return name;
    return "unknown";
}
}  // namespace

// For example, one box on COM3 with fw 30, id 1 and no fault reads "ready COM3=/dev/pts/4 (fw 30,
// id 1) in DIR". The JSON form always carries "fault" and "link"; the readable form shows the
// fault only when it is not None and leaves the link out.
std::string EventLog::Ready(const std::string& dir, const std::vector<ReadyBox>& boxes) const
{
    std::string line;
    if (json_) {
        Json list = Json::array();
        for (const ReadyBox& b : boxes) {
            list.push_back({{"com", b.com},
                            {"link", b.link},
                            {"pts", b.pts},
                            {"fw", b.config->firmware},
                            {"id", b.config->id},
                            {"fault", FaultName(b.config->fault)}});
        }
        Json ready;
        ready["event"] = "ready";
        ready["dir"] = dir;
        ready["boxes"] = list;
        return JsonLine(ready);
    }
    line = "ready";
    for (const ReadyBox& b : boxes) {
        line += " COM" + std::to_string(b.com) + "=" + b.pts;
        line += " (fw " + std::to_string(b.config->firmware) + ", id " + std::to_string(b.config->id);
        if (b.config->fault != BoxFault::None)
            line += std::string(", fault ") + FaultName(b.config->fault);
        line += ")";
    }
    return line + " in " + dir;
}

std::string EventLog::Event(int com, const BoxEvent& event, int stallMs) const
{
    if (quiet_)
        return {};
    // quiet is checked here once, so Dropped and Request do not check it themselves.
    return event.kind == BoxEvent::Kind::Dropped ? Dropped(com, event, stallMs) : Request(com, event);
}

std::string EventLog::Request(int com, const BoxEvent& event) const
{
    std::string name = RequestName(event);
    std::string bytes = BoxProtocol::HexBytes(event.received, "");
    std::string answer = event.answered ? BoxProtocol::HexBytes(event.answer.bytes, "") : std::string();
    std::string record = BoxProtocol::HexBytes(event.record.bytes, "");
    if (json_) {
        Json line;
        line["event"] = "request";
        line["com"] = com;
        line["code"] = event.code;
        line["name"] = name;
        // A query has no value: JSON writes null, and the readable form leaves value= out
        // entirely.
        line["value"] = event.query ? Json(nullptr) : Json(event.value);
        line["bytes"] = bytes;
        line["answered"] = event.answered;
        // null rather than an empty string, so a reader can tell an unanswered request from an
        // empty answer.
        line["answer"] = event.answered ? Json(answer) : Json(nullptr);
        line["fault"] = FaultName(event.fault);
        // Whatever byte sits at index 3 of the record is logged as the id, in both forms.
        line["id"] = event.record[3];
        line["pattern"] = event.pattern;
        line["rgbw"] = event.rgbw;
        line["record"] = record;
        return JsonLine(line);
    }
    std::string line = "COM" + std::to_string(com) + " " + name + " code=" + std::to_string(event.code);
    if (!event.query)
        line += " value=" + std::to_string(event.value);
    line += " bytes=" + bytes;
    // When answered, the answer's hex bytes follow "answered=" directly, with no separator between
    // bytes.
    line += event.answered ? " answered=" + answer : std::string(" not answered");
    if (event.fault != BoxFault::None)
        line += std::string(" fault=") + FaultName(event.fault);
    if (!event.known)
        line += " (unknown code)";
    line += " id=" + std::to_string(event.record[3]) + " pattern=" + OnOff(event.pattern) +
            " rgbw=" + OnOff(event.rgbw);
    return line;
}

std::string EventLog::Dropped(int com, const BoxEvent& event, int stallMs) const
{
    std::string bytes = BoxProtocol::HexBytes(event.received, "");
    // The JSON reason is always "stall", and stallMs appears only in the readable line.
    if (json_)
        return JsonLine({{"event", "dropped"}, {"com", com}, {"bytes", bytes}, {"reason", "stall"}});
    // For example, 4 bytes with stallMs 50 read "COM3 dropped 4 bytes of an incomplete request
    // idle for more than 50 ms: " followed by the hex.
    return "COM" + std::to_string(com) + " dropped " + std::to_string(event.received.size()) +
           " bytes of an incomplete request idle for more than " + std::to_string(stallMs) + " ms: " + bytes;
}

std::string EventLog::Client(int com, bool opened) const
{
    if (quiet_)
        return {};
    if (json_)
        return JsonLine({{"event", opened ? "open" : "close"}, {"com", com}});
    return "COM" + std::to_string(com) + (opened ? " opened by a client" : " closed by its client");
}

std::string EventLog::Warning(int com, const std::string& text) const
{
    if (quiet_)
        return {};
    if (json_)
        return JsonLine({{"event", "warning"}, {"com", com}, {"text", text}});
    return "COM" + std::to_string(com) + " warning: " + text;
}

std::string EventLog::Pulled(int com) const
{
    if (quiet_)
        return {};
    if (json_)
        return JsonLine({{"event", "pulled"}, {"com", com}});
    return "COM" + std::to_string(com) + " pulled";
}

std::string EventLog::Plugged(int com, const std::string& link, const std::string& pts) const
{
    if (quiet_)
        return {};
    if (json_)
        return JsonLine({{"event", "plugged"}, {"com", com}, {"link", link}, {"pts", pts}});
    return "COM" + std::to_string(com) + " plugged in again: " + link + " -> " + pts;
}
