#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tools/boxsim/BoxModel.h"

// The simulator's log lines, readable or one JSON object per line. Every JSON
// line has an "event" key: "ready", "request", "dropped", "open", "close",
// "pulled", "plugged" or "warning".

struct ReadyBox {
    int com = 0;
    std::string link;  // DIR/COM<n>
    std::string pts;   // /dev/pts/N
    const BoxConfig* config = nullptr;
};

class EventLog {
public:
    EventLog(bool json, bool quiet) : json_(json), quiet_(quiet) {}

    // Each returns the line without its newline; empty when --quiet hides it.
    std::string Ready(const std::string& dir, const std::vector<ReadyBox>& boxes) const;
    std::string Event(int com, const BoxEvent& event, int stallMs) const;
    std::string Client(int com, bool opened) const;
    std::string Warning(int com, const std::string& text) const;
    // The box was unplugged, or plugged in again at link on pts.
    std::string Pulled(int com) const;
    std::string Plugged(int com, const std::string& link, const std::string& pts) const;

private:
    std::string Request(int com, const BoxEvent& event) const;
    std::string Dropped(int com, const BoxEvent& event, int stallMs) const;

    bool json_;
    bool quiet_;
};
