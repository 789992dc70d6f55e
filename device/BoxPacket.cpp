/*
 * Turns command codes and packet bytes into text for tools and logs, through a name lookup over
 * the command constants and a hex formatter.
 */
#include "device/BoxPacket.h"

namespace BoxProtocol {
const char* CommandName(uint8_t code)
{
    switch (code) {
        case kSettings:
            return "settings";
        case kHardwareReset:
            return "hardware-reset";
        case kSoftwareReset:
            return "software-reset";
        case kPatternOn:
            return "pattern-on";
        case kPatternOff:
            return "pattern-off";
        case kSetId:
            return "set-id";
        case kRgbwOn:
            return "rgbw-on";
        case kApplyEnd:
            return "apply-end";
        case kQuery:
            return "query";
        default:
            // Codes without a constant, such as 5 or 0xFE, give nullptr, so callers must check
            // before printing.
            return nullptr;
    }
}

std::string HexBytes(std::span<const uint8_t> bytes, const char* separator)
{
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i)
            s += separator;
        // The high nibble comes first, so 0x54 becomes "54". The separator goes only between
        // bytes, and an empty span gives an empty string.
        s += digits[bytes[i] >> 4];
        s += digits[bytes[i] & 15];
    }
    return s;
}
}  // namespace BoxProtocol
