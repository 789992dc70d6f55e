/*
 * Works out whether a box's record can be aligned and what wall it drives. WallLayoutFor turns a
 * stretching mode into panel columns and rows, with the picture's size from the resolution list.
 * RefusalFor runs every change the record needs through a SettingsModel probe and, when any change
 * is needed, returns the reason and one zentilectl set command that makes the horizontal bezel
 * adjustable. BezelForGap turns a gap in millimetres into a bezel value within the box's limit.
 */
#include "align/AlignWall.h"

#include <cmath>
#include <cstdlib>

#include "device/ResolutionLists.h"
#include "device/SettingsModel.h"
#include "device/SettingsRecord.h"
#include "device/SettingsTable.h"

namespace {

// A choice's name as zentilectl set takes it on its command line: a name with
// spaces ("Stretch 1 x 2") by its short alias ("1x2").
std::string ChoiceArgument(SettingGroup group, int choice)
{
    const SettingChoice& c = SettingsTable::Row(group).choices[size_t(choice)];
    // A spaced name is swapped only when it has an alias; a spaced name without one is passed as
    // it stands.
    const bool spaced = c.name.find(' ') != std::string_view::npos && !c.alias.empty();
    return std::string(spaced ? c.alias : c.name);
}

// " --option name" for choice k of a group.
std::string SetArgument(SettingGroup group, int choice)
{
    std::string argument = " ";
    argument += SettingsTable::Row(group).option;
    argument += ' ';
    argument += ChoiceArgument(group, choice);
    return argument;
}

}  // namespace

std::optional<WallLayout> WallLayoutFor(const BoxPacket& record)
{
    const std::optional<int> mode = Record::Mode(record);
    const SettingsTable::ModeShape* shape = mode ? SettingsTable::ShapeOf(*mode) : nullptr;
    // A mode the record does not name, or one that does not stretch, gives no layout.
    if (!shape || !shape->Stretches())
        return std::nullopt;
    WallLayout wall;
    wall.columns = shape->picture.columns;
    wall.rows = shape->picture.rows;
    // When the resolution has no entry in its list, width and height keep WallLayout's defaults.
    if (const ResolutionLists::Entry* entry =
            ResolutionLists::At(ResolutionLists::ListIndexFor(record), record[Record::kDp1Resolution])) {
        wall.width = entry->width;
        wall.height = entry->height;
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
    // Every change the box needs goes into one command: the probe takes each
    // change as zentilectl would make it, and the model decides what it then
    // offers.
    SettingsModel probe(record);
    std::string clone, why, options, layouts;
    if (Record::Clone(record)) {
        probe.Select(SettingGroup::Mode, 0);
        clone = port + " shows Clone, which has no seam to align";
        options += SetArgument(SettingGroup::Mode, 0);
        layouts = " (or " + ChoiceArgument(SettingGroup::Mode, 1) + ", " +
                  ChoiceArgument(SettingGroup::Mode, 2) + " as the wall is built)";
    }
    // A limit of 0 is raised with the keys.
    if (record[Record::kHLimit] == 0)
        probe.Select(SettingGroup::HLimit, 1);

    // Only the horizontal bezel decides; by now the probe already holds the Stretch and limit
    // changes.
    if (!SettingsModel::OfferedBezels(probe.Working()).h) {
        const std::optional<int> rate = SettingsModel::ChoiceWithValue(SettingGroup::FrameRate, 0);
        // The frame rate is changed only when the record's bit is set and some choice has the
        // value 0.
        if (Record::FrameRateBit(record) != 0 && rate) {
            probe.Select(SettingGroup::FrameRate, *rate);
            why += " at 120 Hz";
            options += SetArgument(SettingGroup::FrameRate, *rate);
        }
        // The last clock sync choice is taken as off, and it is asked for only when the record
        // holds another value.
        const int off = SettingsModel::kClockSyncs - 1;
        if (Record::ClockSync(record) != uint32_t(SettingsModel::ChoiceValue(SettingGroup::ClockSync, off))) {
            probe.Select(SettingGroup::ClockSync, off);
            const std::optional<int> sync =
                SettingsModel::ChoiceWithValue(SettingGroup::ClockSync, int(Record::ClockSync(record)));
            why += std::string(why.empty() ? "" : " and") + " with clock sync " +
                   (sync ? ChoiceArgument(SettingGroup::ClockSync, *sync) : std::string("set"));
            options += SetArgument(SettingGroup::ClockSync, off);
        }
        // When even these changes leave no bezel, the refusal names mode, frame rate and clock
        // sync all at once, with frame rate choice 0 standing in when no choice has the value 0.
        if (!SettingsModel::OfferedBezels(probe.Working()).h) {
            refusal.reason = port + " offers no bezel with its settings";
            refusal.command = set + SetArgument(SettingGroup::Mode, 0) +
                              SetArgument(SettingGroup::FrameRate, rate.value_or(0)) +
                              SetArgument(SettingGroup::ClockSync, off);
            return refusal;
        }
    }
    // No change needed: the refusal keeps an empty reason and command.
    if (options.empty())
        return refusal;
    if (clone.empty())
        refusal.reason = port + " offers no bezel" + why;
    else
        refusal.reason = clone + (why.empty() ? "" : ", and offers no bezel" + why);
    refusal.command = set + options + layouts;
    return refusal;
}

int BezelForGap(double gapMm, double panelWidthMm, int panelPixels, int limit)
{
    if (panelWidthMm <= 0 || limit <= 0)
        return 0;
    // Rounds to the nearest pixel; for example, 6 mm on a 600 mm panel of 1920 pixels gives
    // floor(19.2 + 0.5) = 19.
    const double value = std::floor(gapMm * double(panelPixels) / panelWidthMm + 0.5);
    if (value <= 0)
        return 0;
    // Clamped to the limit: with a limit of 10, that 19 becomes 10.
    return value >= double(limit) ? limit : int(value);
}
