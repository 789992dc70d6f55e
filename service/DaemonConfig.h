#pragma once
#include <map>
#include <string>
#include <vector>

// zentiled's settings: the configuration file, then the command line over it.

struct BrokerAddress {
    std::string host = "localhost";
    int port = 1883;
    bool tls = false;
};

struct DaemonConfig {
    std::string broker = "mqtt://localhost:1883";
    BrokerAddress address;
    std::string username;
    std::string passwordFile;
    std::string password;  // read from passwordFile; never logged
    std::string caFile;
    std::string node;  // empty: the host name
    std::string topicPrefix = "zentile";
    std::string discoveryPrefix = "homeassistant";
    bool discovery = true;
    double pollSeconds = 60;
    double rescanSeconds = 30;
    std::map<int, std::string> presetFiles;  // COM port -> preset file
    std::map<int, std::string> presets;      // COM port -> the preset's text
    std::string trace;                       // wire trace file
};

constexpr const char* kDefaultConfigFile = "/etc/zentile/zentiled.conf";

// What the command line asks for.
enum class DaemonStart { Run, Help, Version };

// "mqtt://host:port" or "mqtts://host:port" (port optional: 1883, 8883).
bool ParseBrokerUrl(const std::string& url, BrokerAddress& address, std::string& error);

// Reads the configuration file (the default one only when it exists) and the
// command line over it, then the password and presets. False, with one line
// naming the option, key, line or file, for anything it cannot take.
bool LoadDaemonConfig(const std::vector<std::string>& args, DaemonConfig& config, DaemonStart& start,
                      std::string& error);

std::string DaemonUsage();
