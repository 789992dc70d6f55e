#include "align/AlignWall.h"

#include <cmath>
#include <cstdlib>

#include "device/ResolutionLists.h"
#include "device/SettingsModel.h"
#include "device/SettingsRecord.h"

namespace {

// "3840 x 1080" -> 3840, 1080.
bool ParseSize(std::wstring_view text, int& width, int& height)
{
    const size_t x = text.find(L'x');
    if (x == std::wstring_view::npos)
        return false;
    auto number = [](std::wstring_view part, int& out) {
        int v = 0;
        bool any = false;
        for (wchar_t c : part) {
            if (c == L' ')
                continue;
            if (c < L'0' || c > L'9')
                return false;
            v = v * 10 + int(c - L'0');
            any = true;
        }
        out = v;
        return any;
    };
    return number(text.substr(0, x), width) && number(text.substr(x + 1), height);
}

}  // namespace

std::optional<WallLayout> WallLayoutFor(const BoxPacket& record)
{
    if (Record::Clone(record))
        return std::nullopt;
    WallLayout wall;
    switch (Record::StretchLayout(record)) {
        case 0:
            wall.columns = 2;
            break;
        case 1:
            wall.columns = 4;
            break;
        case 2:
            wall.columns = 2;
            wall.rows = 2;
            break;
        default:
            return std::nullopt;
    }
    if (const ResolutionLists::Entry* entry =
            ResolutionLists::At(ResolutionLists::ListIndexFor(record), record[Record::kDp1Resolution])) {
        if (!ParseSize(entry->text, wall.width, wall.height))
            wall.width = wall.height = 0;
    }
    return wall;
}

std::string AlignRefusal::Line() const
{
    return reason + "; this makes the bezel adjustable: " + command;
}

AlignRefusal RefusalFor(const BoxPacket& record, int com)
{
    const std::string port = "COM" + std::to_string(com);
    const std::string set = "zentilectl set --com " + std::to_string(com);
    AlignRefusal refusal;
    if (Record::Clone(record)) {
        refusal.reason = port + " shows Clone, which has no seam to align";
        refusal.command = set + " --mode 1x2 (or 1x4, 2x2 as the wall is built)";
        return refusal;
    }
    // The settings with an H limit above 0 (a limit of 0 is raised with the
    // keys); what the model then offers decides.
    SettingsModel probe(record);
    if (record[Record::kHLimit] == 0)
        probe.Select(SettingGroup::HLimit, 1);
    if (SettingsModel::OfferedBezels(probe.Working()).h)
        return refusal;

    // The changes that make the model offer the bezel, tried on the panel as
    // zentilectl would make them.
    std::string why, options;
    const std::optional<int> rate = SettingsModel::ChoiceWithValue(SettingGroup::FrameRate, 0);
    if (Record::FrameRateBit(record) != 0 && rate) {
        probe.Select(SettingGroup::FrameRate, *rate);
        why += " at 120 Hz";
        options += " --frame-rate 60";
    }
    const int off = SettingsModel::kClockSyncs - 1;
    if (Record::ClockSync(record) != uint32_t(SettingsModel::ChoiceValue(SettingGroup::ClockSync, off))) {
        probe.Select(SettingGroup::ClockSync, off);
        why += std::string(why.empty() ? "" : " and") + " with clock sync " +
               (Record::ClockSync(record) == 0   ? "DP1"
                : Record::ClockSync(record) == 1 ? "DP2"
                                                 : "set");
        options += " --clock-sync OFF";
    }
    if (!SettingsModel::OfferedBezels(probe.Working()).h) {
        refusal.reason = port + " offers no bezel with its settings";
        refusal.command = set + " --mode 1x2 --frame-rate 60 --clock-sync OFF";
        return refusal;
    }
    refusal.reason = port + " offers no bezel" + why;
    refusal.command = set + options;
    return refusal;
}

int BezelForGap(double gapMm, double panelWidthMm, int panelPixels, int limit)
{
    if (panelWidthMm <= 0 || limit <= 0)
        return 0;
    const double value = std::floor(gapMm * double(panelPixels) / panelWidthMm + 0.5);
    if (value <= 0)
        return 0;
    return value >= double(limit) ? limit : int(value);
}
