#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "device/BoxPacket.h"
#include "device/BoxSession.h"
#include "device/ResolutionLists.h"
#include "device/SettingsModel.h"
#include "skin/SkinControlSet.h"

// The settings panel: one settings model and the controls that show it (the
// settings' radio groups, the resolution and bezel sliders and their labels).
// The model edits the working record of the session the panel is made with;
// the panel borrows that session, which must outlive it (the window makes
// its panel once its session exists). The handlers make the model's edits
// from the controls' reports; Show is the one function that puts on the
// controls what an edit or a load changed. Nothing here composes a frame but
// the handlers, through the window.
class PanelView {
public:
    // What the panel asks of its window: a frame composed; a bezel slider
    // (MainCtrl::kSldHBezel or kSldVBezel) made anew for a limit; a
    // control's report posted after the current handler.
    struct Window {
        std::function<void()> compose;
        std::function<void(int slider, uint32_t limit)> rebuildBezel;
        std::function<void(const SkinControlSet::Event&)> reportLater;
    };

    PanelView(SkinControlSet& controls, BoxSession& session, Window window);

    SettingsModel& Model() { return model_; }
    const SettingsModel& Model() const { return model_; }

    // The resolution lists' texts, read once at start-up.
    void BuildResolutionLists();
    // What an edit or a load changed (labels, bezel sliders, choices and
    // positions, enablement), on the controls.
    void Show(const SettingsEffect& effect);
    // The model takes the session's working record as a box reported it, and
    // the controls show it all.
    void Load();
    // Parts of Show: the labels beside the resolution sliders of the record's
    // frame rate; which bezel sliders and DP2 controls accept input.
    void UpdateResolutionLabels(const BoxPacket& record);
    void ShowBezelOffer(const BoxPacket& record);
    void ShowResolutionOffer(const BoxPacket& record);

    // The controls' handlers: a choice in one of the settings' radio groups,
    // a resolution slider's report (its index in the run of four), a bezel
    // slider's.
    void OnSettingChoice(SettingGroup group, uint32_t k);
    void OnDp1Resolution(uint32_t index);
    void OnDp2Resolution(uint32_t index);
    void OnHBezel(uint32_t index);
    void OnVBezel(uint32_t index);

private:
    // The radio-group rule every group's handler starts with: button k on, the
    // others off (disabled buttons keep their state), k's pending flag cleared,
    // a frame composed.
    void ApplyRadioGroupRule(SettingGroup group, uint32_t k);

    SkinControlSet& controls_;
    BoxSession& session_;
    SettingsModel model_;
    Window window_;

    std::vector<int32_t> stops60_;
    std::vector<int32_t> stops120_;
    std::array<std::vector<ResolutionLists::Entry>, ResolutionLists::kListCount> resolutionLists_;
};
