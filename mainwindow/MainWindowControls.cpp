// The main window's records: every label, picture and control with its skin
// file, rectangle and first state, and each control's handler. The rectangles of the controls
// and pictures come from the window's layout (MainWindowLayout.h), which the
// skin generator draws the shipped pictures for.
#include <array>
#include <optional>
#include <span>

#include "mainwindow/MainControlRuns.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowLayout.h"
#include "mainwindow/TextTables.h"

namespace {

using namespace MainLayout;

// Every label MakeLabel builds uses this font family, this colour and this alpha.
constexpr const wchar_t* kFont = L"Arial";
constexpr uint32_t kWhite = 0x00FFFFFF;
constexpr uint8_t kLabelAlpha = 220;
// Row k of a run sits 24 * k pixels below row 0; for example, the third caption (k = 2) is 48
// pixels lower.
constexpr int32_t kRowStep = 24;  // rows of a radio group and their captions
constexpr int kAlignLeft = 0;
constexpr int kAlignCentre = 1;
constexpr int32_t kHorizontal = 0;
constexpr int32_t kVertical = 1;

// A run of fixed labels: `count` labels from `first`, showing text-table
// entries from `entry`, each row kRowStep below the one before.
struct FixedLabelRun {
    // Index into the FixedLabels run (title first, then the captions) of the run's first label.
    int first = 0;
    int count = 0;
    // Text-table index for the first label; label first + k shows entry + k.
    size_t entry = 0;
    // The first row's rectangle; later rows are produced by RowRect.
    SkinRect rect;
    bool italic = false;
    int alignment = kAlignLeft;
};

constexpr FixedLabelRun kTitleRun{0, 1, 0, kTitleLabel, true, kAlignLeft};
// Labels 1 to 3 use entries 1, 3 and 4. Entry 2 is skipped here because it is kDeviceLabelEntry,
// the device-list labels' text.
constexpr FixedLabelRun kLeadingRuns[] = {
    {1, 1, 1, {10, 111, 147, 131}, true, kAlignCentre},  // "Device List"
    {2, 1, 3, kDp1Heading, true, kAlignCentre},          // "DP1"
    {3, 1, 4, kDp2Heading, true, kAlignCentre},          // "DP2"
};
constexpr SkinRect kSyncCaption{825, 111, 1089, 131};  // "Device Setting Sync"

// The title and the leading captions, then each radio group's heading and
// its choices' captions (their texts and counts from the settings table, in
// the text table's order), then the sync check box's caption.
constexpr auto kFixedLabelRuns = [] {
    // One title run, three leading runs, a heading run and a caption run per radio group, and one
    // sync run. With the six groups kLayout lists, that is 17 runs.
    std::array<FixedLabelRun, 1 + std::size(kLeadingRuns) + 2 * std::size(kRadioGroups) + 1> runs{};
    size_t n = 0;
    runs[n++] = kTitleRun;
    for (const FixedLabelRun& run : kLeadingRuns)
        runs[n++] = run;
    // The groups start after the last leading run: first 3 + count 1 = label 4.
    int label = runs[n - 1].first + runs[n - 1].count;
    size_t entry = TextTables::kTextsBeforeGroups;
    for (const RadioGroup& g : kRadioGroups) {
        // Worked example: a group whose heading is at label 4 and entry e, with 3 choices, has
        // captions at labels 5 to 7 with entries e+1 to e+3. The next group then starts at label
        // 8, entry e+4.
        runs[n++] = FixedLabelRun{label, 1, entry, g.heading, true, kAlignLeft};
        runs[n++] = FixedLabelRun{label + 1, g.count, entry + 1, FirstCaption(g), false, kAlignLeft};
        label += 1 + g.count;
        entry += 1 + size_t(g.count);
    }
    // The sync caption is the last label and the last text.
    runs[n++] = FixedLabelRun{label, 1, entry, kSyncCaption, false, kAlignLeft};
    return runs;
}();
// These two asserts make the runs end exactly at the end of the fixed-label run and of the main
// window's text table, so every label gets exactly one text.
static_assert(kFixedLabelRuns.back().first + 1 == MainCtrl::kFixedLabels);
static_assert(kFixedLabelRuns.back().entry + 1 == TextTables::kMainWindowTextCount);

// Placeholder text for the device labels until UpdateDeviceLabel writes the box's details.
constexpr size_t kDeviceLabelEntry = 2;
constexpr SkinRect kDeviceLabelRects[MainCtrl::kDeviceSlots] = {
    DeviceLabel(0), DeviceLabel(1), DeviceLabel(2), DeviceLabel(3), DeviceLabel(4), DeviceLabel(5),
};

struct ImageTemplate {
    const wchar_t* file;
    SkinRect rect;
    bool visible;
};

// One per display mode, in mode order; the mode pictures are never visible.
constexpr ImageTemplate kModeImages[] = {
    {L"GUIFrameMain/GUIFrameMainStcImage_Stretch_1x2.qmg", kModePicture, false},
    {L"GUIFrameMain/GUIFrameMainStcImage_Stretch_1x4.qmg", kModePicture, false},
    {L"GUIFrameMain/GUIFrameMainStcImage_Stretch_2x2.qmg", kModePicture, false},
    {L"GUIFrameMain/GUIFrameMainStcImage_Clone.qmg", kModePicture, false},
};
// Clone shows the 2 x 2 picture's place.
constexpr ImageTemplate kBezelImages[] = {
    {L"GUIFrameMain/GUIFrameMainStcImage_Bezel_1x2.qmg", kBezel1x2, true},
    {L"GUIFrameMain/GUIFrameMainStcImage_Bezel_1x4.qmg", kBezel1x4, true},
    {L"GUIFrameMain/GUIFrameMainStcImage_Bezel_2x2.qmg", kBezel2x2, true},
    {L"GUIFrameMain/GUIFrameMainStcImage_Bezel_Clone.qmg", kBezel2x2, true},
};
// The busy shade is drawn only while the busy selector is 1 (see kLayout); SelectorValue gives 1
// while the gate is busy.
constexpr ImageTemplate kHotKeysImage{L"GUIFrameMain/GUIFrameMainStcImage_HotKeyInfo.qmg", kHotKeyInfo, true};
constexpr ImageTemplate kBusyShadeImage{L"GUIFrameMain/GUIFrameMainBKShadow.qmg", kBusyShade, true};

struct SwitchTemplate {
    const wchar_t* file;
    SkinRect rect;
};

// The order here is the Switches run's order (the Serial COM group, then the pattern group of
// two), because CreateControls stores template i at position i.
constexpr SwitchTemplate kSwitchTemplates[] = {
    {L"GUIFrameMain/GUIFrameMainCtrlSwitch_SerialCOM.qmg", kSwitchSerial},
    {L"GUIFrameMain/GUIFrameMainCtrlSwitch_Pattern.qmg", kSwitchPattern},
    {L"GUIFrameMain/GUIFrameMainCtrlSwitch_RGBW.qmg", kSwitchRgbw},
};

struct ButtonTemplate {
    const wchar_t* file;
    SkinRect rect;
    bool visible;
};

// The order here is the Buttons run's order: Exit (its own group), then the four panel buttons of
// kPanelButtons.
constexpr ButtonTemplate kButtonTemplates[] = {
    {L"GUIFrameMain/GUIFrameMainCtrlBtn_Exit.qmg", kBtnExit, true},
    {L"GUIFrameMain/GUIFrameMainCtrlBtn_HWReset.qmg", kBtnHwReset, true},
    {L"GUIFrameMain/GUIFrameMainCtrlBtn_SWReset.qmg", kBtnSwReset, true},
    // Never made visible: it is neither drawn nor clickable.
    {L"GUIFrameMain/GUIFrameMainCtrlBtn_AdvanceSetting.qmg", kBtnAdvance, false},
    {L"GUIFrameMain/GUIFrameMainCtrlBtn_Apply.qmg", kBtnApply, true},
};

// The picture files of the settings radios, the device-list radios and the sync check box, all
// relative to the skin root.
constexpr const wchar_t* kRadioFile = L"GUIFrameMain/GUIFrameMainCtrlRdoBtn_STD.qmg";
constexpr const wchar_t* kDeviceRadioFile = L"GUIFrameMain/GUIFrameMainCtrlRdoBtn_DeviceBox.qmg";
constexpr const wchar_t* kCheckBoxFile = L"GUIFrameMain/GUIFrameMainCtrlChkBox_STD.qmg";

struct SliderTemplate {
    const wchar_t* thumb;
    const wchar_t* bar;
    SkinRect thumbRect;
    SkinRect barRect;
    // Copied as they are into SkinSlider's minimum and maximum.
    int32_t minimum;
    int32_t maximum;
    int32_t stopCount;
    // Copied into the slider's snapDistance.
    int32_t snap;
    int32_t orientation;
};

// Bare file names: MakeSlider prefixes them with the skin root and "GUIFrameMain/".
constexpr const wchar_t* kResThumb = L"GUIFrameMainCtrlSlider_ResolutionBtn.qmg";
constexpr const wchar_t* kResBar = L"GUIFrameMainCtrlSlider_ResolutionBar.qmg";

// The 60 and 120 pairs share thumb and bar rectangles and differ only in stop count. kLayout shows
// one pair at a time through the frame-rate selector.
constexpr SliderTemplate kResolutionSliderTemplates[] = {
    {kResThumb, kResBar, kDp1Thumb, kDp1Bar, 331, 645, MainCtrl::kResolutionStops60, 10, kVertical},
    {kResThumb, kResBar, kDp2Thumb, kDp2Bar, 331, 645, MainCtrl::kResolutionStops60, 10, kVertical},
    {kResThumb, kResBar, kDp1Thumb, kDp1Bar, 331, 645, MainCtrl::kResolutionStops120, 10, kVertical},
    {kResThumb, kResBar, kDp2Thumb, kDp2Bar, 331, 645, MainCtrl::kResolutionStops120, 10, kVertical},
};

// Creation values only: both are rebuilt for their limits during start-up.
constexpr SliderTemplate kBezelSliderTemplates[] = {
    {L"GUIFrameMainCtrlSlider_BezelHBtn.qmg", L"GUIFrameMainCtrlSlider_BezelHBar.qmg", kHBezelThumb,
     kHBezelBar, 493, 1029, 251, 20, kHorizontal},
    {kResThumb, kResBar, kVBezelThumb, kVBezelBar, 331, 645, 61, 10, kVertical},
};

// Only the text, rectangle, size, italics, alignment and visibility vary between labels. Every
// label is white, not bold, unrotated, not greyed and uses kLabelAlpha.
SkinLabel MakeLabel(std::wstring text, const SkinRect& rect, uint32_t size, bool italic, int alignment,
                    bool visible)
{
    SkinLabel label;
    label.text = std::move(text);
    label.rect = rect;
    label.family = kFont;
    label.size = size;
    label.bold = false;
    label.italic = italic;
    label.alignment = alignment;
    label.colour = kWhite;
    label.angle = 0;
    label.alpha = kLabelAlpha;
    label.visible = visible;
    label.greyed = false;
    return label;
}

// For example, first {10, 111, 147, 131} with k = 2 gives {10, 159, 147, 179}.
SkinRect RowRect(const SkinRect& first, int k)
{
    return SkinRect{first.left, first.top + kRowStep * k, first.right, first.bottom + kRowStep * k};
}

// The settings' radio groups in SettingGroup order, each under its caption:
// mode, clock sync, frame rate, H limit, V limit, device ID. A group's rows
// lie kRowStep apart; its first button starts selected.
// Each group's place and size come from the layout's radio groups.
static_assert(std::size(kRadioGroups) == static_cast<size_t>(SettingGroup::Id) + 1);
// The radio groups must lie consecutively from kModeRadios, so that MainRuns::Radios and the
// handler loop in BindHandlers (kModeRadios + group) reach the right group.
static_assert(MainGroup::kIdRadios - MainGroup::kModeRadios == static_cast<size_t>(SettingGroup::Id));

using Kind = SkinGroupKind;
constexpr SkinShownWhen kAlways{};
// SelectorValue gives the frame-rate selector 0 when the working record's frame-rate bit is clear
// and 1 when it is set. These pick which slider and label pairs are shown.
constexpr SkinShownWhen kAt60{MainGroup::kSelFrameRate, 0, false};
constexpr SkinShownWhen kAt120{MainGroup::kSelFrameRate, 1, false};
constexpr SkinShownWhen kModeRecord{MainGroup::kSelMode, 0, true};

// The window's groups in MainGroup order: drawn, pressed and enabled in it.
constexpr SkinGroupLayout kLayout[] = {
    {Kind::Labels, 1, kAlways, true, 0},                                          // title
    {Kind::Labels, MainCtrl::kFixedLabels - 1, kAlways, false, 0},                // captions
    {Kind::Labels, MainCtrl::kDeviceSlots, kAlways, false, 0},                    // device list
    {Kind::Radios, MainCtrl::kDeviceSlots, kAlways, false, 0},                    // device list
    {Kind::Pictures, std::size(kModeImages), kModeRecord, false, 0},              //
    {Kind::Pictures, std::size(kBezelImages), kModeRecord, false, 0},             //
    {Kind::Drawn, 0, kAlways, false, 0},                                          // bezel preview
    {Kind::Checks, 1, kAlways, false, 0},                                         // setting sync
    {Kind::Switches, 1, kAlways, true, MainCtrl::kSwSerialCom},                   //
    {Kind::Switches, 2, kAlways, false, MainCtrl::kSwPattern},                    // pattern, RGBW
    {Kind::Buttons, 1, kAlways, true, MainCtrl::kBtnExit},                        //
    {Kind::Buttons, 4, kAlways, false, MainCtrl::kBtnHwReset},                    // the panel's
    {Kind::Radios, size_t(kRadioGroups[0].count), kAlways, false, 0},             // mode
    {Kind::Radios, size_t(kRadioGroups[1].count), kAlways, false, 0},             // clock sync
    {Kind::Radios, size_t(kRadioGroups[2].count), kAlways, false, 0},             // frame rate
    {Kind::Radios, size_t(kRadioGroups[3].count), kAlways, false, 0},             // H limit
    {Kind::Radios, size_t(kRadioGroups[4].count), kAlways, false, 0},             // V limit
    {Kind::Radios, size_t(kRadioGroups[5].count), kAlways, false, 0},             // device ID
    {Kind::Sliders, 2, kAt60, false, MainCtrl::kSldDp1At60},                      // DP1, DP2
    {Kind::Sliders, 2, kAt120, false, MainCtrl::kSldDp1At120, true},              // DP1, DP2
    {Kind::Labels, MainCtrl::kResolutionStops60, kAt60, false, 0},                // DP1
    {Kind::Labels, MainCtrl::kResolutionStops60, kAt60, false, 0},                // DP2
    {Kind::Labels, MainCtrl::kResolutionStops120, kAt120, false, 0},              // DP1
    {Kind::Labels, MainCtrl::kResolutionStops120, kAt120, false, 0},              // DP2
    {Kind::Labels, 2, kAlways, false, 0},                                         // bezel values
    {Kind::Sliders, 2, kAlways, false, MainCtrl::kSldHBezel},                     // H, V
    {Kind::Pictures, 1, kAlways, false, 0},                                       // hot keys
    {Kind::Pictures, 1, SkinShownWhen{MainGroup::kSelBusy, 1, false}, false, 0},  // busy shade
};
// There is one layout entry per MainGroup, so the group indices used everywhere line up with
// kLayout.
static_assert(std::size(kLayout) == MainGroup::kCount);

// The picture is enabled whatever its visibility.
SkinPicture MakePicture(const ImageTemplate& t, const std::wstring& skinRoot)
{
    SkinPicture picture;
    picture.imagePath = skinRoot + t.file;
    picture.rect = t.rect;
    picture.visible = t.visible;
    picture.Enable();
    return picture;
}

// Every slider starts visible, not pending and in the Normal state, with its images under skinRoot
// + "GUIFrameMain/".
SkinSlider MakeSlider(const SliderTemplate& t, const std::wstring& skinRoot)
{
    SkinSlider slider;
    slider.thumbPath = skinRoot + L"GUIFrameMain/" + t.thumb;
    slider.barPath = skinRoot + L"GUIFrameMain/" + t.bar;
    slider.thumbRect = t.thumbRect;
    slider.barRect = t.barRect;
    slider.minimum = t.minimum;
    slider.maximum = t.maximum;
    slider.stopCount = t.stopCount;
    slider.snapDistance = t.snap;
    slider.visible = true;
    slider.pending = false;
    slider.orientation = t.orientation;
    slider.SetState(SliderState::Normal);
    return slider;
}

}  // namespace

void MainWindow::DeclareControls()
{
    // Declaring first creates the groups (with empty records) that the selector, drawing and
    // handler bindings below refer to. CreateControls fills the records afterwards.
    controls_.Declare(kLayout);
    controls_.SetSelectorSource([this](int32_t selector) { return SelectorValue(selector); });
    // The bezel preview group has no records. It is painted by DrawBezelPreview and described to
    // the frame cache by AddBezelPreviewLook, so cached frames change when the panels do.
    controls_.SetDrawing(
        MainGroup::kBezelPreview, [this](SkinSurface&) { DrawBezelPreview(); },
        [this](SkinLook& look) { AddBezelPreviewLook(look); });
    BindHandlers();
}

void MainWindow::BindHandlers()
{
    // The handlers capture these raw pointers, so the parts must already exist when this runs. The
    // unique_ptr members keep owning them.
    PanelView* panel = panel_.get();
    DeviceWorker* worker = worker_.get();
    TestPatterns* patterns = patterns_.get();
    // Binds one control of a group by its index. The two-argument SetHandler used for the device
    // radios and the sync check binds a whole group, and its handler receives the control's index.
    const auto on = [this](size_t group, int index, std::function<void(uint32_t)> handler) {
        controls_.SetHandler(group, uint32_t(index), std::move(handler));
    };
    controls_.SetHandler(MainGroup::kDeviceRadios, [this](uint32_t k) { SelectDevice(k); });
    controls_.SetHandler(MainGroup::kSyncCheck, [this](uint32_t i) { OnDeviceSettingSyncToggle(i); });
    on(MainGroup::kSerialComSwitch, MainCtrl::kSwSerialCom, [this](uint32_t i) { OnSerialComSwitch(i); });
    on(MainGroup::kPatternSwitches, MainCtrl::kSwPattern,
       [patterns](uint32_t i) { patterns->OnPatternSwitch(i); });
    on(MainGroup::kPatternSwitches, MainCtrl::kSwRgbw, [patterns](uint32_t i) { patterns->OnRgbwSwitch(i); });
    on(MainGroup::kExitButton, MainCtrl::kBtnExit, [this](uint32_t i) { OnExit(i); });
    on(MainGroup::kPanelButtons, MainCtrl::kBtnHwReset, [worker](uint32_t i) { worker->OnHardwareReset(i); });
    on(MainGroup::kPanelButtons, MainCtrl::kBtnSwReset, [worker](uint32_t i) { worker->OnSoftwareReset(i); });
    on(MainGroup::kPanelButtons, MainCtrl::kBtnAdvanceSetting, [this](uint32_t i) { OnAdvanceSetting(i); });
    on(MainGroup::kPanelButtons, MainCtrl::kBtnApply, [worker](uint32_t i) { worker->OnApply(i); });
    // Each settings radio group's handler carries its SettingGroup; k is the chosen button's index
    // within the group.
    for (SettingGroup group : kSettingGroups) {
        controls_.SetHandler(MainGroup::kModeRadios + static_cast<size_t>(group),
                             [panel, group](uint32_t k) { panel->OnSettingChoice(group, k); });
    }
    // The DP1 sliders at 60 and at 120 share one handler, and so do the DP2 sliders.
    const auto dp1 = [panel](uint32_t i) { panel->OnDp1Resolution(i); };
    const auto dp2 = [panel](uint32_t i) { panel->OnDp2Resolution(i); };
    on(MainGroup::kSliders60, MainCtrl::kSldDp1At60, dp1);
    on(MainGroup::kSliders60, MainCtrl::kSldDp2At60, dp2);
    on(MainGroup::kSliders120, MainCtrl::kSldDp1At120, dp1);
    on(MainGroup::kSliders120, MainCtrl::kSldDp2At120, dp2);
    on(MainGroup::kBezelSliders, MainCtrl::kSldHBezel, [panel](uint32_t i) { panel->OnHBezel(i); });
    on(MainGroup::kBezelSliders, MainCtrl::kSldVBezel, [panel](uint32_t i) { panel->OnVBezel(i); });
}

bool MainWindow::CreateControls()
{
    const std::wstring& root = skinRootPath_;

    // Each run's labels go to consecutive positions from run.first, at size 12 and visible.
    const std::span<SkinLabel> fixed = MainRuns::FixedLabels(controls_);
    for (const FixedLabelRun& run : kFixedLabelRuns) {
        for (int k = 0; k < run.count; ++k) {
            fixed[static_cast<size_t>(run.first + k)] =
                MakeLabel(std::wstring(TextTables::MainWindowText(run.entry + static_cast<size_t>(k))),
                          RowRect(run.rect, k), 12, run.italic, run.alignment, true);
        }
    }

    // The device labels start hidden with the placeholder text; Connect shows the rows it fills.
    for (int i = 0; i < MainCtrl::kDeviceSlots; ++i) {
        MainRuns::DeviceLabels(controls_)[i] =
            MakeLabel(std::wstring(TextTables::MainWindowText(kDeviceLabelEntry)), kDeviceLabelRects[i], 11,
                      false, kAlignLeft, false);
    }

    // Resolution labels: text and place come from the resolution lists.
    const SkinLabel emptyLabel = MakeLabel(std::wstring(), SkinRect{}, 12, false, kAlignLeft, true);
    // The four resolution label groups start blank, visible and with empty rectangles.
    for (size_t group : {MainGroup::kDp1Labels60, MainGroup::kDp2Labels60, MainGroup::kDp1Labels120,
                         MainGroup::kDp2Labels120}) {
        for (SkinLabel& label : MainRuns::ResolutionLabels(controls_, group))
            label = emptyLabel;
    }

    for (size_t i = 0; i < std::size(kModeImages); ++i)
        controls_.Pictures(MainGroup::kModePictures)[i] = MakePicture(kModeImages[i], root);
    for (size_t i = 0; i < std::size(kBezelImages); ++i)
        controls_.Pictures(MainGroup::kBezelPictures)[i] = MakePicture(kBezelImages[i], root);
    controls_.Pictures(MainGroup::kHotKeys)[0] = MakePicture(kHotKeysImage, root);
    controls_.Pictures(MainGroup::kBusyShade)[0] = MakePicture(kBusyShadeImage, root);

    // The device radios start hidden and off until Connect shows one per box.
    for (int k = 0; k < MainCtrl::kDeviceSlots; ++k) {
        SkinCheck radio;
        radio.imagePath = root + kDeviceRadioFile;
        radio.rect = DeviceRadio(k);
        radio.visible = false;
        radio.SetState(CheckState::Off);
        MainRuns::DeviceRadios(controls_)[k] = radio;
    }

    // Indexed by the slider constants, so bezel label k goes with bezel slider k. Both start at
    // "0", size 14.
    MainRuns::BezelLabels(controls_)[MainCtrl::kSldHBezel] =
        MakeLabel(L"0", kHBezelValue, 14, false, kAlignLeft, true);
    MainRuns::BezelLabels(controls_)[MainCtrl::kSldVBezel] =
        MakeLabel(L"0", kVBezelValue, 14, false, kAlignCentre, true);

    {
        SkinCheck check;
        check.imagePath = root + kCheckBoxFile;
        check.rect = kSyncCheck;
        check.visible = true;
        check.SetState(CheckState::Off);
        MainRuns::SyncCheck(controls_)[0] = check;
    }

    for (size_t i = 0; i < std::size(kSwitchTemplates); ++i) {
        SkinSwitch sw;
        sw.imagePath = root + kSwitchTemplates[i].file;
        sw.rect = kSwitchTemplates[i].rect;
        sw.SetState(CheckState::Off);
        MainRuns::Switches(controls_)[i] = sw;
    }

    for (size_t i = 0; i < std::size(kButtonTemplates); ++i) {
        SkinButton button;
        button.resourceId = 0;
        button.imagePath = root + kButtonTemplates[i].file;
        button.rect = kButtonTemplates[i].rect;
        button.visible = kButtonTemplates[i].visible;
        button.SetState(ButtonState::Normal);
        MainRuns::Buttons(controls_)[i] = button;
    }

    // Each group's first button starts on and the rest off; RadioButton places button k within its
    // group.
    for (size_t g = 0; g < std::size(kRadioGroups); ++g) {
        const std::span<SkinCheck> radios = MainRuns::Radios(controls_, static_cast<SettingGroup>(g));
        for (size_t k = 0; k < radios.size(); ++k) {
            SkinCheck radio;
            radio.imagePath = root + kRadioFile;
            radio.rect = RadioButton(kRadioGroups[g], static_cast<int>(k));
            radio.visible = true;
            radio.SetState(k == 0 ? CheckState::On : CheckState::Off);
            radios[k] = radio;
        }
    }

    // Template i goes to position i, so the first resolution slider is kSldDp1At60.
    for (size_t i = 0; i < std::size(kResolutionSliderTemplates); ++i)
        MainRuns::ResolutionSliders(controls_)[i] = MakeSlider(kResolutionSliderTemplates[i], root);
    for (size_t i = 0; i < std::size(kBezelSliderTemplates); ++i)
        MainRuns::BezelSliders(controls_)[i] = MakeSlider(kBezelSliderTemplates[i], root);

    // Images load only after every record is filled; the result of loading is what start-up gets
    // back.
    return controls_.LoadImages(Host().Drawing(), &Host().Files());
}

void MainWindow::RebuildBezelSlider(int slider, uint32_t limit)
{
    // The old images are released before the record is overwritten by the new one.
    SkinSlider& rebuilt = MainRuns::BezelSliders(controls_)[size_t(slider)];
    rebuilt.ReleaseImages();
    SliderTemplate t = kBezelSliderTemplates[slider];
    // The V template carries the resolution thumb and bar, so the V slider gets its own files
    // here.
    if (slider == MainCtrl::kSldVBezel) {
        t.thumb = L"GUIFrameMainCtrlSlider_BezelVBtn.qmg";
        t.bar = L"GUIFrameMainCtrlSlider_BezelVBar.qmg";
    }
    // The limit is the last stop, so a limit of 60 gives 61 stops, 0 to 60.
    t.stopCount = static_cast<int32_t>(limit) + 1;
    rebuilt = MakeSlider(t, skinRootPath_);
    rebuilt.LoadSkinImages(Host().Drawing(), &Host().Files());
    // Queued, not run now: the bezel handler runs after the current event and brings the value and
    // its label in line with stop 0.
    ReportLater({MainGroup::kBezelSliders, uint32_t(slider)});
}
