/*
 * Translates between a box's 16-byte settings record and the panel's choices, and plans the
 * requests an apply sends. The helpers in the anonymous namespace do the record work: ChoicesFor
 * reads a record into choices, Pack writes choices back, and Choose and the Set functions apply
 * one edit and return a SettingsEffect naming what else changed. A SettingsModel holds the choices
 * next to a working record, either its own or one its owner keeps. After each edit it passes the
 * effect through Show, so the bezel and DP2 positions move as the record did. The static functions
 * answer offers and plans from a record alone.
 */
#include "device/SettingsModel.h"

#include "device/ResolutionLists.h"
#include "device/SettingsRecord.h"

namespace {

// True for choices 0 up to ChoiceCount(group) - 1. Negative and too-large choices fail.
bool InGroup(SettingGroup group, int choice)
{
    return choice >= 0 && choice < SettingsModel::ChoiceCount(group);
}

// Turns a choice into its table value and writes it to the group's field: the mode as clone bit
// and layout, clock sync cut to five bits, the frame rate as bit 15, and limits and ID as single
// bytes. Callers check InGroup first, because an out-of-group choice yields -1 here.
void WriteChoice(SettingGroup group, int choice, BoxPacket& record)
{
    const int value = SettingsModel::ChoiceValue(group, choice);
    switch (group) {
        case SettingGroup::Mode:
            Record::SetModeIndex(record, value);
            break;
        case SettingGroup::ClockSync:
            Record::SetClockSync(record, static_cast<uint32_t>(value));
            break;
        case SettingGroup::FrameRate:
            Record::SetFrameRateBit(record, static_cast<uint32_t>(value));
            break;
        case SettingGroup::HLimit:
            record[Record::kHLimit] = static_cast<uint8_t>(value);
            break;
        case SettingGroup::VLimit:
            record[Record::kVLimit] = static_cast<uint8_t>(value);
            break;
        case SettingGroup::Id:
            record[Record::kBoxId] = static_cast<uint8_t>(value);
            break;
    }
}

// The panel's choice of a group (const for const choices).
template <typename Choices>
auto& ChoiceOf(Choices& c, SettingGroup group)
{
    // The Id case breaks out so that the final return serves it. One template body gives both the
    // mutable and the const Of.
    switch (group) {
        case SettingGroup::Mode:
            return c.mode;
        case SettingGroup::ClockSync:
            return c.clockSync;
        case SettingGroup::FrameRate:
            return c.frameRate;
        case SettingGroup::HLimit:
            return c.hLimit;
        case SettingGroup::VLimit:
            return c.vLimit;
        case SettingGroup::Id:
            break;
    }
    return c.id;
}

// The choices a record loads as, before the sliders have their say:
// resolutions read as signed bytes (0xFF is -1), bezels unsigned; both
// rates' positions take the record's resolutions.
PanelChoices ChoicesFor(const BoxPacket& r)
{
    PanelChoices c;
    c.mode = Record::Mode(r);
    const uint32_t sync = Record::ClockSync(r);
    // Clock sync 0 and 1 map to choices 0 and 1. Any larger value, for example 2 or 17, loads as
    // choice 2.
    c.clockSync = sync <= 1 ? static_cast<int>(sync) : 2;
    c.frameRate = static_cast<int>(Record::FrameRateBit(r));
    // A limit byte that no choice holds loads as the group's last choice. An unknown ID loads as
    // choice 0.
    c.hLimit = SettingsModel::ChoiceWithValue(SettingGroup::HLimit, r[Record::kHLimit])
                   .value_or(SettingsModel::kHLimits - 1);
    c.vLimit = SettingsModel::ChoiceWithValue(SettingGroup::VLimit, r[Record::kVLimit])
                   .value_or(SettingsModel::kVLimits - 1);
    c.id = SettingsModel::ChoiceWithValue(SettingGroup::Id, r[Record::kBoxId]).value_or(0);
    // Through int8_t, 0xFF becomes -1 and 3 stays 3. Both rates get the same position, and Load
    // then keeps only the in-range ones.
    const int32_t dp1 = static_cast<int8_t>(r[Record::kDp1Resolution]);
    const int32_t dp2 = static_cast<int8_t>(r[Record::kDp2Resolution]);
    c.dp1 = {dp1, dp1};
    c.dp2 = {dp2, dp2};
    c.hBezel = r[Record::kHBezel];
    c.vBezel = r[Record::kVBezel];
    return c;
}

// Writes each group with an in-range choice in kSettingGroups order. The resolution bytes follow,
// taken from the positions of the rate the record now holds, so a frame-rate choice packed in the
// loop decides which pair is sent.
void Pack(const PanelChoices& c, BoxPacket& r)
{
    for (SettingGroup group : kSettingGroups) {
        const std::optional<int>& choice = c.Of(group);
        // The H limit "0" is not packed: its edit already wrote byte 11.
        if (choice && InGroup(group, *choice) && !(group == SettingGroup::HLimit && *choice == 0))
            WriteChoice(group, *choice, r);
    }
    // For example, after a frame-rate choice whose value is 1, rate is 1 and dp1[1] and dp2[1]
    // fill bytes 8 and 9. A position of -1 packs as 0xFF.
    const size_t rate = Record::FrameRateBit(r);
    r[Record::kDp1Resolution] = SettingsModel::StopByte(c.dp1[rate]);
    r[Record::kDp2Resolution] = SettingsModel::StopByte(c.dp2[rate]);
}

// Bezel compensation exists only at 60 Hz, so the bezels' offer follows the
// frame rate at once. The ID is written only by the pack.
SettingsEffect Choose(SettingGroup group, BoxPacket& r, int choice)
{
    SettingsEffect e;
    // An out-of-group choice, or any ID choice, returns an empty effect and leaves the record
    // untouched.
    if (!InGroup(group, choice) || group == SettingGroup::Id)
        return e;
    WriteChoice(group, choice, r);
    // Mode and frame rate can change labels, the resolution list and both offers. Clock sync can
    // change only the bezel offer.
    switch (group) {
        case SettingGroup::Mode:
        case SettingGroup::FrameRate:
            e.relabel = e.bezelOffer = e.resolutionOffer = true;
            break;
        case SettingGroup::ClockSync:
            e.bezelOffer = true;
            break;
        case SettingGroup::HLimit:
            // A new H limit makes the H bezel range new, so its byte goes to 0. The H limit 0 also
            // clears the V bezel and reports both values as zeroed.
            r[Record::kHBezel] = 0;
            e.newHLimit = e.bezelOffer = true;
            if (choice == 0) {
                r[Record::kVBezel] = 0;
                e.hBezelToZero = e.vBezelToZero = true;
            }
            break;
        case SettingGroup::VLimit:
            r[Record::kVBezel] = 0;
            e.newVLimit = e.bezelOffer = true;
            break;
        case SettingGroup::Id:
            break;
    }
    return e;
}

// A new DP1 resolution zeroes both bezel bytes and asks for the DP2 follow rule to run again.
// SetDp2 and the bezel setters write only their own byte.
SettingsEffect SetDp1(BoxPacket& r, int32_t stop)
{
    r[Record::kDp1Resolution] = SettingsModel::StopByte(stop);
    r[Record::kHBezel] = 0;
    r[Record::kVBezel] = 0;
    SettingsEffect e;
    e.hBezelToZero = e.vBezelToZero = e.resolutionOffer = true;
    return e;
}

void SetDp2(BoxPacket& r, int32_t stop)
{
    r[Record::kDp2Resolution] = SettingsModel::StopByte(stop);
}

void SetHBezel(BoxPacket& r, int32_t stop)
{
    r[Record::kHBezel] = SettingsModel::StopByte(stop);
}

void SetVBezel(BoxPacket& r, int32_t stop)
{
    r[Record::kVBezel] = SettingsModel::StopByte(stop);
}

// A query reads as "query", and a code that CommandName does not name reads as "unknown".
const char* RequestName(const PlannedRequest& r)
{
    if (r.query)
        return "query";
    const char* name = BoxProtocol::CommandName(r.code);
    return name ? name : "unknown";
}

}  // namespace

std::optional<int>& PanelChoices::Of(SettingGroup group)
{
    return ChoiceOf(*this, group);
}

const std::optional<int>& PanelChoices::Of(SettingGroup group) const
{
    return ChoiceOf(*this, group);
}

int SettingsModel::ChoiceCount(SettingGroup group)
{
    return SettingsTable::ChoiceCount(group);
}

int SettingsModel::ChoiceValue(SettingGroup group, int choice)
{
    // Indexes the table row only after InGroup passes; otherwise the result is -1.
    return InGroup(group, choice) ? SettingsTable::Row(group).choices[size_t(choice)].value : -1;
}

std::optional<int> SettingsModel::ChoiceWithValue(SettingGroup group, int value)
{
    // This is a linear search. With duplicate values the first choice wins, and a value that no
    // choice holds gives none.
    for (int k = 0; k < ChoiceCount(group); ++k) {
        if (ChoiceValue(group, k) == value)
            return k;
    }
    return std::nullopt;
}

// Decided in order. There is no offer when the H limit byte is 0 or the mode's shape does not
// stretch. At 120 Hz there is none for clock sync 0 to 2 in a defined mode, and both otherwise. At
// 60 Hz with clock sync 2, H is offered and V only when the picture has more than one row. Clock
// sync 0 or 1 in a defined mode offers none, and anything else offers both. For example, 60 Hz,
// clock sync 2 and a one-row stretch give {true, false}.
BezelsOffered SettingsModel::OfferedBezels(const BoxPacket& record)
{
    const std::optional<int> mode = Record::Mode(record);
    // A picture shown whole on every panel (Clone) has no seam to hide.
    const SettingsTable::ModeShape* shape = mode ? SettingsTable::ShapeOf(*mode) : nullptr;
    if (record[Record::kHLimit] == 0 || (shape && !shape->Stretches()))
        return {false, false};
    const uint32_t clockSync = Record::ClockSync(record);
    // A mode is now a stretch; none is the unused layout 3.
    const bool definedLayout = mode.has_value();
    if (Record::FrameRateBit(record) != 0) {
        const bool off = clockSync <= 2 && definedLayout;
        return {!off, !off};
    }
    // With clock sync off a stretch offers the V bezel where it has rows.
    if (clockSync == 2 && shape)
        return {true, shape->picture.rows > 1};
    if (clockSync <= 1 && definedLayout)
        return {false, false};
    return {true, true};
}

bool SettingsModel::Dp2FollowsDp1(const BoxPacket& record)
{
    const std::optional<int> mode = Record::Mode(record);
    // Compares the optional directly. An empty mode (layout 3 without clone) equals neither 0 nor
    // Clone, so DP2 follows there too.
    return mode != 0 && mode != Record::kCloneMode;
}

std::optional<int32_t> SettingsModel::FollowingDp2(const BoxPacket& record, int32_t dp1Stop)
{
    // With DP1 on no stop (-1), DP2 stays where it is.
    if (!Dp2FollowsDp1(record) || dp1Stop == -1)
        return std::nullopt;
    return dp1Stop;
}

int SettingsModel::FrameRateIndex(const BoxPacket& record)
{
    return static_cast<int>(Record::FrameRateBit(record));
}

int SettingsModel::ResolutionList(const BoxPacket& record)
{
    return ResolutionLists::ListIndexFor(record);
}

size_t SettingsModel::ResolutionCount(const BoxPacket& record)
{
    return ResolutionLists::Size(ResolutionList(record));
}

// --- plans ------------------------------------------------------------------------------

std::vector<uint8_t> ApplyPlan::Bytes(size_t i) const
{
    // at() throws std::out_of_range for an index past the plan.
    const PlannedRequest& r = requests.at(i);
    if (r.query)
        return {BoxProtocol::kQuery};
    // Every command carries the plan's whole record, and only bytes 0 to 3 are overwritten.
    BoxPacket p = record;
    p[0] = r.code;
    p[1] = BoxProtocol::kMarker1;
    p[2] = BoxProtocol::kMarker2;
    p[3] = r.value;
    return std::vector<uint8_t>(p.bytes.begin(), p.bytes.end());
}

std::string ApplyPlan::Describe() const
{
    std::string text;
    for (size_t i = 0; i < requests.size(); ++i) {
        const PlannedRequest& r = requests[i];
        text += "COM" + std::to_string(r.com) + " " + RequestName(r);
        if (!r.query)
            text += " code=" + std::to_string(r.code) + " value=" + std::to_string(r.value);
        // Each line ends with exactly the bytes Bytes(i) returns, in hex.
        text += ": " + BoxProtocol::HexBytes(Bytes(i), " ") + "\n";
    }
    return text;
}

// Example: confirmed and working differ only in the ID, 1 to 2, and box.boxId is 1. SettingsEqual
// ignores the ID, so the plan is set-ID with value 2, apply-end with 2, then a query. If the
// settings changed too, a settings command carrying 1 comes first.
ApplyPlan SettingsModel::PlanApply(const BoxPacket& confirmed, const BoxPacket& working, const PlanBox& box)
{
    ApplyPlan plan;
    plan.record = working;
    auto command = [&](uint8_t code, uint8_t value) {
        // Commands are never queries or quiet. The value byte is id as it stands when the command
        // is added.
        plan.requests.push_back(PlannedRequest{box.slot, box.com, code, value, false, false});
    };
    uint8_t id = box.boxId;
    if (!SettingsEqual(confirmed, working))
        command(BoxProtocol::kSettings, id);
    if (working[Record::kBoxId] != confirmed[Record::kBoxId]) {
        id = working[Record::kBoxId];
        command(BoxProtocol::kSetId, id);
    }
    command(BoxProtocol::kApplyEnd, id);
    plan.requests.push_back(PlannedRequest{box.slot, box.com, BoxProtocol::kQuery, 0, true, false});
    return plan;
}

ApplyPlan SettingsModel::PlanApplyToEveryBox(const BoxPacket& working, std::span<const PlanBox> boxes,
                                             const PlanBox& selected)
{
    ApplyPlan plan;
    plan.record = working;
    // A closed box is skipped. Each open box gets settings and apply-end carrying its own listed
    // ID, then a query. Three boxes with one closed, plus an open selection, give 2 × 3 + 1 = 7
    // requests.
    for (const PlanBox& box : boxes) {
        if (!box.open)
            continue;
        plan.requests.push_back(
            PlannedRequest{box.slot, box.com, BoxProtocol::kSettings, box.boxId, false, false});
        plan.requests.push_back(
            PlannedRequest{box.slot, box.com, BoxProtocol::kApplyEnd, box.boxId, false, false});
        plan.requests.push_back(PlannedRequest{box.slot, box.com, BoxProtocol::kQuery, 0, true, false});
    }
    // The records describe the selected box, not the last one that answered.
    if (selected.open)
        plan.requests.push_back(
            PlannedRequest{selected.slot, selected.com, BoxProtocol::kQuery, 0, true, true});
    return plan;
}

// --- the panel as a value -----------------------------------------------------------------

SettingsModel::SettingsModel()
{
    // working_ defaults to &own_, so this loads into the model's own record. The resolution
    // fallbacks are the zero positions choices_ starts with.
    Load(Record::InitialWorkingRecord());
}

// Delegates to the default constructor first, so resolution positions the loaded record lacks fall
// back to those the initial record gave.
SettingsModel::SettingsModel(const BoxPacket& loaded) : SettingsModel()
{
    Load(loaded);
}

// working_ is set before Load runs, so Load reads and writes the owner's record.
SettingsModel::SettingsModel(BoxPacket* working) : working_(working)
{
    Load(*working);
}

// The copy's working_ keeps its default &own_, so the copy never writes the other model's external
// record.
SettingsModel::SettingsModel(const SettingsModel& other) : own_(*other.working_), choices_(other.choices_) {}

SettingsModel& SettingsModel::operator=(const SettingsModel& other)
{
    *working_ = *other.working_;
    choices_ = other.choices_;
    return *this;
}

// As the window loads a record: every group takes its choice; both rates'
// resolution sliders move to the record's stops where they have them; the
// bezel ranges are rebuilt for the record's limits (value 0) and then take
// the record's values where they lie in range. The rebuilt sliders' reports
// then write the bezel values into the record.
SettingsEffect SettingsModel::Load(const BoxPacket& record)
{
    // Choices are read before *working_ is overwritten, because record may be *working_ itself, as
    // the pointer constructor passes it.
    const PanelChoices loaded = ChoicesFor(record);
    *working_ = record;
    // The previous positions are the fallback for a rate whose loaded stop is out of range. For
    // example, a resolution byte 0xFF loads as -1 and keeps the old position.
    const std::array<int32_t, 2> dp1 = choices_.dp1;
    const std::array<int32_t, 2> dp2 = choices_.dp2;
    choices_ = loaded;
    for (size_t rate = 0; rate < 2; ++rate) {
        const auto inRange = [&](int32_t v) { return v >= 0 && v < kResolutionStops[rate]; };
        choices_.dp1[rate] = inRange(loaded.dp1[rate]) ? loaded.dp1[rate] : dp1[rate];
        choices_.dp2[rate] = inRange(loaded.dp2[rate]) ? loaded.dp2[rate] : dp2[rate];
    }
    // Bezels compare unsigned with the record's own limit bytes. With H limit 50, an H bezel of 50
    // stays and 51 becomes 0. The result is written back so that record and positions agree.
    choices_.hBezel = loaded.hBezel <= record[Record::kHLimit] ? loaded.hBezel : 0;
    choices_.vBezel = loaded.vBezel <= record[Record::kVLimit] ? loaded.vBezel : 0;
    (*working_)[Record::kHBezel] = StopByte(choices_.hBezel);
    (*working_)[Record::kVBezel] = StopByte(choices_.vBezel);
    // The bezel ranges are new; the offers and the lists follow the record.
    const SettingsEffect everything{.relabel = true,
                                    .newHLimit = true,
                                    .newVLimit = true,
                                    .bezelOffer = true,
                                    .resolutionOffer = true,
                                    .choices = true};
    // DP2 of the record's rate then goes onto DP1's stop where DP2 follows.
    ShowDp2();
    return everything;
}

BoxPacket SettingsModel::Packed() const
{
    BoxPacket r = *working_;
    Pack(choices_, r);
    return r;
}

bool SettingsModel::Shows(const BoxPacket& record) const
{
    BoxPacket shown = record;
    Pack(choices_, shown);
    // Pack skips the H limit choice 0, so its zero byte is set here. The bezels come from the
    // positions and the ID from record itself, so the ID never causes a mismatch and every other
    // byte must match.
    if (choices_.hLimit == 0)
        shown[Record::kHLimit] = 0;
    shown[Record::kHBezel] = StopByte(choices_.hBezel);
    shown[Record::kVBezel] = StopByte(choices_.vBezel);
    shown[Record::kBoxId] = record[Record::kBoxId];
    return shown == record;
}

SettingsEffect SettingsModel::Show(const SettingsEffect& e)
{
    // Either a zeroed value or a new range puts a bezel position to 0. Only resolutionOffer moves
    // another slider; the other flags pass through for the view.
    if (e.hBezelToZero || e.newHLimit)
        choices_.hBezel = 0;
    if (e.vBezelToZero || e.newVLimit)
        choices_.vBezel = 0;
    if (e.resolutionOffer)
        ShowDp2();
    return e;
}

void SettingsModel::ShowDp2()
{
    const size_t rate = Record::FrameRateBit(*working_);
    if (const auto dp2 = FollowingDp2(*working_, choices_.dp1[rate]))
        choices_.dp2[rate] = *dp2;
}

SettingsEffect SettingsModel::Select(SettingGroup group, int choice)
{
    // A choice outside the group stores nothing. An ID choice is stored, although Choose then
    // leaves the record alone.
    if (!InGroup(group, choice))
        return {};
    choices_.Of(group) = choice;
    return Show(Choose(group, *working_, choice));
}

SettingsEffect SettingsModel::MoveDp1(int32_t stop)
{
    // The position goes to the rate the working record holds, and SetDp1's effect then puts both
    // bezel positions to 0.
    choices_.dp1[Record::FrameRateBit(*working_)] = stop;
    return Show(SetDp1(*working_, stop));
}

void SettingsModel::MoveDp2(int32_t stop)
{
    choices_.dp2[Record::FrameRateBit(*working_)] = stop;
    SetDp2(*working_, stop);
}

SettingsEffect SettingsModel::MoveDp1(int rate, int32_t stop)
{
    if (rate == FrameRateIndex(*working_))
        return MoveDp1(stop);
    // A rate that is neither the current one nor 0 or 1 is ignored, and the effect is empty.
    if (rate == 0 || rate == 1)
        choices_.dp1[size_t(rate)] = stop;
    return {};
}

void SettingsModel::MoveDp2(int rate, int32_t stop)
{
    if (rate == FrameRateIndex(*working_))
        MoveDp2(stop);
    else if (rate == 0 || rate == 1)
        choices_.dp2[size_t(rate)] = stop;
}

SettingsEffect SettingsModel::OfferAgain()
{
    // Show acts only on resolutionOffer here, so the only position that can move is DP2 of the
    // shown rate.
    return Show(SettingsEffect{.bezelOffer = true, .resolutionOffer = true});
}

void SettingsModel::MoveHBezel(int32_t stop)
{
    // The stop is stored and written as given, with no range check; -1 packs as 0xFF.
    choices_.hBezel = stop;
    SetHBezel(*working_, stop);
}

void SettingsModel::MoveVBezel(int32_t stop)
{
    choices_.vBezel = stop;
    SetVBezel(*working_, stop);
}
