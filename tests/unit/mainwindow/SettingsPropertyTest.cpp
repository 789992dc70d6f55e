// The window and zentilectl held to one another: seeded random sequences of
// edits, each made on the headless window the way its controls report it and
// through zentilectl's edit path, end in the same record, the same panel
// choices and the same apply plan wherever zentilectl accepts the edit. An edit zentilectl refuses is a
// value the window could not produce, and is left out on both sides.
//
// ZT_SETTINGS_SEED=<n> replays one run; the seed is printed on failure.
#include <cstdlib>
#include <random>
#include <sstream>

#include "MainWindowTestSupport.h"
#include "device/SettingsEdit.h"
#include "device/SettingsModel.h"
#include "device/SettingsRecord.h"

using namespace mwtest;

namespace {

constexpr int kSequences = 1000;
constexpr int kMaxEdits = 12;

enum class EditKind { Mode, ClockSync, FrameRate, HLimit, VLimit, Id, Dp1, Dp2, HBezel, VBezel, Count };

struct Edit {
    EditKind kind;
    int value;  // a choice index, or a slider stop
};

std::string Describe(const Edit& e)
{
    static const char* const names[] = {"mode", "clock-sync", "frame-rate", "h-limit", "v-limit",
                                        "id",   "dp1",        "dp2",        "h-bezel", "v-bezel"};
    return std::string(names[int(e.kind)]) + "=" + std::to_string(e.value);
}

std::string Hex(const BoxPacket& p)
{
    std::ostringstream s;
    for (uint8_t b : p.bytes)
        s << std::hex << (b < 16 ? "0" : "") << int(b) << ' ';
    return s.str();
}

// A record a box could report: every field one of its choices, the
// resolutions in the list of its mode and rate, the bezels within their
// limits; reserved bits, byte 10 and the firmware anything.
BoxPacket RandomBoxRecord(std::mt19937& rng)
{
    auto pick = [&](int n) { return int(rng() % uint32_t(n)); };
    BoxPacket r;
    Record::SetSettingsWord(r, rng() & ~0x80FFu);
    Record::SetModeIndex(r, pick(4));
    Record::SetClockSync(r, uint32_t(pick(3)));
    Record::SetFrameRateBit(r, uint32_t(pick(2)));
    const int stops = SettingsModel::kResolutionStops[Record::FrameRateBit(r)];
    r[Record::kFirmware] = uint8_t(rng());
    r[Record::kBoxId] = uint8_t(1 + pick(6));
    r[Record::kDp1Resolution] = uint8_t(pick(stops));
    r[Record::kDp2Resolution] =
        SettingsModel::Dp2FollowsDp1(r) ? r[Record::kDp1Resolution] : uint8_t(pick(stops));
    r[10] = uint8_t(rng());
    r[Record::kHLimit] = uint8_t(SettingsModel::kHLimitStep * pick(6));
    r[Record::kVLimit] = uint8_t(SettingsModel::kVLimitStep * (1 + pick(4)));
    r[Record::kHBezel] = uint8_t(pick(r[Record::kHLimit] + 1));
    r[Record::kVBezel] = uint8_t(pick(r[Record::kVLimit] + 1));
    r[Record::kEnd] = BoxProtocol::kEndMarker;
    return r;
}

// The edit as zentilectl's options carry it.
SettingsChanges ChangesFor(const Edit& e)
{
    SettingsChanges c;
    switch (e.kind) {
        case EditKind::Mode:
            c.mode = e.value;
            break;
        case EditKind::ClockSync:
            c.clockSync = uint32_t(e.value);
            break;
        case EditKind::FrameRate:
            c.frameRateBit = uint32_t(e.value);
            break;
        case EditKind::HLimit:
            c.hLimit = SettingsModel::ChoiceValue(SettingGroup::HLimit, e.value);
            break;
        case EditKind::VLimit:
            c.vLimit = SettingsModel::ChoiceValue(SettingGroup::VLimit, e.value);
            break;
        case EditKind::Id:
            c.id = e.value + 1;
            break;
        case EditKind::Dp1:
            c.dp1 = std::to_string(e.value);
            break;
        case EditKind::Dp2:
            c.dp2 = std::to_string(e.value);
            break;
        case EditKind::HBezel:
            c.hBezel = e.value;
            break;
        case EditKind::VBezel:
            c.vBezel = e.value;
            break;
        case EditKind::Count:
            break;
    }
    return c;
}

class SettingsProperty : public MainWindowTest {
protected:
    void SetUp() override
    {
        Start();
        EnablePanel();
    }

    void Drain()
    {
        while (host_.DispatchPending() != 0) {
        }
    }

    // What the controls show: each group's one selected button (none when
    // none or several are), every slider's stop.
    PanelChoices Shown()
    {
        PanelChoices c;
        for (SettingGroup group : kSettingGroups) {
            const auto radios = Main().Radios(group);
            int selected = 0;
            for (size_t k = 0; k < radios.size(); ++k) {
                if (radios[k].IsSelected()) {
                    c.Of(group) = int(k);
                    ++selected;
                }
            }
            if (selected != 1)
                c.Of(group).reset();
        }
        const auto res = Main().ResolutionSliders();
        c.dp1 = {res[MainCtrl::kSldDp1At60].GetStopIndex(), res[MainCtrl::kSldDp1At120].GetStopIndex()};
        c.dp2 = {res[MainCtrl::kSldDp2At60].GetStopIndex(), res[MainCtrl::kSldDp2At120].GetStopIndex()};
        c.hBezel = Main().BezelSliders()[MainCtrl::kSldHBezel].GetStopIndex();
        c.vBezel = Main().BezelSliders()[MainCtrl::kSldVBezel].GetStopIndex();
        return c;
    }

    // What a connection does with a box's answer.
    void LoadIntoWindow(const BoxPacket& record)
    {
        Main().WorkingRecord() = record;
        Main().LoadPanel();
        Drain();
    }

    // The edit on the window as its control reports it: a radio button's
    // message, or a slider moved to its stop and its report.
    void EditWindow(const Edit& e)
    {
        const bool at120 = Record::FrameRateBit(Main().WorkingRecord()) != 0;
        auto slide = [&](SkinSlider& slider, unsigned message, WParam index) {
            slider.MoveToStop(e.value);
            Main().SendMsg(message, index);
        };
        switch (e.kind) {
            case EditKind::Mode:
                Main().SendMsg(MainMsg::kDisplayMode, WParam(e.value));
                break;
            case EditKind::ClockSync:
                Main().SendMsg(MainMsg::kClockSync, WParam(e.value));
                break;
            case EditKind::FrameRate:
                Main().SendMsg(MainMsg::kFrameRate, WParam(e.value));
                break;
            case EditKind::HLimit:
                Main().SendMsg(MainMsg::kHLimit, WParam(e.value));
                break;
            case EditKind::VLimit:
                Main().SendMsg(MainMsg::kVLimit, WParam(e.value));
                break;
            case EditKind::Id:
                Main().SendMsg(MainMsg::kDeviceId, WParam(e.value));
                break;
            case EditKind::Dp1: {
                const int i = at120 ? MainCtrl::kSldDp1At120 : MainCtrl::kSldDp1At60;
                slide(Main().ResolutionSliders()[size_t(i)], MainMsg::kDp1Resolution, WParam(i));
                break;
            }
            case EditKind::Dp2: {
                const int i = at120 ? MainCtrl::kSldDp2At120 : MainCtrl::kSldDp2At60;
                slide(Main().ResolutionSliders()[size_t(i)], MainMsg::kDp2Resolution, WParam(i));
                break;
            }
            case EditKind::HBezel:
                slide(Main().BezelSliders()[MainCtrl::kSldHBezel], MainMsg::kHBezel, MainCtrl::kSldHBezel);
                break;
            case EditKind::VBezel:
                slide(Main().BezelSliders()[MainCtrl::kSldVBezel], MainMsg::kVBezel, MainCtrl::kSldVBezel);
                break;
            case EditKind::Count:
                break;
        }
        Drain();
    }

    // An edit a user can make now: a choice of a group, or a stop of a slider
    // that is enabled. A choice the panel already shows for a limit or DP1 is
    // not drawn: choosing it again is no edit to zentilectl.
    std::optional<Edit> RandomEdit(std::mt19937& rng, const SettingsModel& panel)
    {
        auto pick = [&](int n) { return int(rng() % uint32_t(n)); };
        const BoxPacket& w = panel.Working();
        const auto kind = EditKind(pick(int(EditKind::Count)));
        const size_t rate = size_t(SettingsModel::FrameRateIndex(w));
        const int stops = SettingsModel::kResolutionStops[rate];
        const BezelsOffered offered = SettingsModel::OfferedBezels(w);
        Edit e{kind, 0};
        switch (kind) {
            case EditKind::Mode:
                e.value = pick(SettingsModel::kModes);
                break;
            case EditKind::ClockSync:
                e.value = pick(SettingsModel::kClockSyncs);
                break;
            case EditKind::FrameRate:
                e.value = pick(SettingsModel::kFrameRates);
                break;
            case EditKind::HLimit:
                e.value = pick(SettingsModel::kHLimits);
                if (SettingsModel::ChoiceValue(SettingGroup::HLimit, e.value) == w[Record::kHLimit])
                    return std::nullopt;
                break;
            case EditKind::VLimit:
                e.value = pick(SettingsModel::kVLimits);
                if (SettingsModel::ChoiceValue(SettingGroup::VLimit, e.value) == w[Record::kVLimit])
                    return std::nullopt;
                break;
            case EditKind::Id:
                e.value = pick(SettingsModel::kIds);
                break;
            case EditKind::Dp1:
                e.value = pick(stops);
                if (e.value == panel.Choices().dp1[rate])
                    return std::nullopt;
                break;
            case EditKind::Dp2:
                if (SettingsModel::Dp2FollowsDp1(w))
                    return std::nullopt;
                e.value = pick(stops);
                break;
            case EditKind::HBezel:
                if (!offered.h)
                    return std::nullopt;
                e.value = pick(w[Record::kHLimit] + 1);
                break;
            case EditKind::VBezel:
                if (!offered.v)
                    return std::nullopt;
                e.value = pick(w[Record::kVLimit] + 1);
                break;
            case EditKind::Count:
                return std::nullopt;
        }
        return e;
    }
};

TEST_F(SettingsProperty, WindowAndZentilectlMakeTheSameRecordAndPlan)
{
    uint32_t seed = std::random_device{}();
    if (const char* given = std::getenv("ZT_SETTINGS_SEED"))
        seed = uint32_t(std::strtoul(given, nullptr, 10));
    SCOPED_TRACE("ZT_SETTINGS_SEED=" + std::to_string(seed));
    std::mt19937 rng(seed);

    // One panel for the whole run, as the window is one: both start as a
    // fresh window and see the same loads, so the sliders of the rate not
    // shown hold the same stops on both sides.
    SettingsModel panel;
    int edits = 0;
    int refused = 0;
    for (int sequence = 0; sequence < kSequences; ++sequence) {
        const BoxPacket box = RandomBoxRecord(rng);
        LoadIntoWindow(box);
        panel.Load(box);
        std::string trail = "sequence " + std::to_string(sequence) + " from " + Hex(box) + ":";
        ASSERT_EQ(Shown(), Main().Panel().Choices()) << trail;
        const int count = 1 + int(rng() % kMaxEdits);
        for (int n = 0; n < count; ++n) {
            const std::optional<Edit> e = RandomEdit(rng, panel);
            if (!e)
                continue;
            SettingsModel tried = panel;
            EditError error;
            if (!EditPanel(tried, ChangesFor(*e), error)) {
                ++refused;
                continue;
            }
            panel = tried;
            EditWindow(*e);
            ++edits;
            trail += ' ';
            trail += Describe(*e);
            ASSERT_EQ(Hex(Main().WorkingRecord()), Hex(panel.Working())) << trail;
            // The window's model holds what zentilectl's does, and its
            // controls show it.
            ASSERT_EQ(Main().Panel().Choices(), panel.Choices()) << trail;
            ASSERT_EQ(Shown(), panel.Choices()) << trail;
        }
        Main().PackPanel();
        const PlanBox target{0, 3, box[Record::kBoxId], true};
        ASSERT_EQ(Hex(Main().WorkingRecord()), Hex(panel.Packed())) << trail;
        ASSERT_EQ(SettingsModel::PlanApply(box, Main().WorkingRecord(), target).Describe(),
                  SettingsModel::PlanApply(box, panel.Packed(), target).Describe())
            << trail;
    }
    std::printf("%d sequences, %d edits made on both sides, %d refused by zentilectl (seed %u)\n", kSequences,
                edits, refused, seed);
}

}  // namespace
