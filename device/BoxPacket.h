#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// The 16-byte unit of the wire protocol: request, answer and settings record.
struct BoxPacket {
    std::array<uint8_t, 16> bytes{};

    uint8_t& operator[](std::size_t i) { return bytes[i]; }
    uint8_t operator[](std::size_t i) const { return bytes[i]; }
    bool operator==(const BoxPacket&) const = default;
};

namespace BoxProtocol {
constexpr std::size_t kPacketSize = 16;
constexpr uint8_t kMarker1 = 0x54;    // 'T', byte 1 of a request
constexpr uint8_t kMarker2 = 0x44;    // 'D', byte 2 of a request
constexpr uint8_t kEndMarker = 0xAA;  // byte 15 of every answer
constexpr uint8_t kQuery = 0xFF;      // the single query byte, and its echo
constexpr uint8_t kResync = 0xFE;     // byte 0 of a resync answer

// Command codes (byte 0 of a request).
constexpr uint8_t kSettings = 0;
constexpr uint8_t kHardwareReset = 1;
constexpr uint8_t kSoftwareReset = 2;
constexpr uint8_t kPatternOn = 3;
constexpr uint8_t kPatternOff = 4;
constexpr uint8_t kSetId = 8;
constexpr uint8_t kRgbwOn = 11;
constexpr uint8_t kApplyEnd = 100;

// Readable name of a command code, for tools and logs; nullptr when unknown.
const char* CommandName(uint8_t code);
// Bytes as lower-case hex, two digits each, with separator between them
// ("00 54 44 ...", or "005444..." with "").
std::string HexBytes(std::span<const uint8_t> bytes, const char* separator);
}  // namespace BoxProtocol
