#pragma once
#include <string>
#include <utility>
#include <vector>

#include "device/BoxPacket.h"
#include "service/Topics.h"

// Home Assistant's MQTT discovery for one box: one device with its selects,
// numbers, buttons and sensors, each a retained config message. The choices a
// select offers and a number's range follow the box's settings, so the
// messages change when they do and are published again.
using DiscoveryMessages = std::vector<std::pair<std::string, std::string>>;  // topic, payload

DiscoveryMessages BoxDiscovery(const Topics& topics, const std::string& discoveryPrefix, int com,
                               const BoxPacket& record, bool drift);
