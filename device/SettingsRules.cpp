/*
 * Applies the header's bezel and DP2 rules to a settings record, reading it only through Record
 * accessors; neither function changes the record.
 */
#include "device/SettingsRules.h"

#include "device/SettingsRecord.h"

BezelsOffered BezelsOfferedFor(const BoxPacket& record)
{
    if (record[Record::kHLimit] == 0 || Record::Clone(record))
        return {false, false};
    const uint32_t clockSync = Record::ClockSync(record);
    const uint32_t layout = Record::StretchLayout(record);
    const bool definedClockSync = clockSync <= 2;
    const bool definedLayout = layout <= 2;
    // Any non-zero frame-rate bit turns everything off unless clock sync or layout is above 2. For
    // example, sync 2 with layout 2 gives {false, false} here but {true, true} at bit 0.
    if (Record::FrameRateBit(record) != 0) {
        const bool off = definedClockSync && definedLayout;
        return {!off, !off};
    }
    if (clockSync == 2 && (layout == 0 || layout == 1))
        return {true, false};
    if (clockSync == 2 && layout == 2)
        return {true, true};
    if (clockSync <= 1 && definedLayout)
        return {false, false};
    return {true, true};
}

bool Dp2FollowsDp1(const BoxPacket& record)
{
    return !Record::Clone(record) && Record::StretchLayout(record) != 0;
}
