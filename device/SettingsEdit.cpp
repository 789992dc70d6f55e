/*
 * Turns typed or preset-given values into SettingsChanges and applies them to a SettingsModel the
 * way the window would. ParseChoiceName, ParseBezelValue and ResolvePosition convert text into
 * record values or list positions using the settings table, and SetChange stores a group's value
 * into the matching optional. EditPanel replays the changes on the panel in a fixed order. It
 * reads the working record again after mode, clock sync, frame rate and limits, so the resolution
 * and bezel checks see the resulting list and sliders. EditRecord runs this on a fresh model and
 * packs the result. Refusals carry the field and a reason built from list names, ranges and
 * choices.
 */
#include "device/SettingsEdit.h"

#include <cctype>

#include "device/ResolutionLists.h"
#include "device/SettingsModel.h"
#include "device/SettingsRecord.h"
#include "device/WholeNumber.h"

namespace {

std::string Lower(std::string_view text)
{
    std::string s;
    // The cast to unsigned char keeps std::tolower defined for bytes above 0x7F.
    for (char c : text)
        s += char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Text without spaces, lower case: "3840 x 2160" and "3840X2160" compare equal.
std::string Squeezed(std::string_view text)
{
    std::string s;
    for (char c : text)
        if (c != ' ')
            s += char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A choice's value, a position or a bezel typed as a number.
bool ParseSmallNumber(std::string_view text, int& value)
{
    // Accepts whole numbers from 0 to 9999 only, and value is left untouched when the text is not
    // one.
    const std::optional<int> number = ParseWholeNumber(text, 0, 9999);
    if (number)
        value = *number;
    return number.has_value();
}

std::string ListName(const BoxPacket& record)
{
    // For example "the Clone 120 Hz list", built from the record's mode text and frame-rate bit.
    return "the " + ModeText(record) + " " + (Record::FrameRateBit(record) ? "120" : "60") + " Hz list";
}

std::string ListRange(const BoxPacket& record)
{
    // The last position is Size - 1, so a 120 Hz list gives "0 to 4".
    return "0 to " + std::to_string(ResolutionLists::Size(ResolutionLists::ListIndexFor(record)) - 1);
}

// What a resolution may be in a record's list: "positions 0 to 4 or their
// texts: 1920 x 1080, ...".
std::string ListChoices(const BoxPacket& record)
{
    const int list = ResolutionLists::ListIndexFor(record);
    std::string text = "positions " + ListRange(record) + " or their texts: ";
    // At cannot be null here because i stays below Size of the same list.
    for (size_t i = 0; i < ResolutionLists::Size(list); ++i)
        text += (i ? ", " : "") + ResolutionLists::TextOf(*ResolutionLists::At(list, i));
    return text;
}

// The position of a resolution a command gives in the list of working, and
// the text a preset gives beside it checked; -1, with the reason, when the
// list has no such position or the position holds another text.
int ResolutionPosition(const std::string& typed, const std::optional<std::string>& text,
                       const BoxPacket& working, std::string& reason)
{
    const int list = ResolutionLists::ListIndexFor(working);
    // A numeric text is taken as a position and anything else as an entry text. Only then, when a
    // preset gave a text beside it, must that text match the entry at the position, with spaces
    // and case ignored.
    const int position = ResolvePosition(typed, list);
    if (position < 0) {
        reason = "'" + typed + "' is not in " + ListName(working) + " (" + ListChoices(working) + ")";
        return -1;
    }
    const std::string shown = ResolutionLists::TextOf(*ResolutionLists::At(list, size_t(position)));
    if (text && Squeezed(*text) != Squeezed(shown)) {
        reason = "position " + typed + " is " + shown + " in " + ListName(working) + ", not " + *text;
        return -1;
    }
    return position;
}

}  // namespace

namespace {

// The setting group a field edits; none for the sliders' fields.
std::optional<SettingGroup> GroupOf(SettingField field)
{
    // The resolution and bezel fields have no settings-table group. Their names come from the
    // fixed arrays in OptionName and PresetKey.
    switch (field) {
        case SettingField::Mode:
            return SettingGroup::Mode;
        case SettingField::ClockSync:
            return SettingGroup::ClockSync;
        case SettingField::FrameRate:
            return SettingGroup::FrameRate;
        case SettingField::HLimit:
            return SettingGroup::HLimit;
        case SettingField::VLimit:
            return SettingGroup::VLimit;
        case SettingField::Id:
            return SettingGroup::Id;
        case SettingField::Dp1:
        case SettingField::Dp2:
        case SettingField::HBezel:
        case SettingField::VBezel:
            break;
    }
    return std::nullopt;
}

}  // namespace

const char* OptionName(SettingField field)
{
    if (const auto group = GroupOf(field))
        return SettingsTable::Row(*group).option.data();
    // Indexed by SettingField value, so the array must follow the enumeration's order. Only Dp1,
    // Dp2, HBezel and VBezel are reached here.
    static const char* const names[] = {"", "", "", "--dp1", "--dp2", "", "", "--h-bezel", "--v-bezel", ""};
    return names[static_cast<int>(field)];
}

const char* PresetKey(SettingField field)
{
    if (const auto group = GroupOf(field))
        return SettingsTable::Row(*group).presetKey.data();
    static const char* const keys[] = {"", "", "", "dp1", "dp2", "", "", "h_bezel", "v_bezel", ""};
    return keys[static_cast<int>(field)];
}

bool SettingsChanges::Any() const
{
    // dp1Text, dp2Text and bezelsWhereOffered are not counted, so a text without a position asks
    // for no change.
    return mode || clockSync || frameRateBit || dp1 || dp2 || hLimit || vLimit || hBezel || vBezel || id;
}

bool ParseChoiceName(SettingGroup group, std::string_view text, int& value)
{
    const SettingGroupRow& row = SettingsTable::Row(group);
    int number = 0;
    // A Number group matches only a number that is the record value of some choice, not its
    // position.
    if (row.match == NameMatch::Number) {
        if (!ParseSmallNumber(text, number) || !SettingsModel::ChoiceWithValue(group, number))
            return false;
        value = number;
        return true;
    }
    // Squeezed groups ignore spaces and case, so 1x2 matches "Stretch 1 x 2" only if the table
    // gives such an alias. Other groups ignore only case.
    const auto key = [&](std::string_view t) {
        return row.match == NameMatch::Squeezed ? Squeezed(t) : Lower(t);
    };
    const std::string typed = key(text);
    for (const SettingChoice& choice : row.choices) {
        for (std::string_view name : {choice.name, choice.alias, choice.alias2}) {
            // Empty alias slots are skipped, so an empty text cannot match a choice that lacks an
            // alias. The first match in table order wins, and value is untouched when none
            // matches.
            if (!name.empty() && typed == key(name)) {
                value = choice.value;
                return true;
            }
        }
    }
    return false;
}

std::string ChoicesText(SettingGroup group)
{
    const auto choices = SettingsTable::Row(group).choices;
    // The ID range is given by the first and last choice names, so it relies on the table listing
    // IDs in order.
    if (group == SettingGroup::Id)
        return "a box ID from " + std::string(choices.front().name) + " to " +
               std::string(choices.back().name);
    // Names matched without their spaces are quoted, as they are typed.
    const bool quoted = SettingsTable::Row(group).match == NameMatch::Squeezed;
    std::string text = "one of ";
    for (size_t i = 0; i < choices.size(); ++i) {
        const std::string name(choices[i].name);
        text += (i ? ", " : "") + (quoted ? "\"" + name + "\"" : name);
    }
    return text;
}

std::string_view ChoiceName(SettingGroup group, int value)
{
    const std::optional<int> choice = SettingsModel::ChoiceWithValue(group, value);
    return choice ? SettingsTable::Row(group).choices[size_t(*choice)].name : std::string_view{};
}

void SetChange(SettingsChanges& c, SettingGroup group, int value)
{
    // A group with no case here leaves changes untouched.
    switch (group) {
        case SettingGroup::Mode:
            c.mode = value;
            break;
        case SettingGroup::ClockSync:
            c.clockSync = uint32_t(value);
            break;
        case SettingGroup::FrameRate:
            c.frameRateBit = uint32_t(value);
            break;
        case SettingGroup::HLimit:
            c.hLimit = value;
            break;
        case SettingGroup::VLimit:
            c.vLimit = value;
            break;
        case SettingGroup::Id:
            c.id = value;
            break;
    }
}

// Any stop of the widest bezel slider; EditPanel refuses one beyond the limit.
bool ParseBezelValue(std::string_view text, int& value)
{
    // The bound is the record value of the last, widest H limit choice, and it holds for the V
    // bezel as well. The actual limit of the edited record is checked later in EditPanel.
    const int widest = SettingsModel::ChoiceValue(SettingGroup::HLimit, SettingsModel::kHLimits - 1);
    int v = 0;
    if (!ParseSmallNumber(text, v) || v > widest)
        return false;
    value = v;
    return true;
}

int ResolvePosition(std::string_view text, int listIndex)
{
    const size_t size = ResolutionLists::Size(listIndex);
    int position = 0;
    // A numeric text is always a position, never an entry text. A number at or past the list size
    // gives -1.
    if (ParseSmallNumber(text, position))
        return size_t(position) < size ? position : -1;
    const std::string wanted = Squeezed(text);
    for (size_t i = 0; i < size; ++i) {
        if (Squeezed(ResolutionLists::TextOf(*ResolutionLists::At(listIndex, i))) == wanted)
            return int(i);
    }
    return -1;
}

std::string ModeText(const BoxPacket& record)
{
    const std::optional<int> mode = Record::Mode(record);
    // A record whose mode has no choice reads as "layout 3".
    return mode ? std::string(ChoiceName(SettingGroup::Mode, *mode)) : "layout 3";
}

bool EditPanel(SettingsModel& panel, const SettingsChanges& c, EditError& error)
{
    // Setting the field and reason and returning false in one call lets every refusal be a single
    // return.
    auto fail = [&](SettingField field, std::string reason) {
        error.field = field;
        error.reason = std::move(reason);
        return false;
    };
    // Mode, clock sync and frame rate go first, because together they select the resolution list
    // and which bezels are offered.
    if (c.mode)
        panel.Select(SettingGroup::Mode, *c.mode);
    if (c.clockSync)
        panel.Select(SettingGroup::ClockSync, int(*c.clockSync));
    if (c.frameRateBit)
        panel.Select(SettingGroup::FrameRate, int(*c.frameRateBit));
    // A limit the record already holds is no edit: choosing it would put its
    // bezel back to 0.
    if (c.hLimit && *c.hLimit != panel.Working()[Record::kHLimit])
        panel.Select(SettingGroup::HLimit,
                     SettingsModel::ChoiceWithValue(SettingGroup::HLimit, *c.hLimit).value_or(-1));
    if (c.vLimit && *c.vLimit != panel.Working()[Record::kVLimit])
        panel.Select(SettingGroup::VLimit,
                     SettingsModel::ChoiceWithValue(SettingGroup::VLimit, *c.vLimit).value_or(-1));

    // Resolutions are positions in the list of the resulting mode and rate; a
    // position the panel already shows is no edit.
    const BoxPacket& working = panel.Working();
    // Read only after the selections above, so list, size and rate describe the resulting mode and
    // frame rate. rate picks which of the panel's per-rate DP1 positions is compared.
    const int list = SettingsModel::ResolutionList(working);
    const size_t size = SettingsModel::ResolutionCount(working);
    const size_t rate = size_t(SettingsModel::FrameRateIndex(working));
    std::string reason;
    // A DP1 the panel already shows at this rate is not moved again.
    if (c.dp1) {
        const int position = ResolutionPosition(*c.dp1, c.dp1Text, working, reason);
        if (position < 0)
            return fail(SettingField::Dp1, reason);
        if (position != panel.Choices().dp1[rate])
            panel.MoveDp1(position);
    } else if (working[Record::kDp1Resolution] >= size) {
        return fail(SettingField::Dp1, "the box's DP1 position " +
                                           std::to_string(working[Record::kDp1Resolution]) + " is not in " +
                                           ListName(working) + "; give --dp1 (" + ListRange(working) + ")");
    }
    // Where DP2 follows DP1, a given DP2 must resolve to the panel's DP1 position after any DP1
    // move above, and nothing is moved. A DP2 that names no entry resolves to -1 and is refused
    // too.
    if (SettingsModel::Dp2FollowsDp1(working)) {
        if (c.dp2 && ResolvePosition(*c.dp2, list) != panel.Choices().dp1[rate])
            return fail(SettingField::Dp2, "DP2 follows DP1 in " + ModeText(working) +
                                               "; leave it out or give the DP1 resolution");
    } else if (c.dp2) {
        const int position = ResolutionPosition(*c.dp2, c.dp2Text, working, reason);
        if (position < 0)
            return fail(SettingField::Dp2, reason);
        panel.MoveDp2(position);
    } else if (working[Record::kDp2Resolution] >= size) {
        return fail(SettingField::Dp2, "the box's DP2 position " +
                                           std::to_string(working[Record::kDp2Resolution]) + " is not in " +
                                           ListName(working) + "; give --dp2 (" + ListRange(working) + ")");
    }

    // Bezels: only where the model offers the slider, and within its limit.
    const BezelsOffered offered = SettingsModel::OfferedBezels(working);
    const char* needs = "; bezels need 60 Hz, clock sync OFF, a stretch mode and an H limit above 0";
    // From a preset (bezelsWhereOffered), a bezel whose slider is not offered is skipped and the
    // box's value kept. A command giving the same bezel is refused by the next line.
    if (c.hBezel && !(c.bezelsWhereOffered && !offered.h)) {
        if (!offered.h)
            return fail(SettingField::HBezel,
                        "no H bezel is offered with these settings" + std::string(needs));
        // The limit compared is the working record's, which includes any H limit change made
        // above.
        if (*c.hBezel > working[Record::kHLimit])
            return fail(SettingField::HBezel, std::to_string(*c.hBezel) + " is beyond the H limit " +
                                                  std::to_string(working[Record::kHLimit]));
        panel.MoveHBezel(*c.hBezel);
    }
    // The same rule as for the H bezel, against the V slider and the V limit.
    if (c.vBezel && !(c.bezelsWhereOffered && !offered.v)) {
        if (!offered.v)
            return fail(SettingField::VBezel, "no V bezel is offered with these settings" +
                                                  std::string(needs) + " (V only in Stretch 2 x 2)");
        if (*c.vBezel > working[Record::kVLimit])
            return fail(SettingField::VBezel, std::to_string(*c.vBezel) + " is beyond the V limit " +
                                                  std::to_string(working[Record::kVLimit]));
        panel.MoveVBezel(*c.vBezel);
    }
    if (c.id)
        panel.Select(SettingGroup::Id, SettingsModel::ChoiceWithValue(SettingGroup::Id, *c.id).value_or(-1));
    return true;
}

bool EditRecord(const BoxPacket& base, const SettingsChanges& changes, BoxPacket& out, EditError& error)
{
    // A fresh model is loaded from base, and out is written only when every change was accepted,
    // so a partly edited panel never reaches the caller.
    SettingsModel panel(base);
    if (!EditPanel(panel, changes, error))
        return false;
    out = panel.Packed();
    return true;
}
