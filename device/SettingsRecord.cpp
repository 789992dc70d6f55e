/*
 * Reads and writes the fields of a settings record. Bytes 4 to 7 form a little-endian word: each
 * getter masks out its bit field, and each setter rewrites it while keeping the other bits. Mode
 * combines the clone bit and the stretch layout, and the mode helpers build on it.
 */
#include "device/SettingsRecord.h"

namespace Record {
namespace {
constexpr uint32_t kClockSyncMask = 0x1Fu;
constexpr uint32_t kCloneBit = 1u << 5;
constexpr uint32_t kLayoutShift = 6;
constexpr uint32_t kLayoutMask = 0x3u << kLayoutShift;
constexpr uint32_t kFrameRateBit = 1u << 15;
}  // namespace

uint32_t SettingsWord(const BoxPacket& r)
{
    // For example, bytes 4 to 7 of 01 80 00 00 read as 0x8001: clock sync 1 with the frame-rate
    // bit set.
    return uint32_t(r[4]) | (uint32_t(r[5]) << 8) | (uint32_t(r[6]) << 16) | (uint32_t(r[7]) << 24);
}

void SetSettingsWord(BoxPacket& r, uint32_t word)
{
    r[4] = uint8_t(word);
    r[5] = uint8_t(word >> 8);
    r[6] = uint8_t(word >> 16);
    r[7] = uint8_t(word >> 24);
}

uint32_t ClockSync(const BoxPacket& r)
{
    return SettingsWord(r) & kClockSyncMask;
}

void SetClockSync(BoxPacket& r, uint32_t value)
{
    // The value is cut to five bits, so 33 writes clock sync 1.
    SetSettingsWord(r, (SettingsWord(r) & ~kClockSyncMask) | (value & kClockSyncMask));
}

bool Clone(const BoxPacket& r)
{
    return (SettingsWord(r) & kCloneBit) != 0;
}

void SetClone(BoxPacket& r, bool clone)
{
    uint32_t w = SettingsWord(r);
    SetSettingsWord(r, clone ? (w | kCloneBit) : (w & ~kCloneBit));
}

uint32_t StretchLayout(const BoxPacket& r)
{
    return (SettingsWord(r) & kLayoutMask) >> kLayoutShift;
}

void SetStretchLayout(BoxPacket& r, uint32_t layout)
{
    // Out-of-range layouts are masked: 5 shifts to 0x140, which keeps only 0x40, so layout 1 is
    // written.
    SetSettingsWord(r, (SettingsWord(r) & ~kLayoutMask) | ((layout << kLayoutShift) & kLayoutMask));
}

uint32_t FrameRateBit(const BoxPacket& r)
{
    return (SettingsWord(r) & kFrameRateBit) ? 1u : 0u;
}

void SetFrameRateBit(BoxPacket& r, uint32_t bit)
{
    uint32_t w = SettingsWord(r);
    SetSettingsWord(r, bit ? (w | kFrameRateBit) : (w & ~kFrameRateBit));
}

std::optional<int> Mode(const BoxPacket& r)
{
    // The clone bit wins over any layout.
    if (Clone(r))
        return kCloneMode;
    const uint32_t layout = StretchLayout(r);
    // Layout 3 without the clone bit gives none.
    return layout <= 2 ? std::optional<int>(int(layout)) : std::nullopt;
}

bool HoldsWrittenMode(const BoxPacket& r)
{
    const std::optional<int> mode = Mode(r);
    return mode && (*mode != kCloneMode || StretchLayout(r) == 0);
}

int ModeIndex(const BoxPacket& r)
{
    return Mode(r).value_or(kCloneMode);
}

void SetModeIndex(BoxPacket& r, int mode)
{
    // Clone also clears the layout, so HoldsWrittenMode accepts it. Any other value keeps only its
    // low two bits.
    if (mode == kCloneMode) {
        SetClone(r, true);
        SetStretchLayout(r, 0);
    } else {
        SetClone(r, false);
        SetStretchLayout(r, uint32_t(mode) & 0x3u);
    }
}

BoxPacket InitialWorkingRecord()
{
    BoxPacket r;
    r[kHLimit] = 50;
    r[kVLimit] = 15;
    return r;
}
}  // namespace Record

bool SettingsEqual(const BoxPacket& a, const BoxPacket& b)
{
    return Record::SettingsWord(a) == Record::SettingsWord(b) &&
           a[Record::kDp1Resolution] == b[Record::kDp1Resolution] &&
           a[Record::kDp2Resolution] == b[Record::kDp2Resolution] &&
           a[Record::kHLimit] == b[Record::kHLimit] && a[Record::kVLimit] == b[Record::kVLimit];
}
