// The window's settings panel under seeded random sequences of events, on
// fake boxes in virtual time. Two properties:
//  - the window and zentilectl are held to one another: each edit, made on
//    the window the way its control reports it and through zentilectl's
//    edit path, ends in the same record and the same panel choices wherever
//    zentilectl accepts the edit (an edit zentilectl refuses is a value the
//    window could not produce, and is left out on both sides), and each
//    sequence ends in the same apply plan;
//  - after every event the window handles - edits, a resolution slider
//    pressed, dragged and let go, hot keys and ESC (while a slider is held
//    and while none is), the Pattern switch on and off, the frame rate
//    switched while a slider is held, F12, Apply, each also with a box that
//    does not answer - the record an apply would send reads back as exactly
//    what the panel shows: the selected radio buttons, the stop of every
//    shown slider, the bezel values and ranges, and for the frame rate not
//    shown, the stops the panel keeps for it.
// zentilectl has no counterpart of the window-only events: after each one
// its panel starts again from the window's.
//
// ZT_SETTINGS_SEED=<n> replays one run; the seed and the sequence so far are
// printed on failure.
#include <cstdlib>
#include <random>
#include <sstream>

#include "DeviceWindowTestSupport.h"
#include "device/SettingsEdit.h"
#include "device/SettingsModel.h"
#include "device/SettingsRecord.h"

using namespace devtest;

namespace {

constexpr int kSequences = 200;
constexpr int kMaxEvents = 14;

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

std::string Text(const PanelChoices& c)
{
    auto choice = [](const std::optional<int>& v) { return v ? std::to_string(*v) : std::string("none"); };
    std::ostringstream s;
    s << "mode " << choice(c.mode) << ", sync " << choice(c.clockSync) << ", rate " << choice(c.frameRate)
      << ", H limit " << choice(c.hLimit) << ", V limit " << choice(c.vLimit) << ", ID " << choice(c.id)
      << ", DP1 " << c.dp1[0] << "/" << c.dp1[1] << ", DP2 " << c.dp2[0] << "/" << c.dp2[1] << ", bezels "
      << c.hBezel << "/" << c.vBezel;
    return s.str();
}

// A record a box could report: every field one of its choices, the
// resolutions in the list of its mode and rate, the bezels within their
// limits; reserved bits and byte 10 anything.
BoxPacket RandomBoxRecord(std::mt19937& rng)
{
    auto pick = [&](int n) { return int(rng() % uint32_t(n)); };
    BoxPacket r = Record::InitialWorkingRecord();
    Record::SetSettingsWord(r, rng() & ~0x80FFu);
    Record::SetModeIndex(r, pick(4));
    Record::SetClockSync(r, uint32_t(pick(3)));
    Record::SetFrameRateBit(r, uint32_t(pick(2)));
    const int stops = SettingsModel::kResolutionStops[Record::FrameRateBit(r)];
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

// The resolution sliders' columns: a point on both the thumb and the bar.
constexpr int32_t kDp1ColumnX = 205, kDp2ColumnX = 368;

class SettingsProperty : public DeviceWindowTest {
protected:
    void SetUp() override
    {
        DeviceWindowTest::SetUp();
        Start();
    }

    // Two boxes, the first selected; its power-on record (what F12 brings
    // back) is drawn from the run's seed.
    void Connect(const BoxPacket& powerOn)
    {
        boxes_[0].config.record = powerOn;
        boxes_[1].config.id = 2;
        AddFakeBox(1, boxes_[0]);
        AddFakeBox(2, boxes_[1]);
        ConnectBySwitch();
        ASSERT_EQ(Main().Devices().count, 2);
    }
    FakeBox& Selected() { return boxes_[0]; }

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

    // The record an apply would send, read back as the panel would show it;
    // the frame rate not packed keeps the stops the model holds for it.
    PanelChoices Sent(const BoxPacket& r)
    {
        PanelChoices c;
        c.mode = Record::Mode(r);
        const uint32_t sync = Record::ClockSync(r);
        c.clockSync = sync <= 1 ? int(sync) : 2;
        c.frameRate = int(Record::FrameRateBit(r));
        c.hLimit = SettingsModel::ChoiceWithValue(SettingGroup::HLimit, r[Record::kHLimit]);
        c.vLimit = SettingsModel::ChoiceWithValue(SettingGroup::VLimit, r[Record::kVLimit]);
        c.id = SettingsModel::ChoiceWithValue(SettingGroup::Id, r[Record::kBoxId]);
        const size_t rate = Record::FrameRateBit(r);
        c.dp1 = Main().Panel().Choices().dp1;
        c.dp2 = Main().Panel().Choices().dp2;
        c.dp1[rate] = int8_t(r[Record::kDp1Resolution]);
        c.dp2[rate] = int8_t(r[Record::kDp2Resolution]);
        c.hBezel = r[Record::kHBezel];
        c.vBezel = r[Record::kVBezel];
        return c;
    }

    // The invariant: what an apply would send is what the panel shows, and
    // the resolution sliders drawn are the packed frame rate's.
    void ExpectApplySendsWhatIsShown(const std::string& trail)
    {
        const BoxPacket packed = Main().Panel().Packed();
        ASSERT_EQ(Text(Sent(packed)), Text(Shown())) << trail;
        // The window draws the pair of its working record's frame rate.
        ASSERT_EQ(Record::FrameRateBit(Main().WorkingRecord()), Record::FrameRateBit(packed))
            << "the sliders drawn are not the sent rate's\n"
            << trail;
        const auto bezels = Main().BezelSliders();
        ASSERT_EQ(bezels[MainCtrl::kSldHBezel].stopCount - 1, packed[Record::kHLimit]) << trail;
        ASSERT_EQ(bezels[MainCtrl::kSldVBezel].stopCount - 1, packed[Record::kVLimit]) << trail;
        ASSERT_EQ(Main().BezelValueLabels()[MainCtrl::kSldHBezel].text,
                  L"HBezel = " + std::to_wstring(packed[Record::kHBezel]))
            << trail;
        ASSERT_EQ(Main().BezelValueLabels()[MainCtrl::kSldVBezel].text,
                  L"VBezel = " + std::to_wstring(packed[Record::kVBezel]))
            << trail;
    }

    // The edit on the window as its control reports it: a radio button's
    // report, or a slider moved to its stop and its report.
    void EditWindow(const Edit& e)
    {
        const bool at120 = Record::FrameRateBit(Main().WorkingRecord()) != 0;
        auto slide = [&](SkinSlider& slider, size_t group, uint32_t index) {
            slider.MoveToStop(e.value);
            Main().Report(group, index);
        };
        switch (e.kind) {
            case EditKind::Mode:
                Main().Report(MainGroup::kModeRadios, WParam(e.value));
                break;
            case EditKind::ClockSync:
                Main().Report(MainGroup::kClockSyncRadios, WParam(e.value));
                break;
            case EditKind::FrameRate:
                Main().Report(MainGroup::kFrameRateRadios, WParam(e.value));
                break;
            case EditKind::HLimit:
                Main().Report(MainGroup::kHLimitRadios, WParam(e.value));
                break;
            case EditKind::VLimit:
                Main().Report(MainGroup::kVLimitRadios, WParam(e.value));
                break;
            case EditKind::Id:
                Main().Report(MainGroup::kIdRadios, WParam(e.value));
                break;
            case EditKind::Dp1: {
                const int i = at120 ? MainCtrl::kSldDp1At120 : MainCtrl::kSldDp1At60;
                slide(Main().ResolutionSliders()[size_t(i)], MainGroup::kSliders60, uint32_t(i));
                break;
            }
            case EditKind::Dp2: {
                const int i = at120 ? MainCtrl::kSldDp2At120 : MainCtrl::kSldDp2At60;
                slide(Main().ResolutionSliders()[size_t(i)], MainGroup::kSliders60, uint32_t(i));
                break;
            }
            case EditKind::HBezel:
                slide(Main().BezelSliders()[MainCtrl::kSldHBezel], MainGroup::kBezelSliders,
                      MainCtrl::kSldHBezel);
                break;
            case EditKind::VBezel:
                slide(Main().BezelSliders()[MainCtrl::kSldVBezel], MainGroup::kBezelSliders,
                      MainCtrl::kSldVBezel);
                break;
            case EditKind::Count:
                break;
        }
        Settle();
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

    // --- the mouse on the resolution sliders ---------------------------------------

    SkinSlider& Res(int i) { return Main().ResolutionSliders()[size_t(i)]; }
    static int32_t ColumnX(int slider)
    {
        return slider == MainCtrl::kSldDp1At60 || slider == MainCtrl::kSldDp1At120 ? kDp1ColumnX
                                                                                   : kDp2ColumnX;
    }
    int32_t StopY(int slider, int stop)
    {
        std::vector<int32_t> stops;
        Res(slider).CopyStops(stops);
        return stops.at(size_t(stop));
    }
    // Presses the thumb of a resolution slider and drags it to a stop; the
    // button stays down.
    void PressAndDrag(int slider, int stop)
    {
        held_ = slider;
        Native().Press(ColumnX(slider), Res(slider).thumbRect.top);
        Settle();
        DragTo(stop);
    }
    // The pointer, button down, over a stop of the held slider's column.
    void DragTo(int stop)
    {
        pointerY_ = StopY(held_, stop);
        Native().MoveTo(ColumnX(held_), pointerY_);
        Settle();
    }
    void LetGo()
    {
        Native().Release(ColumnX(held_), pointerY_);
        held_ = -1;
        Settle();
    }

    // Serves a worker's hand-overs until it has ended, in short rounds (a
    // run starts many workers), then settles.
    void RunWorker()
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (Main().WorkerRunning() && std::chrono::steady_clock::now() < limit) {
            host_.WaitForQueued(std::chrono::milliseconds(1));
            host_.DispatchPending();
        }
        ASSERT_FALSE(Main().WorkerRunning()) << "the worker did not end";
        Main().WaitForWorker(false);
        Settle();
    }

    FakeBox boxes_[2];
    int held_ = -1;  // the resolution slider the pressed button holds
    int32_t pointerY_ = 0;
};

TEST_F(SettingsProperty, ApplySendsWhatThePanelShowsAndTheWindowAgreesWithZentilectl)
{
    uint32_t seed = std::random_device{}();
    if (const char* given = std::getenv("ZT_SETTINGS_SEED"))
        seed = uint32_t(std::strtoul(given, nullptr, 10));
    SCOPED_TRACE("ZT_SETTINGS_SEED=" + std::to_string(seed));
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return int(rng() % uint32_t(n)); };

    ASSERT_NO_FATAL_FAILURE(Connect(RandomBoxRecord(rng)));

    // zentilectl's panel; it starts each sequence, and again after each
    // window-only event, from the window's.
    SettingsModel panel;
    int events = 0, edits = 0, refused = 0, windowOnly = 0;
    for (int sequence = 0; sequence < kSequences; ++sequence) {
        // The selected box reports a record: choosing it again reads it.
        Selected().Record() = RandomBoxRecord(rng);
        Main().Report(MainGroup::kDeviceRadios, 0);
        Settle();
        const BoxPacket box = Main().ConfirmedRecord();
        std::string trail = "sequence " + std::to_string(sequence) + " from " + Hex(box) + ":";
        ASSERT_EQ(Text(Shown()), Text(Main().Panel().Choices())) << trail;
        ASSERT_NO_FATAL_FAILURE(ExpectApplySendsWhatIsShown(trail));
        panel = Main().Panel();

        const int count = 1 + pick(kMaxEvents);
        for (int n = 0; n < count; ++n) {
            const bool pattern = Main().Gate().PatternActive();
            const int roll = pick(100);
            std::string event;
            if (!pattern && held_ < 0 && roll < 45) {
                // An edit on both sides.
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
                ++events;
                trail += ' ' + Describe(*e) + ';';
                ASSERT_EQ(Hex(Main().WorkingRecord()), Hex(panel.Working())) << trail;
                // The window's model holds what zentilectl's does, and its
                // controls show it.
                ASSERT_EQ(Text(Main().Panel().Choices()), Text(panel.Choices())) << trail;
                ASSERT_NO_FATAL_FAILURE(ExpectApplySendsWhatIsShown(trail));
                continue;
            }

            // A window-only event; the selected box may be silent for those
            // that talk to it.
            const bool silent = pick(8) == 0;
            auto talk = [&] {
                Selected().answering = !silent;
                if (silent)
                    event += "(box silent) ";
            };
            const int rate = int(Record::FrameRateBit(Main().WorkingRecord()));
            if (pattern) {
                talk();
                if (roll < 70) {
                    event += "pattern off";
                    Click(kPatternSwitchX, kPatternSwitchY);
                } else {
                    event += "key 1 (pattern on)";
                    Post(MainMsg::kPatternHotKey, '1');
                }
            } else if (roll < 60) {
                if (held_ < 0) {
                    const int slider = pick(2) == 0 ? (rate ? MainCtrl::kSldDp1At120 : MainCtrl::kSldDp1At60)
                                                    : (rate ? MainCtrl::kSldDp2At120 : MainCtrl::kSldDp2At60);
                    if (!Res(slider).IsEnabled())
                        continue;
                    const int stop = pick(Res(slider).stopCount);
                    event += (slider % 2 == 0 ? "press dp1, drag to " : "press dp2, drag to ") +
                             std::to_string(stop);
                    PressAndDrag(slider, stop);
                } else if (roll < 52) {
                    const int stop = pick(Res(held_).stopCount);
                    event += "drag to " + std::to_string(stop);
                    DragTo(stop);
                } else {
                    event += "release";
                    LetGo();
                }
            } else if (roll < 78) {
                // A hot key; the selected box's record may have changed
                // behind the window, when a read-back (the key of a listed
                // box) will bring that in.
                talk();
                const bool rgbw = pick(3) == 0;
                const int position = pick(6);
                if (!silent && position < Main().Devices().count && pick(2) == 0) {
                    Selected().Record() = RandomBoxRecord(rng);
                    event += "box now " + Hex(Selected().Record()) + ", ";
                }
                event +=
                    rgbw ? "key F" + std::to_string(position + 1) : "key " + std::to_string(position + 1);
                Post(rgbw ? MainMsg::kRgbwHotKey : MainMsg::kPatternHotKey,
                     WParam((rgbw ? VK_F1 : '1') + position));
            } else if (roll < 82) {
                talk();
                event += "ESC";
                Post(MainMsg::kEscapeHotKey, 0);
            } else if (roll < 88 && held_ >= 0) {
                // The frame-rate radio's message handled while the slider is held.
                event += "frame-rate=" + std::to_string(1 - rate);
                Main().Report(MainGroup::kFrameRateRadios, WParam(1 - rate));
                Settle();
            } else if (roll < 88) {
                talk();
                event += "pattern on";
                Click(kPatternSwitchX, kPatternSwitchY);
            } else if (roll < 93) {
                talk();
                event += "F12";
                Post(MainMsg::kHardwareReset, MainCtrl::kBtnHwReset);
                ASSERT_NO_FATAL_FAILURE(RunWorker());
            } else if (held_ >= 0) {
                event += "release";
                LetGo();
            } else {
                // Apply: the box takes what the panel shows. (Where the
                // window does not know what the box holds - a reset the box
                // carried out without answering - an apply sends only what
                // differs from what the window knows.)
                const BoxPacket packed = Main().Panel().Packed();
                const bool known = SettingsEqual(Selected().QueryAnswerNow(), Main().ConfirmedRecord());
                talk();
                event += "apply";
                const size_t messages = host_.MessageBoxes().size();
                Click(kApplyX, kButtonY);
                ASSERT_NO_FATAL_FAILURE(RunWorker());
                if (known && host_.MessageBoxes().size() == messages) {
                    const BoxPacket got = Selected().QueryAnswerNow();
                    const bool same = SettingsEqual(got, packed) &&
                                      got[Record::kBoxId] == packed[Record::kBoxId] &&
                                      got[Record::kHBezel] == packed[Record::kHBezel] &&
                                      got[Record::kVBezel] == packed[Record::kVBezel];
                    ASSERT_TRUE(same) << Hex(got) << " sent for " << Hex(packed) << "\n"
                                      << trail << ' ' << event;
                }
            }
            Selected().answering = true;
            ++events;
            ++windowOnly;
            trail += ' ' + event + ';';
            ASSERT_NO_FATAL_FAILURE(ExpectApplySendsWhatIsShown(trail));
            panel = Main().Panel();
        }
        if (held_ >= 0) {
            LetGo();
            trail += " release;";
            ASSERT_NO_FATAL_FAILURE(ExpectApplySendsWhatIsShown(trail));
            panel = Main().Panel();
        }
        if (Main().Gate().PatternActive()) {
            Click(kPatternSwitchX, kPatternSwitchY);
            trail += " pattern off;";
            ASSERT_NO_FATAL_FAILURE(ExpectApplySendsWhatIsShown(trail));
            panel = Main().Panel();
        }
        Main().PackPanel();
        const PlanBox target{0, 1, box[Record::kBoxId], true};
        ASSERT_EQ(Hex(Main().WorkingRecord()), Hex(panel.Packed())) << trail;
        ASSERT_EQ(SettingsModel::PlanApply(box, Main().WorkingRecord(), target).Describe(),
                  SettingsModel::PlanApply(box, panel.Packed(), target).Describe())
            << trail;
    }
    std::printf(
        "%d sequences, %d events: %d edits made on both sides, %d on the window alone; %d refused by "
        "zentilectl (seed %u)\n",
        kSequences, events, edits, windowOnly, refused, seed);
}

// --- sequences the property test found -----------------------------------------------

constexpr int32_t kFrameRateRadioX = 398, kModeRadioX = 180;

BoxPacket BoxRecord(int mode, uint32_t rate, uint8_t dp1, uint8_t dp2)
{
    BoxPacket r = Record::InitialWorkingRecord();
    Record::SetModeIndex(r, mode);
    Record::SetClockSync(r, 2);
    Record::SetFrameRateBit(r, rate);
    r[Record::kDp1Resolution] = dp1;
    r[Record::kDp2Resolution] = dp2;
    r[Record::kHLimit] = 100;
    r[Record::kVLimit] = 30;
    r[Record::kEnd] = BoxProtocol::kEndMarker;
    return r;
}

// A DP2 slider held at 60 Hz while a hot key reads back a box at 120 Hz, let
// go, then "120 Hz" and Apply: the box ends with the DP2 stop the 120 Hz
// slider shows, within its five-entry list.
TEST_F(SettingsProperty, AHotKeyWhileADp2SliderIsHeldSendsTheShownDp2Stop)
{
    ASSERT_NO_FATAL_FAILURE(Connect(BoxRecord(0, 1, 1, 0)));  // Stretch 1 x 2 at 120 Hz
    Click(kFrameRateRadioX, RadioRowY(0));                    // "60 Hz"
    PressAndDrag(MainCtrl::kSldDp2At60, 10);
    Post(MainMsg::kPatternHotKey, '1');
    LetGo();
    Click(kFrameRateRadioX, RadioRowY(1));  // "120 Hz"
    ClickAndRun(kApplyX, kButtonY);

    // What the box holds after the apply.
    const BoxPacket held = Selected().Record();
    EXPECT_EQ(Record::FrameRateBit(held), 1u);
    EXPECT_EQ(int(held[Record::kDp2Resolution]), Res(MainCtrl::kSldDp2At120).GetStopIndex());
    EXPECT_LT(int(held[Record::kDp2Resolution]), SettingsModel::kResolutionStops[1]);
    EXPECT_TRUE(BoxTexts().empty());
}

// Stretch 1 x 2 chosen over a box in 2 x 2 and DP2 moved; a hot key reads the
// box back, and the Pattern switch goes on and off: the DP2 slider stays
// usable on its stop, and Apply gives the box that stop with "Stretch 1 x 2".
TEST_F(SettingsProperty, PatternOffAfterAHotKeyLeavesTheDp2SliderWhereApplySendsIt)
{
    ASSERT_NO_FATAL_FAILURE(Connect(BoxRecord(2, 0, 3, 3)));  // Stretch 2 x 2, DP1 = DP2 = 3
    Click(kModeRadioX, RadioRowY(0));                         // "Stretch 1 x 2"
    PressAndDrag(MainCtrl::kSldDp2At60, 7);
    LetGo();
    Post(MainMsg::kPatternHotKey, '1');
    Click(kPatternSwitchX, kPatternSwitchY);
    Click(kPatternSwitchX, kPatternSwitchY);
    ASSERT_FALSE(Main().Gate().PatternActive());
    EXPECT_EQ(Res(MainCtrl::kSldDp2At60).Frame(), 0) << "DP2 has a resolution of its own in 1 x 2";
    ClickAndRun(kApplyX, kButtonY);

    // What the box holds after the apply.
    const BoxPacket held = Selected().Record();
    EXPECT_EQ(Record::Mode(held), 0);
    EXPECT_EQ(int(held[Record::kDp2Resolution]), Res(MainCtrl::kSldDp2At60).GetStopIndex());
    EXPECT_EQ(int(held[Record::kDp2Resolution]), 7);
    EXPECT_TRUE(BoxTexts().empty());
}

}  // namespace
