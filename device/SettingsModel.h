#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "device/BoxPacket.h"
#include "device/ResolutionLists.h"
#include "device/SettingsTable.h"

// The rule book of a box's settings, in one place for the control centre and
// the command-line tool: the panel's choices and their mapping to and from the
// 16-byte record, what the settings offer, what each edit does to the record
// and to the other choices, and the requests an apply sends. Pure: no window,
// no clock, no port.

// Which bezel adjustments a record allows.
struct BezelsOffered {
    bool h = false;
    bool v = false;
    bool operator==(const BezelsOffered&) const = default;
};

// What an edit changed besides its own field, for whoever shows the choices:
// the resolution list may differ, a bezel value went back to 0, a bezel range
// is new (0 to the new limit, value 0), which bezels are offered or whether
// DP2 follows DP1 may differ (and where it follows, DP2 goes onto DP1's stop),
// or, after a load, every choice.
struct SettingsEffect {
    bool relabel = false;
    bool hBezelToZero = false;
    bool vBezelToZero = false;
    bool newHLimit = false;
    bool newVLimit = false;
    bool bezelOffer = false;
    bool resolutionOffer = false;
    // A load: every choice and slider position is shown anew.
    bool choices = false;
    bool operator==(const SettingsEffect&) const = default;
};

// Every choice the panel holds. A group without a choice (a record the panel
// cannot show) is empty; positions are slider stops, -1 for a thumb on no
// stop. The resolution positions are kept per frame rate (0: 60 Hz, 1:
// 120 Hz), as the panel has a pair of sliders for each.
struct PanelChoices {
    std::optional<int> mode;
    std::optional<int> clockSync;
    std::optional<int> frameRate;
    std::optional<int> hLimit;
    std::optional<int> vLimit;
    std::optional<int> id;
    std::array<int32_t, 2> dp1{};
    std::array<int32_t, 2> dp2{};
    int32_t hBezel = 0;
    int32_t vBezel = 0;
    bool operator==(const PanelChoices&) const = default;

    // The choice of a radio group.
    std::optional<int>& Of(SettingGroup group);
    const std::optional<int>& Of(SettingGroup group) const;
};

// One request of an apply: a command (code, value in byte 3) or the query, to
// the box at list position slot on port com. A quiet query is a re-read whose
// failure is not reported.
struct PlannedRequest {
    int slot = 0;
    int com = 0;
    uint8_t code = 0;
    uint8_t value = 0;
    bool query = false;
    bool quiet = false;
    bool operator==(const PlannedRequest&) const = default;
};

// The requests of an apply, in order, and the record every command carries.
struct ApplyPlan {
    BoxPacket record;
    std::vector<PlannedRequest> requests;

    // The 16 bytes of request i (the record stamped with code, markers and
    // value); the single query byte for a query.
    std::vector<uint8_t> Bytes(size_t i) const;
    // One line per request: "COM3 settings code=0 value=1: 00 54 44 01 ..."
    // and "COM3 query: ff".
    std::string Describe() const;
    bool operator==(const ApplyPlan&) const = default;
};

// A listed box as a plan sees it.
struct PlanBox {
    int slot = 0;
    int com = 0;
    uint8_t boxId = 0;
    bool open = true;
};

class SettingsModel {
public:
    // The choice counts of the settings table's groups.
    static constexpr int kModes = SettingsTable::ChoiceCount(SettingGroup::Mode);
    static constexpr int kClockSyncs = SettingsTable::ChoiceCount(SettingGroup::ClockSync);
    static constexpr int kFrameRates = SettingsTable::ChoiceCount(SettingGroup::FrameRate);
    static constexpr int kHLimits = SettingsTable::ChoiceCount(SettingGroup::HLimit);
    static constexpr int kVLimits = SettingsTable::ChoiceCount(SettingGroup::VLimit);
    static constexpr int kIds = SettingsTable::ChoiceCount(SettingGroup::Id);
    static constexpr int kCloneChoice = 3;
    // The steps between the limits' choices (H from 0, V from one step).
    static constexpr uint8_t kHLimitStep = SettingsTable::kHLimits[1].value;
    static constexpr uint8_t kVLimitStep = SettingsTable::kVLimits[0].value;
    // Stops of the resolution sliders at 60 Hz and at 120 Hz.
    static constexpr std::array<int32_t, 2> kResolutionStops = {int32_t(ResolutionLists::kEntries60Hz),
                                                                int32_t(ResolutionLists::kEntries120Hz)};

    // A slider's stop as a record byte: no stop (-1) becomes 0xFF.
    static uint8_t StopByte(int32_t stop) { return static_cast<uint8_t>(stop); }
    static int ChoiceCount(SettingGroup group);

    // --- mapping between choices and record --------------------------------------------
    // The record value of a choice: mode index, clock sync, frame-rate bit, H
    // limit, V limit or ID; -1 for a choice outside the group.
    static int ChoiceValue(SettingGroup group, int choice);
    // The choice whose record value is value; none when no choice has it.
    static std::optional<int> ChoiceWithValue(SettingGroup group, int value);

    // --- what the settings offer ----------------------------------------------------------
    // Bezel compensation exists only at 60 Hz with clock sync "OFF", outside
    // Clone and with an H limit above 0: H alone in the 1 x 2 and 1 x 4
    // stretches, H and V in 2 x 2. Settings the box never reports (clock sync
    // above 2, the unused layout 3) leave both offered.
    static BezelsOffered OfferedBezels(const BoxPacket& record);
    // DP2 has a resolution of its own in "Stretch 1 x 2" and in Clone; in the
    // other stretches both outputs show one picture and DP2 follows DP1.
    static bool Dp2FollowsDp1(const BoxPacket& record);
    // Where the DP2 slider of the record's frame rate goes when DP1 stands on
    // dp1Stop: onto it where DP2 follows DP1, nowhere new otherwise or when
    // DP1 is on no stop.
    static std::optional<int32_t> FollowingDp2(const BoxPacket& record, int32_t dp1Stop);
    static int FrameRateIndex(const BoxPacket& record);
    // The resolution list of the record's mode and frame rate, and its size.
    static int ResolutionList(const BoxPacket& record);
    static size_t ResolutionCount(const BoxPacket& record);

    // --- the request plan of an apply ---------------------------------------------------
    // One box: settings (when they differ from the confirmed record), set-ID
    // (when the ID differs; later commands then carry the new ID), apply-end,
    // query.
    static ApplyPlan PlanApply(const BoxPacket& confirmed, const BoxPacket& working, const PlanBox& box);
    // Every listed box whose link is open: settings, apply-end and query each,
    // no set-ID; then the selected box is read again, quietly, when its link
    // is open.
    static ApplyPlan PlanApplyToEveryBox(const BoxPacket& working, std::span<const PlanBox> boxes,
                                         const PlanBox& selected);

    // --- the panel as a value ----------------------------------------------------------
    // The choices and working record of a panel that starts as the window
    // does and is then loaded from a record: edits go through the rules below
    // and the positions follow their effects as the window's sliders do.
    SettingsModel();
    explicit SettingsModel(const BoxPacket& loaded);
    // A panel over a working record its owner keeps (the window's session,
    // whose requests send that record): edits write it in place. The panel
    // starts loaded from it.
    explicit SettingsModel(BoxPacket* working);
    // A copy keeps a record of its own; an assignment writes the other's
    // record into this panel's record, wherever that is kept.
    SettingsModel(const SettingsModel& other);
    SettingsModel& operator=(const SettingsModel& other);

    // Every group takes the record's choice: values outside a group's choices
    // load as its last choice (the ID as "ID 1"), the stretch layout 3
    // selects no mode. Both rates' resolution sliders move to the record's
    // stops where they have them (resolutions read as signed bytes, 0xFF is
    // no stop); the bezel sliders are rebuilt for the record's limits (value
    // 0) and then take its values where they lie in range, and their reports
    // write those values into the record. Returns everything a view shows
    // anew.
    SettingsEffect Load(const BoxPacket& record);
    const BoxPacket& Working() const { return *working_; }
    const PanelChoices& Choices() const { return choices_; }
    // The working record with the choices packed in, as an apply sends it:
    // each chosen group's field (the H limit "0" is not packed: its edit
    // already wrote byte 11), then the resolutions of the frame rate just written.
    // Bezels are not packed: their edits keep bytes 13 and 14 current. Other
    // bits and bytes stay.
    BoxPacket Packed() const;
    // Whether the panel shows the record's settings: each chosen group's
    // value (the H limit "0" too), the resolutions of the record's frame rate
    // and the bezel values. The ID is left out: an apply to every box sends
    // none, and the pack writes the chosen one.
    bool Shows(const BoxPacket& record) const;

    // Each edit writes its field at once and returns what else a view shows
    // anew. A new H limit puts the H bezel to 0, the H limit 0 both bezels; a
    // new V limit the V bezel; a new DP1 resolution both bezels. The frame
    // rate keeps bytes 8 and 9 (the new rate's sliders report, or the pack
    // writes them); the ID is written only by the pack. A choice outside its
    // group changes nothing. Where DP2 follows DP1, DP2 goes onto DP1's stop.
    SettingsEffect Select(SettingGroup group, int choice);
    // The resolution sliders of the working record's frame rate.
    SettingsEffect MoveDp1(int32_t stop);
    void MoveDp2(int32_t stop);
    // A resolution slider of the given frame rate: of the working record's
    // rate, the edit above; of the other rate (a slider held while the rate
    // changed, let go now), its stop is kept for that rate and nothing of the
    // rate shown moves: no record byte, no bezel, no other slider.
    SettingsEffect MoveDp1(int rate, int32_t stop);
    void MoveDp2(int rate, int32_t stop);
    void MoveHBezel(int32_t stop);
    void MoveVBezel(int32_t stop);
    // The offers of the working record shown again, as after the panel was
    // locked: which bezels and whether DP2 follows DP1 (where it does, DP2
    // goes onto DP1's stop, as the view's slider does).
    SettingsEffect OfferAgain();

private:
    // The positions an edit's effect moves; returns the effect.
    SettingsEffect Show(const SettingsEffect& effect);
    // Where DP2 follows DP1, the shown rate's DP2 goes onto DP1's stop.
    void ShowDp2();

    BoxPacket own_;
    BoxPacket* working_ = &own_;
    PanelChoices choices_;
};
