// Start-up of the main window: the skin-set checks and their single failure
// report, the panel it shows, where it stands, and what closing frees.
#include <fstream>
#include <functional>

#include "MainWindowTestSupport.h"
#include "device/SettingsRecord.h"

using namespace mwtest;

namespace {

// The text and caption every start-up failure must show in its single message box.
const std::wstring kInitFail = L"ZentileMaster initialize fail.";
const std::wstring kCaption = L"KorvanError...";

// Defines no SetUp, so each test can change the skin folder or build the window itself before
// start-up.
class MainWindowStartup : public MainWindowTest {};

TEST_F(MainWindowStartup, ComesUpCentredWithTitleAndHiddenSplash)
{
    Start();
    EXPECT_TRUE(host_.MessageBoxes().empty());
    EXPECT_FALSE(host_.QuitQueued());

    // At (236,185) the window is 1127 × 679, and its composed frame has exactly that size.
    const SkinRect rect = Native().GetWindowRect();
    EXPECT_EQ(rect.left, 236);
    EXPECT_EQ(rect.top, 185);
    EXPECT_EQ(rect.right - rect.left, 1127);
    EXPECT_EQ(rect.bottom - rect.top, 679);
    EXPECT_TRUE(Native().IsVisible());
    EXPECT_EQ(Native().FrameWidth(), 1127);
    EXPECT_EQ(Native().FrameHeight(), 679);

    EXPECT_TRUE(Main().Splash().HasWindow());
    EXPECT_FALSE(Main().Splash().IsWindowVisible());

    // The splash stood for the whole start-up wait.
    EXPECT_GE(clock_.NowMs(), 2500u);

    EXPECT_EQ(Main().FixedLabels()[0].text, L"Korvan Control Center - v1.05a");
    EXPECT_EQ(Native().Title(), L"Korvan Control Center - v1.05a") << "the task bar names the window";
    EXPECT_EQ(Main().FixedLabels()[35].text, L"Device Setting Sync");
    // Start-up leaves the working record equal to the record's initial value.
    EXPECT_EQ(Main().WorkingRecord(), Record::InitialWorkingRecord());
}

TEST_F(MainWindowStartup, PanelIsDisabledButSerialComAndExit)
{
    Start();
    auto m = Main();
    // Switch frames: 0 is enabled off, 2 is disabled. Serial COM alone starts enabled.
    EXPECT_EQ(m.Switches()[MainCtrl::kSwSerialCom].Frame(), 0);
    EXPECT_EQ(m.Switches()[MainCtrl::kSwPattern].Frame(), 2);
    EXPECT_EQ(m.Switches()[MainCtrl::kSwRgbw].Frame(), 2);
    EXPECT_EQ(m.Buttons()[MainCtrl::kBtnExit].Frame(), 0);
    // The buttons from Hardware Reset through Apply all start at their disabled frame 3.
    for (int i = MainCtrl::kBtnHwReset; i <= MainCtrl::kBtnApply; ++i)
        EXPECT_EQ(m.Buttons()[i].Frame(), 3) << "button " << i;
    EXPECT_EQ(m.DeviceSettingSyncCheck().Frame(), 2);
    // Each radio group starts with its first radio selected but disabled (frame 3) and the rest
    // disabled off (frame 2).
    auto expectFirstSelected = [](std::span<const SkinCheck> group) {
        EXPECT_EQ(group[0].Frame(), 3);
        for (size_t k = 1; k < group.size(); ++k)
            EXPECT_EQ(group[k].Frame(), 2);
    };
    expectFirstSelected(m.DisplayModeRadios());
    expectFirstSelected(m.ClockSyncRadios());
    expectFirstSelected(m.FrameRateRadios());
    expectFirstSelected(m.HLimitRadios());
    expectFirstSelected(m.VLimitRadios());
    expectFirstSelected(m.DeviceIdRadios());
    // Device radios stay hidden until devices are listed.
    for (const SkinCheck& radio : m.DeviceRadios())
        EXPECT_FALSE(radio.visible);
    for (const SkinSlider& slider : m.ResolutionSliders())
        EXPECT_EQ(slider.Frame(), 2);
    for (const SkinSlider& slider : m.BezelSliders())
        EXPECT_EQ(slider.Frame(), 2);

    // Only label 0, the title, is drawn ungreyed at start-up.
    EXPECT_FALSE(m.FixedLabels()[0].greyed);
    for (int i = 1; i < MainCtrl::kFixedLabels; ++i)
        EXPECT_TRUE(m.FixedLabels()[i].greyed) << "label " << i;

    // What the user sees: each control's disabled frame, white title, grey captions.
    const PngImage background(folder_.Skin("GUIFrameMain/GUIFrameMainBK.qmg"));
    struct Shown {
        const char* file;
        SkinRect rect;
        int frame;
    };
    const Shown shown[] = {
        {"GUIFrameMainCtrlSwitch_SerialCOM.qmg", {24, 53, 148, 89}, 0},
        {"GUIFrameMainCtrlSwitch_Pattern.qmg", {183, 53, 307, 89}, 2},
        {"GUIFrameMainCtrlBtn_Exit.qmg", {1069, 3, 1117, 27}, 0},
        {"GUIFrameMainCtrlBtn_HWReset.qmg", {501, 55, 625, 87}, 3},
        {"GUIFrameMainCtrlBtn_Apply.qmg", {978, 55, 1102, 87}, 3},
        {"GUIFrameMainCtrlChkBox_STD.qmg", {805, 112, 823, 131}, 2},
        {"GUIFrameMainCtrlRdoBtn_STD.qmg", {171, 141, 189, 160}, 3},
        {"GUIFrameMainCtrlRdoBtn_STD.qmg", {171, 165, 189, 184}, 2},
    };
    for (const Shown& s : shown) {
        const PngImage strip(folder_.Skin(std::string("GUIFrameMain/") + s.file));
        double error = 0;
        // `error` receives how far the drawn pixels differ from the best-matching frame. Staying
        // under 2.0 shows the whole control was drawn, not just something closer to one frame than
        // another.
        EXPECT_EQ(ShownFrame(Native(), background, strip, 4, s.rect, &error), s.frame) << s.file;
        EXPECT_LT(error, 2.0) << s.file;
    }
    // Under 175 red in a caption means it is drawn grey; over 210 in the title means white.
    EXPECT_GT(BrightestRed(Native(), SkinRect{10, 7, 550, 27}), 210);
    EXPECT_LT(BrightestRed(Native(), SkinRect{173, 111, 222, 130}), 175);  // "Mode"
    EXPECT_LT(BrightestRed(Native(), SkinRect{703, 261, 770, 280}), 175);  // "ID 6"
}

TEST_F(MainWindowStartup, PlacesResolutionLabelsAndBuildsBezelSliders)
{
    Start();
    auto m = Main();
    // Stretch 1 x 2 at 60 Hz: list 0 beside the 14 stops in both columns.
    EXPECT_EQ(m.Dp1LabelsAt60()[0].text, L"2048 x 768");
    EXPECT_EQ(m.Dp2LabelsAt60()[13].text, L"3840 x 1200");
    // DP1 labels span x 219..333 and DP2 labels 385..500. Rows start at 322 and stand 24 px apart,
    // so row 12 is at 322 + 288 = 610.
    const SkinRect first = m.Dp1LabelsAt60()[0].rect;
    EXPECT_EQ(first.left, 219);
    EXPECT_EQ(first.top, 322);
    EXPECT_EQ(first.right, 333);
    EXPECT_EQ(first.bottom, 341);
    const SkinRect last = m.Dp2LabelsAt60()[13].rect;
    EXPECT_EQ(last.left, 385);
    EXPECT_EQ(last.top, 636);
    EXPECT_EQ(last.right, 500);
    EXPECT_EQ(m.Dp1LabelsAt60()[12].rect.top, 322 + 24 * 12);
    EXPECT_EQ(m.ResolutionSliders()[MainCtrl::kSldDp1At120].stops,
              (std::vector<int32_t>{322, 400, 478, 556, 636}));
    // The 120 Hz labels wait, empty, for that frame rate.
    EXPECT_TRUE(m.Dp1LabelsAt120()[0].text.empty());

    // Bezel sliders rebuilt for the limits 50 and 15.
    const SkinSlider& h = m.BezelSliders()[MainCtrl::kSldHBezel];
    // A horizontal limit of 50 gives stops 0..50, which is 51 stops. Stops 0..49 are 10 px apart,
    // (965 − 475) / 49 = 10, while the last is at 1011.
    ASSERT_EQ(h.stops.size(), 51u);
    EXPECT_EQ(h.stops[0], 475);
    EXPECT_EQ(h.stops[49], 965);
    EXPECT_EQ(h.stops[50], 1011);
    EXPECT_EQ(h.thumbRect.left, 475);
    const SkinSlider& v = m.BezelSliders()[MainCtrl::kSldVBezel];
    // A vertical limit of 15 gives 16 stops, from 342 at stop 1 to 636 at stop 15.
    ASSERT_EQ(v.stops.size(), 16u);
    EXPECT_EQ(v.stops[1], 342);
    EXPECT_EQ(v.stops[15], 636);
    // Compared as paths: the Windows build joins with either separator.
    EXPECT_EQ(std::filesystem::path(v.thumbPath),
              folder_.Skin("GUIFrameMain/GUIFrameMainCtrlSlider_BezelVBtn.qmg"));
    // Their posted reports were handled at once.
    EXPECT_FALSE(h.pending);
    EXPECT_FALSE(v.pending);
    // An empty queue confirms that nothing else posted during start-up was left unhandled.
    EXPECT_TRUE(host_.QueuedMessages().empty());
}

// Each way the skin folder can be wrong stops start-up with one box and a quit.
struct SkinFault {
    // The name becomes the test's suffix. `apply` changes the copied skin folder before Start
    // runs.
    const char* name;
    std::function<void(const ProgramFolder&)> apply;
};

// Each instance runs one skin fault through the same expectations.
class MainWindowSkinFault : public MainWindowTest, public ::testing::WithParamInterface<SkinFault> {};

TEST_P(MainWindowSkinFault, ReportsInitFailureOnceAndQuits)
{
    GetParam().apply(folder_);
    Start();
    // Exactly one box: a later check must not report the same failure again.
    ASSERT_EQ(host_.MessageBoxes().size(), 1u);
    const RecordedMessageBox& box = host_.MessageBoxes()[0];
    EXPECT_EQ(box.text, kInitFail);
    EXPECT_EQ(box.caption, kCaption);
    EXPECT_EQ(box.type & MB_ICONERROR, MB_ICONERROR);
    // The box is owned by the main window even though that window is never shown.
    EXPECT_EQ(box.owner, Main().WindowId());
    EXPECT_TRUE(host_.QuitQueued());
    EXPECT_FALSE(Native().IsVisible());
    // The splash stays up until the program ends.
    EXPECT_TRUE(Main().Splash().IsWindowVisible());
}

// Overwrites the file with as many 'x' bytes as it held. The size check still passes, so only the
// image decoding can fail.
void Garble(const fs::path& file)
{
    const uintmax_t size = fs::file_size(file);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << std::string(size, 'x');
}

// The faults are: an extra file in the main skin folder, a missing main or splash image, a size
// changed by one byte, images that cannot be decoded, and no skin folder at all.
INSTANTIATE_TEST_SUITE_P(
    Faults, MainWindowSkinFault,
    ::testing::Values(
        SkinFault{"ThirtiethFile",
                  [](const ProgramFolder& f) { std::ofstream(f.Skin("GUIFrameMain/readme.txt")) << "x"; }},
        SkinFault{
            "FileMissing",
            [](const ProgramFolder& f) { fs::remove(f.Skin("GUIFrameMain/GUIFrameMainCtrlBtn_Apply.qmg")); }},
        SkinFault{"SplashMissing",
                  [](const ProgramFolder& f) { fs::remove(f.Skin("GUIFrameSplash/GUIFrameSplashBK.qmg")); }},
        SkinFault{"OtherSize",
                  [](const ProgramFolder& f) {
                      // Opening in append mode adds one NUL byte, so the content is unchanged but
                      // the size grows by one.
                      std::ofstream(f.Skin("GUIFrameMain/GUIFrameMainStcImage_HotKeyInfo.qmg"),
                                    std::ios::binary | std::ios::app)
                          << '\0';
                  }},
        SkinFault{
            "UndecodableControlImage",
            [](const ProgramFolder& f) { Garble(f.Skin("GUIFrameMain/GUIFrameMainCtrlSwitch_RGBW.qmg")); }},
        SkinFault{"UndecodableBackground",
                  [](const ProgramFolder& f) { Garble(f.Skin("GUIFrameMain/GUIFrameMainBK.qmg")); }},
        SkinFault{"NoSkinFolder", [](const ProgramFolder& f) { fs::remove_all(f.Path() / "GUISkin"); }}),
    [](const ::testing::TestParamInfo<SkinFault>& info) { return std::string(info.param.name); });

// Neither a sub-folder nor a different picture of the same byte size is noticed.
TEST_F(MainWindowStartup, AcceptsSubfolderAndSameSizeReplacement)
{
    // A new sub-folder and an image with other pixels but the same byte size must both pass the
    // checks.
    fs::create_directories(folder_.Skin("GUIFrameMain/extra"));
    const fs::path rgbw = folder_.Skin("GUIFrameMain/GUIFrameMainCtrlSwitch_RGBW.qmg");
    const PngImage original(rgbw);
    // The replacement is a solid red image of the original's dimensions, padded to the original's
    // byte count.
    ASSERT_TRUE(
        WriteSolidPngOfSize(rgbw, original.Width(), original.Height(), 0xFF0000, fs::file_size(rgbw)));
    Start();
    EXPECT_TRUE(host_.MessageBoxes().empty());
    EXPECT_TRUE(Native().IsVisible());
    // Red at (400,70) shows that the replacement image, not the original, is drawn.
    EXPECT_EQ(Native().FramePixel(400, 70), 0xFFFF0000u);
}

// As the application runs it: modal, until the Exit button ends the loop and
// the window is destroyed, freeing its images and closing its links.
TEST_F(MainWindowStartup, ModalRunEndsWithExitAndFreesEverything)
{
    // Built without Start because DoModal runs start-up inside its own loop.
    window_ = std::make_unique<MainWindow>(host_, ports_, clock_);
    window_->OverrideProgramFolder(folder_.Path().wstring());
    DeviceList& devices = Main().Devices();
    OpenPorts open;
    // Runs after the 2500 ms splash wait. It opens two links on ports 3 and 4, lists both devices,
    // then clicks Exit at window origin (236,185) plus Exit's (1093,15).
    host_.ScheduleAfter(4000, [&] {
        for (int slot : {0, 1}) {
            devices.entries[slot].link.SetPortProvider(&open);
            ASSERT_TRUE(devices.entries[slot].link.Open(slot + 3));
            Main().DeviceRadios()[slot].visible = true;
            Main().DeviceLabels()[slot].visible = true;
        }
        devices.count = 2;
        devices.selectedDevice = 1;
        host_.MouseDown(236 + 1093, 185 + 15);
        host_.MouseUp(236 + 1093, 185 + 15);
    });
    // If the loop sat idle this long it would give up, so ModalLoopGaveUp being false proves that
    // Exit ended it.
    host_.SetModalIdleLimit(std::chrono::milliseconds(2000));

    Main().DoModal();

    EXPECT_FALSE(host_.ModalLoopGaveUp());
    EXPECT_TRUE(host_.MessageBoxes().empty());
    EXPECT_FALSE(Main().HasWindow());
    EXPECT_FALSE(Main().Splash().HasWindow());
    // Destroying the window frees every control's images and empties the slider stops.
    EXPECT_EQ(Main().Buttons()[MainCtrl::kBtnApply].image, nullptr);
    EXPECT_EQ(Main().Controls().Pictures(MainGroup::kHotKeys)[0].image, nullptr);
    EXPECT_EQ(Main().DisplayModeRadios()[0].image, nullptr);
    for (const SkinSlider& slider : Main().ResolutionSliders()) {
        EXPECT_EQ(slider.thumbImage, nullptr);
        EXPECT_TRUE(slider.stops.empty());
    }
    EXPECT_EQ(Main().BezelSliders()[MainCtrl::kSldHBezel].barImage, nullptr);
    for (const BoxEntry& entry : devices.entries)
        EXPECT_FALSE(entry.link.IsOpen());
    // Both opened links were closed through the provider, and the device list is back to no
    // devices with slot 0 selected.
    EXPECT_EQ(open.closed, 2);
    EXPECT_EQ(devices.count, 0);
    EXPECT_EQ(devices.selectedDevice, 0);
    EXPECT_FALSE(Main().DeviceRadios()[1].visible);
    EXPECT_FALSE(Main().DeviceLabels()[0].visible);
}

// A failed start-up under the modal loop ends it after the one box.
TEST_F(MainWindowStartup, ModalRunEndsAfterInitFailure)
{
    // Without the background image, start-up fails inside DoModal. The loop must still end after
    // the one box, with no window left.
    fs::remove(folder_.Skin("GUIFrameMain/GUIFrameMainBK.qmg"));
    window_ = std::make_unique<MainWindow>(host_, ports_, clock_);
    window_->OverrideProgramFolder(folder_.Path().wstring());
    host_.SetModalIdleLimit(std::chrono::milliseconds(2000));
    Main().DoModal();
    EXPECT_FALSE(host_.ModalLoopGaveUp());
    EXPECT_EQ(host_.MessageBoxes().size(), 1u);
    EXPECT_FALSE(Main().HasWindow());
}

}  // namespace
