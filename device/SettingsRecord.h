#pragma once
#include <cstdint>
#include <optional>

#include "device/BoxPacket.h"

// Field access to a settings record (a BoxPacket read from or sent to a box).
// Bytes 4 to 7 hold a little-endian 32-bit settings word with bit fields.
namespace Record {
constexpr std::size_t kCode = 0;
constexpr std::size_t kFirmware = 2;
constexpr std::size_t kBoxId = 3;
constexpr std::size_t kDp1Resolution = 8;
constexpr std::size_t kDp2Resolution = 9;
constexpr std::size_t kHLimit = 11;
constexpr std::size_t kVLimit = 12;
constexpr std::size_t kHBezel = 13;
constexpr std::size_t kVBezel = 14;
constexpr std::size_t kEnd = 15;
constexpr uint8_t kNoStop = 0xFF;

uint32_t SettingsWord(const BoxPacket& r);
void SetSettingsWord(BoxPacket& r, uint32_t word);

// Settings word fields: clock sync bits 0-4, clone bit 5, stretch layout
// bits 6-7, frame rate bit 15; everything else is reserved and carried as is.
uint32_t ClockSync(const BoxPacket& r);
void SetClockSync(BoxPacket& r, uint32_t value);
bool Clone(const BoxPacket& r);
void SetClone(BoxPacket& r, bool clone);
uint32_t StretchLayout(const BoxPacket& r);
void SetStretchLayout(BoxPacket& r, uint32_t layout);
uint32_t FrameRateBit(const BoxPacket& r);
void SetFrameRateBit(BoxPacket& r, uint32_t bit);

// The display mode of a record: 0 "Stretch 1 x 2", 1 "Stretch 1 x 4",
// 2 "Stretch 2 x 2", 3 "Clone" (a set clone bit, whatever the layout); none
// for the unused stretch layout 3 without the clone bit. Every reader of a
// record's mode asks this.
constexpr int kCloneMode = 3;
std::optional<int> Mode(const BoxPacket& r);
// True when the record holds its mode as SetModeIndex writes it (Clone with
// stretch layout 0, a stretch without the clone bit).
bool HoldsWrittenMode(const BoxPacket& r);
// The mode as an index for lists and pictures: the unused layout 3 reads as
// Clone.
int ModeIndex(const BoxPacket& r);
// Writes mode k (0..3) as clone bit and stretch layout; other bits untouched.
void SetModeIndex(BoxPacket& r, int mode);

// The working record a window starts with: zero, H limit 50, V limit 15.
BoxPacket InitialWorkingRecord();
}  // namespace Record

// True when the two records hold the same settings: the whole settings word
// (reserved fields included) and bytes 8, 9, 11 and 12. The ID, byte 10, the
// bezels and the framing bytes do not count.
bool SettingsEqual(const BoxPacket& a, const BoxPacket& b);
