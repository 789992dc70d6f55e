#include "device/ResolutionLists.h"

#include <array>

#include "device/SettingsRecord.h"
#include "device/SettingsTable.h"

namespace ResolutionLists {
namespace {
using Column = std::array<std::wstring_view, kEntries60Hz>;

// One column per display mode; each stretch column is the clone panel
// resolution multiplied by its layout.
constexpr std::array<Column, kModeCount> kColumns = {{
    {L"2048 x 768", L"2560 x 720", L"2560 x 768", L"2560 x 800", L"2560 x 1024", L"2732 x 768",
     L"2800 x 1050", L"2880 x 900", L"2880 x 1050", L"3200 x 900", L"3200 x 1200", L"3360 x 1050",
     L"3840 x 1080", L"3840 x 1200"},
    {L"4096 x 768", L"5120 x 720", L"5120 x 768", L"5120 x 800", L"5120 x 1024", L"5464 x 768",
     L"5600 x 1050", L"5760 x 900", L"5760 x 1050", L"6400 x 900", L"6400 x 1200", L"6720 x 1050",
     L"7680 x 1080", L"7680 x 1200"},
    {L"2048 x 1536", L"2560 x 1440", L"2560 x 1536", L"2560 x 1600", L"2560 x 2048", L"2732 x 1536",
     L"2800 x 2100", L"2880 x 1800", L"2880 x 2100", L"3200 x 1800", L"3200 x 2400", L"3360 x 2100",
     L"3840 x 2160", L"3840 x 2400"},
    {L"1024 x 768", L"1280 x 720", L"1280 x 768", L"1280 x 800", L"1280 x 1024", L"1366 x 768",
     L"1400 x 1050", L"1440 x 900", L"1440 x 1050", L"1600 x 900", L"1600 x 1200", L"1680 x 1050",
     L"1920 x 1080", L"1920 x 1200"},
}};

struct Table {
    std::array<std::array<Entry, kEntries60Hz>, kListCount> lists{};
    constexpr Table()
    {
        for (int list = 0; list < kListCount; ++list)
            for (size_t i = 0; i < kEntries60Hz; ++i)
                lists[list][i] = Entry{uint8_t(i), kColumns[list % kModeCount][i]};
    }
};
constexpr Table kTable;

}  // namespace

size_t Size(int listIndex)
{
    if (listIndex < 0 || listIndex >= kListCount)
        return 0;
    return listIndex < kModeCount ? kEntries60Hz : kEntries120Hz;
}

const Entry* At(int listIndex, size_t position)
{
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
    return Record::ModeIndex(record) + kModeCount * int(Record::FrameRateBit(record));
}

std::wstring_view ModeName(int modeIndex)
{
    const auto modes = SettingsTable::Row(SettingGroup::Mode).choices;
    return modeIndex >= 0 && size_t(modeIndex) < modes.size() ? modes[size_t(modeIndex)].caption
                                                              : std::wstring_view{};
}
}  // namespace ResolutionLists
