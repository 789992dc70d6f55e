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
            return nullptr;
    }
}
}  // namespace BoxProtocol
