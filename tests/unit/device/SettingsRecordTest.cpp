/*
 * Checks how the settings record in device/SettingsRecord.h is read and written. SettingsEqual
 * compares only some bits of some bytes. The field setters change only their own bits of the
 * settings word. Mode and HoldsWrittenMode are worked out from the clone bit together with the
 * stretch layout. A fresh working record sets only two limit bytes.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "device/SettingsRecord.h"

// Each case flips the masked bits of one byte in a copy of the initial record. It then checks
// whether SettingsEqual still sees the two records as equal, so each case tells whether that byte
// is compared.
TEST(SettingsEqualTest, ComparesSettingsWordResolutionsAndLimitsOnly)
{
    struct Case {
        size_t byte;
        uint8_t mask;
        bool equal;
    };
    const Case cases[] = {
        {0, 0xFF, true},  {1, 0xFF, true},  {2, 0xFF, true},   {3, 0xFF, true},   // framing and ID
        {10, 0xFF, true}, {13, 0xFF, true}, {14, 0xFF, true},  {15, 0xFF, true},  // byte 10, bezels, end
        {4, 0x10, false},                                                         // bit 4, inside clock sync
        {7, 0x80, false},                                                         // reserved field F
        {5, 0x0F, false},                                                         // reserved fields A, B
        {8, 0x01, false}, {9, 0x01, false}, {11, 0x01, false}, {12, 0x01, false},
    };
    BoxPacket a = Record::InitialWorkingRecord();
    for (const Case& c : cases) {
        BoxPacket b = a;
        // XOR flips exactly the bits in the mask, so b differs from a in those bits and nowhere
        // else.
        b[c.byte] ^= c.mask;
        EXPECT_EQ(SettingsEqual(a, b), c.equal) << "byte " << c.byte;
    }
}

TEST(SettingsRecordTest, FieldsSitAtTheirBitsAndLeaveTheRestAlone)
{
    BoxPacket r;
    // Starting from all ones makes every bit the three setters clear show up as a zero in the word
    // that is read back.
    Record::SetSettingsWord(r, 0xFFFFFFFFu);
    Record::SetClockSync(r, 2);
    Record::SetModeIndex(r, 2);
    Record::SetFrameRateBit(r, 0);
    EXPECT_EQ(Record::SettingsWord(r), 0xFFFF7F82u);
    // r[4] equals the lowest byte of the word, 0x82, so the word's least significant byte sits at
    // offset 4.
    EXPECT_EQ(r[4], 0x82);
    EXPECT_EQ(Record::ModeIndex(r), 2);
    // Writing mode 3 sets the clone bit and leaves the stretch layout at 0.
    Record::SetModeIndex(r, 3);
    EXPECT_TRUE(Record::Clone(r));
    EXPECT_EQ(Record::StretchLayout(r), 0u);
}

// ModeIndex gives 3 both for layout 3 and for a set clone bit, but gives 1 for layout 1 alone.
TEST(SettingsRecordTest, ModeIndexReadsLayoutThreeAsClone)
{
    BoxPacket r;
    Record::SetStretchLayout(r, 3);
    EXPECT_EQ(Record::ModeIndex(r), 3);
    Record::SetStretchLayout(r, 1);
    EXPECT_EQ(Record::ModeIndex(r), 1);
    Record::SetClone(r, true);
    EXPECT_EQ(Record::ModeIndex(r), 3);
}

// The mode every reader of a record asks for: the clone bit wins over the
// layout, the unused layout 3 is no mode, and only the bit patterns a mode
// write produces count as written.
TEST(SettingsRecordTest, ModeOfARecord)
{
    const struct {
        bool clone;
        uint32_t layout;
        std::optional<int> mode;
        bool written;
    } cases[] = {
        {false, 0, 0, true}, {false, 1, 1, true}, {false, 2, 2, true}, {false, 3, std::nullopt, false},
        {true, 0, 3, true},  {true, 2, 3, false}, {true, 3, 3, false},
    };
    // A clone record with layout 2 still reads as mode 3, but it is not a written mode, because a
    // mode-3 write leaves the layout at 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.clone) + "/" + std::to_string(c.layout));
        BoxPacket r;
        Record::SetClone(r, c.clone);
        Record::SetStretchLayout(r, c.layout);
        EXPECT_EQ(Record::Mode(r), c.mode);
        EXPECT_EQ(Record::HoldsWrittenMode(r), c.written);
    }
}

TEST(SettingsRecordTest, FreshWorkingRecordHoldsOnlyTheDefaultLimits)
{
    BoxPacket expected;
    // Apart from bytes 11 and 12, the fresh record must match a default-constructed packet byte
    // for byte.
    expected[11] = 50;
    expected[12] = 15;
    EXPECT_EQ(Record::InitialWorkingRecord(), expected);
}
