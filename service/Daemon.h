#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "device/BoxPacket.h"
#include "device/SettingsEdit.h"
#include "platform/Clock.h"
#include "platform/MessageBroker.h"
#include "platform/SerialDevice.h"
#include "service/BoxJobs.h"
#include "service/DaemonConfig.h"
#include "service/Topics.h"

// zentiled's work: the boxes on COM1 to COM14, found again every rescan and
// queried every poll, their settings and status published as retained topics,
// the commands on their topics carried out one after the other, each with one
// result. Every job opens its port and closes it again. Runs on one thread:
// the broker's events are handed to it there (see ServiceLoop).
class Daemon {
public:
    using Log = std::function<void(const std::string& line)>;

    static constexpr int kFirstPort = 1;
    static constexpr int kLastPort = 14;
    static constexpr size_t kMaxPayload = 65536;

    Daemon(const DaemonConfig& config, MessageBroker& broker, SerialPortProvider& ports, Clock& clock,
           Log log);

    // The broker took the connection: subscriptions, and everything retained
    // published again.
    void OnConnected();
    void OnDisconnected(const std::string& why);
    void OnMessage(const std::string& topic, const std::string& payload);

    // Runs what is due now: the rescan, the polls, the end of an identify.
    // Returns the milliseconds until something is due next.
    uint64_t RunDue();

    // How to see a port appear or vanish without opening it (a device path
    // that exists); looked at every kPortWatchMs. A change is a rescan at
    // once, and a box whose port vanished is offline.
    static constexpr uint64_t kPortWatchMs = 2000;
    void WatchPorts(std::function<bool(int com)> portExists) { portExists_ = std::move(portExists); }

    // From any thread: the rescan and the polls in hand stop after the port
    // they are at, so that the program ends without waiting for every port.
    void RequestStop() { stopping_ = true; }

    // Before the program ends: every pattern an identify switched on goes off,
    // and the node says it is offline.
    void Shutdown();

    const Topics& TopicNames() const { return topics_; }

private:
    struct Box {
        bool known = false;  // a box answered on this port since the start
        std::string status;  // online, offline, busy
        BoxPacket record;
        std::string state;  // the state topic's payload
        std::string drift;  // the drift topic's payload, where a preset is named
        uint64_t nextPollMs = 0;
    };
    struct Identify {
        int com = 0;
        uint64_t endMs = 0;
        std::string topic;
        nlohmann::ordered_json request;
    };

    uint64_t NowMs();
    void Publish(const std::string& topic, const std::string& payload, bool retain);
    void PublishBox(int com);
    void PublishDiscovery(int com);
    void PublishEverything();

    void Rescan();
    // True when a port appeared or vanished since the last look.
    bool PortsChanged();
    // The box's state after a job or query: status, record, drift.
    void TakeOutcome(int com, const JobOutcome& outcome);
    void TakeRecord(int com, const BoxPacket& record);
    void SetStatus(int com, const std::string& status);

    void RunCommand(int com, const std::string& command, const std::string& topic,
                    const std::string& payload);
    void Result(int com, const std::string& topic, const nlohmann::ordered_json& request, bool ok,
                const nlohmann::ordered_json& error, const nlohmann::ordered_json& extra = nullptr);
    void Configure(int com, const std::string& topic, const nlohmann::ordered_json& request,
                   const SettingsChanges& changes);
    void EndIdentify(const Identify& identify);

    DaemonConfig config_;
    MessageBroker& broker_;
    Clock& clock_;
    Log log_;
    BoxJobs jobs_;
    Topics topics_;
    std::map<int, Box> boxes_;
    std::map<int, SettingsChanges> presets_;
    std::map<std::string, std::string> discovery_;  // topic -> payload, as last published
    std::vector<Identify> identifies_;
    std::atomic<bool> stopping_{false};
    bool connected_ = false;
    std::set<std::string> disconnectCauses_;  // logged since the last connection
    uint64_t nextRescanMs_ = 0;
    std::function<bool(int com)> portExists_;
    std::map<int, bool> present_;
    uint64_t nextWatchMs_ = 0;
};
