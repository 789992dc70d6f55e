#pragma once
// The control centre's vocabulary: the messages its controls and hot keys
// post, where each control sits within its run, and the groups of its control
// set. The window, its tests and its benchmarks share these names.
#include <cstddef>
#include <cstdint>

#include "device/ResolutionLists.h"
#include "mainwindow/TextTables.h"
#include "platform/MessageVocabulary.h"

// The control centre's messages. Controls report through typed handlers
// (SkinControlSet::SetHandler); each report is held by the window and posted
// as kControlEvent, so that it runs after the handler that caused it. The
// others come from no control: the first show and the hot keys, which the
// key source posts from its own thread (F12 posts kHardwareReset with the
// Hardware Reset button's index).
namespace MainMsg {
constexpr unsigned kFirstShow = WM_USER + 11;
constexpr unsigned kControlEvent = WM_USER + 100;
constexpr unsigned kHardwareReset = WM_USER + 201;
constexpr unsigned kPatternHotKey = WM_USER + 500;
constexpr unsigned kRgbwHotKey = WM_USER + 501;
constexpr unsigned kEscapeHotKey = WM_USER + 502;
}  // namespace MainMsg

// Where each control sits within its group.
namespace MainCtrl {
// Every text of the window's text table is a fixed label but the device
// labels' pattern.
constexpr int kFixedLabels = static_cast<int>(TextTables::kMainWindowTextCount) - 1;
constexpr int kTitleLabel = 0;
constexpr int kDeviceSlots = 6;
constexpr int kResolutionStops60 = int(ResolutionLists::kEntries60Hz);
constexpr int kResolutionStops120 = int(ResolutionLists::kEntries120Hz);

constexpr int kSwitches = 3;
constexpr int kSwSerialCom = 0;
constexpr int kSwPattern = 1;
constexpr int kSwRgbw = 2;

constexpr int kButtons = 5;
constexpr int kBtnExit = 0;
constexpr int kBtnHwReset = 1;
constexpr int kBtnSwReset = 2;
constexpr int kBtnAdvanceSetting = 3;
constexpr int kBtnApply = 4;

constexpr int kResolutionSliders = 4;
constexpr int kSldDp1At60 = 0;
constexpr int kSldDp2At60 = 1;
constexpr int kSldDp1At120 = 2;
constexpr int kSldDp2At120 = 3;

constexpr int kBezelSliders = 2;
constexpr int kSldHBezel = 0;
constexpr int kSldVBezel = 1;

}  // namespace MainCtrl

// The groups of the window's control set, in the order they are drawn,
// pressed and enabled. Groups of one record type that follow each other form
// one run (the title and the captions are the fixed labels, Exit and the
// panel's buttons the buttons, and so on), indexed by MainCtrl's constants.
namespace MainGroup {
enum : size_t {
    kTitle,
    kCaptions,
    kDeviceLabels,
    kDeviceRadios,
    kModePictures,   // the working record's mode's (never visible)
    kBezelPictures,  // the working record's mode's
    kBezelPreview,
    kSyncCheck,
    kSerialComSwitch,
    kPatternSwitches,
    kExitButton,
    kPanelButtons,
    kModeRadios,  // then one group per SettingGroup, in its order
    kClockSyncRadios,
    kFrameRateRadios,
    kHLimitRadios,
    kVLimitRadios,
    kIdRadios,
    kSliders60,  // the resolution sliders of the working record's frame rate
    kSliders120,
    kDp1Labels60,  // the resolution labels of the working record's frame rate
    kDp2Labels60,
    kDp1Labels120,
    kDp2Labels120,
    kBezelLabels,
    kBezelSliders,
    kHotKeys,
    kBusyShade,  // shown while a device operation runs
    kCount
};

// What decides which records of a group are shown.
enum Selector : int32_t { kSelMode, kSelFrameRate, kSelBusy };
}  // namespace MainGroup

namespace MainCtrl {
// The drag strip: a press with x <= kDragRight and y <= kDragBottom moves the
// window (the band above the controls, left of the Exit button).
constexpr int32_t kDragRight = 1069;
constexpr int32_t kDragBottom = 32;

// The window is centred on this fixed area, whatever the real screen.
constexpr int32_t kPlacementWidth = 1600;
constexpr int32_t kPlacementHeight = 1050;
}  // namespace MainCtrl
