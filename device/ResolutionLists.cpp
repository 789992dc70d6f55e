/*
 * Builds the resolution lists once, at compile time, and answers lookups into them. The picture
 * sizes and their "W x H" texts are computed per mode into kTexts, and kTable then fills every
 * list with entries whose text views point into that storage, so kTexts must outlive every Entry a
 * caller holds. Lists from kModeCount on reuse the entries of mode list % kModeCount, and Size
 * cuts them to their first kEntries120Hz entries. At, TextOf and ListIndexFor are the only way
 * out, and At returns pointers into the constant table.
 */
#include "device/ResolutionLists.h"

#include <array>

#include "device/SettingsRecord.h"
#include "device/SettingsTable.h"

namespace ResolutionLists {
namespace {
struct PixelSize {
    int width;
    int height;
};

// The resolutions of one panel, in list order: the Clone list.
constexpr PixelSize kPanelSizes[] = {
    {1024, 768}, {1280, 720},  {1280, 768}, {1280, 800},  {1280, 1024}, {1366, 768},  {1400, 1050},
    {1440, 900}, {1440, 1050}, {1600, 900}, {1600, 1200}, {1680, 1050}, {1920, 1080}, {1920, 1200},
};
static_assert(std::size(kPanelSizes) == kEntries60Hz, "a 60 Hz list holds every panel resolution");
static_assert(kEntries120Hz <= kEntries60Hz, "a 120 Hz list is the start of its 60 Hz list");

// The whole picture is the panel size times the panels the mode spans. A mode whose picture spans
// 2 columns and 1 row turns 1920 x 1080 into 3840 x 1080. Neither mode nor position is
// range-checked here.
constexpr PixelSize SizeFor(int mode, size_t position)
{
    const SettingsTable::PanelGrid picture = SettingsTable::kModeShapes[mode].picture;
    return {kPanelSizes[position].width * picture.columns, kPanelSizes[position].height * picture.rows};
}

// "W x H", terminated; room for two five-digit numbers.
using Text = std::array<wchar_t, 16>;

// Digits are gathered least significant first and then written in reverse. For 3840 the buffer
// holds 0, 4, 8, 3, the text gets "3840", and at + 4 is returned. The do-while writes "0" for
// zero. Nothing is terminated here; the zero-initialised arrays of Texts supply the trailing
// zeros.
constexpr size_t PutNumber(Text& text, size_t at, int value)
{
    wchar_t digits[10] = {};
    size_t n = 0;
    do {
        digits[n++] = wchar_t(L'0' + value % 10);
        value /= 10;
    } while (value > 0);
    while (n > 0)
        text[at++] = digits[--n];
    return at;
}

// lengths holds each text's character count, so the Entry views exclude the trailing zeros. Texts
// are built per mode only, since the 120 Hz lists share them.
struct Texts {
    std::array<std::array<Text, kEntries60Hz>, kModeCount> modes{};
    std::array<std::array<size_t, kEntries60Hz>, kModeCount> lengths{};
    constexpr Texts()
    {
        for (int mode = 0; mode < kModeCount; ++mode) {
            for (size_t i = 0; i < kEntries60Hz; ++i) {
                const PixelSize size = SizeFor(mode, i);
                Text& text = modes[size_t(mode)][i];
                size_t at = PutNumber(text, 0, size.width);
                for (wchar_t c : std::wstring_view(L" x "))
                    text[at++] = c;
                lengths[size_t(mode)][i] = PutNumber(text, at, size.height);
            }
        }
    }
};
// The entry views point into this object, so it must have static storage, which a constexpr at
// namespace scope gives.
constexpr Texts kTexts;

struct Table {
    std::array<std::array<Entry, kEntries60Hz>, kListCount> lists{};
    constexpr Table()
    {
        for (int list = 0; list < kListCount; ++list) {
            // Every list is filled to kEntries60Hz entries, and Size hides the tail of the 120 Hz
            // lists. An entry's code is its position.
            const int mode = list % kModeCount;
            for (size_t i = 0; i < kEntries60Hz; ++i) {
                const PixelSize size = SizeFor(mode, i);
                lists[size_t(list)][i] =
                    Entry{uint8_t(i),
                          {kTexts.modes[size_t(mode)][i].data(), kTexts.lengths[size_t(mode)][i]},
                          size.width,
                          size.height};
            }
        }
    }
};
constexpr Table kTable;

}  // namespace

size_t Size(int listIndex)
{
    if (listIndex < 0 || listIndex >= kListCount)
        return 0;
    // Lists below kModeCount have frame-rate bit 0 and hold all 14 entries; the rest hold 5.
    return listIndex < kModeCount ? kEntries60Hz : kEntries120Hz;
}

const Entry* At(int listIndex, size_t position)
{
    // An out-of-range listIndex has Size 0, so every position fails this test.
    if (position >= Size(listIndex))
        return nullptr;
    return &kTable.lists[listIndex][position];
}

std::string TextOf(const Entry& entry)
{
    std::string text;
    for (wchar_t c : entry.text)
        text += c < 0x80 ? char(c) : '?';
    return text;
}

int ListIndexFor(const BoxPacket& record)
{
    // With mode index 2 and frame-rate bit 1, the list is 2 + kModeCount.
    return Record::ModeIndex(record) + kModeCount * int(Record::FrameRateBit(record));
}

std::wstring_view ModeName(int modeIndex)
{
    const auto modes = SettingsTable::Row(SettingGroup::Mode).choices;
    // An index outside the mode choices gives an empty view.
    return modeIndex >= 0 && size_t(modeIndex) < modes.size() ? modes[size_t(modeIndex)].caption
                                                              : std::wstring_view{};
}
}  // namespace ResolutionLists
