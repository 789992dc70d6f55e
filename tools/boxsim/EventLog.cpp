#include "tools/boxsim/EventLog.h"

#include <cstdio>

namespace {
std::string JsonString(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

const char* OnOff(bool on)
{
    return on ? "on" : "off";
}
const char* Bool(bool b)
{
    return b ? "true" : "false";
}

std::string RequestName(const BoxEvent& event)
{
    if (const char* name = BoxProtocol::CommandName(event.code); name && event.known)
        return name;
    return "unknown";
}
}  // namespace

std::string HexBytes(std::span<const uint8_t> bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 0x0F];
    }
    return out;
}

std::string EventLog::Ready(const std::string& dir, const std::vector<ReadyBox>& boxes) const
{
    std::string line;
    if (json_) {
        line = "{\"event\":\"ready\",\"dir\":" + JsonString(dir) + ",\"boxes\":[";
        for (size_t i = 0; i < boxes.size(); ++i) {
            const ReadyBox& b = boxes[i];
            if (i)
                line += ",";
            line += "{\"com\":" + std::to_string(b.com) + ",\"link\":" + JsonString(b.link) +
                    ",\"pts\":" + JsonString(b.pts) + ",\"fw\":" + std::to_string(b.config->firmware) +
                    ",\"id\":" + std::to_string(b.config->id) + ",\"fault\":\"" + FaultName(b.config->fault) +
                    "\"}";
        }
        return line + "]}";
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
    return event.kind == BoxEvent::Kind::Dropped ? Dropped(com, event, stallMs) : Request(com, event);
}

std::string EventLog::Request(int com, const BoxEvent& event) const
{
    std::string name = RequestName(event);
    std::string bytes = HexBytes(event.received);
    std::string answer = event.answered ? HexBytes(event.answer.bytes) : std::string();
    std::string record = HexBytes(event.record.bytes);
    if (json_) {
        std::string value = event.query ? "null" : std::to_string(event.value);
        return "{\"event\":\"request\",\"com\":" + std::to_string(com) +
               ",\"code\":" + std::to_string(event.code) + ",\"name\":\"" + name + "\",\"value\":" + value +
               ",\"bytes\":\"" + bytes + "\",\"answered\":" + Bool(event.answered) +
               ",\"answer\":" + (event.answered ? "\"" + answer + "\"" : "null") + ",\"fault\":\"" +
               FaultName(event.fault) + "\",\"id\":" + std::to_string(event.record[3]) +
               ",\"pattern\":" + Bool(event.pattern) + ",\"rgbw\":" + Bool(event.rgbw) + ",\"record\":\"" +
               record + "\"}";
    }
    std::string line = "COM" + std::to_string(com) + " " + name + " code=" + std::to_string(event.code);
    if (!event.query)
        line += " value=" + std::to_string(event.value);
    line += " bytes=" + bytes;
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
    std::string bytes = HexBytes(event.received);
    if (json_)
        return "{\"event\":\"dropped\",\"com\":" + std::to_string(com) + ",\"bytes\":\"" + bytes +
               "\",\"reason\":\"stall\"}";
    return "COM" + std::to_string(com) + " dropped " + std::to_string(event.received.size()) +
           " bytes of an incomplete request idle for more than " + std::to_string(stallMs) + " ms: " + bytes;
}

std::string EventLog::Client(int com, bool opened) const
{
    if (quiet_)
        return {};
    if (json_)
        return "{\"event\":\"" + std::string(opened ? "open" : "close") +
               "\",\"com\":" + std::to_string(com) + "}";
    return "COM" + std::to_string(com) + (opened ? " opened by a client" : " closed by its client");
}

std::string EventLog::Warning(int com, const std::string& text) const
{
    if (quiet_)
        return {};
    if (json_)
        return "{\"event\":\"warning\",\"com\":" + std::to_string(com) + ",\"text\":" + JsonString(text) +
               "}";
    return "COM" + std::to_string(com) + " warning: " + text;
}
