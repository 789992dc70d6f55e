#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/DrawingBackend.h"
#include "platform/SkinRect.h"

class FileSystem;
class SkinLook;
class SkinSurface;

// The six kinds of skinned records a window owns, draws and hit-tests. They are
// plain values: a window fills a template, copies it into its array while it
// holds no image, then loads the copy. Every field starts at 0 / empty / absent.
// Draw on a surface that has no pixel buffer draws nothing.
//
// Each record's state is one of the enums below; its value is the index of the
// frame the record shows in its image strip (Frame()). AddLook writes down
// everything Draw puts on the surface (see SkinLook), so a record whose look
// is unchanged draws the same pixels.

enum class ButtonState : int32_t { Normal = 0, Unused = 1, Pressed = 2, Disabled = 3 };
enum class CheckState : int32_t { Off = 0, On = 1, OffDisabled = 2, OnDisabled = 3 };
enum class SliderState : int32_t { Normal = 0, Dragging = 1, Disabled = 2 };
enum class PictureState : int32_t { Normal = 0, Greyed = 1 };

// The on/off and enabled/disabled pair of a check box, radio button or switch.
// Disabling keeps the selection, and an already disabled record stays as it
// is. Enabling brings a disabled selection back; any other state becomes off.
class SkinToggleState {
public:
    CheckState state = CheckState::Off;

    CheckState State() const { return state; }
    void SetState(CheckState s) { state = s; }
    int32_t Frame() const { return static_cast<int32_t>(state); }
    bool IsChecked() const { return State() == CheckState::On || State() == CheckState::OnDisabled; }
    // Selected: on, enabled or not.
    bool IsSelected() const { return IsChecked(); }
    bool IsEnabled() const { return State() == CheckState::Off || State() == CheckState::On; }
    void Enable() { SetState(State() == CheckState::OnDisabled ? CheckState::On : CheckState::Off); }
    void Disable() { SetState(IsChecked() ? CheckState::OnDisabled : CheckState::OffDisabled); }
    // On or off, keeping enabled or disabled.
    void SetChecked(bool on)
    {
        if (IsEnabled())
            SetState(on ? CheckState::On : CheckState::Off);
        else
            SetState(on ? CheckState::OnDisabled : CheckState::OffDisabled);
    }
    // On or off when enabled; a disabled record keeps its state.
    void SetCheckedIfEnabled(bool on)
    {
        if (IsEnabled())
            SetChecked(on);
    }
    // An enabled record flips between off and on.
    void Toggle() { SetCheckedIfEnabled(!IsChecked()); }
};

class SkinButton {
public:
    uint32_t resourceId = 0;  // 0: image from imagePath; else embedded "PNG" resource
    std::wstring imagePath;
    SkinRect rect;
    SkinImagePtr image;
    bool visible = false;
    bool pending = false;
    uint32_t message = 0;
    ButtonState state = ButtonState::Normal;

    bool LoadSkinImage(DrawingBackend& drawing, FileSystem* files = nullptr);
    void Draw(SkinSurface& target) const;
    void AddLook(SkinLook& look) const;
    ButtonState State() const { return state; }
    void SetState(ButtonState s) { state = s; }
    int32_t Frame() const { return static_cast<int32_t>(state); }
    bool IsEnabled() const { return State() != ButtonState::Disabled; }
    bool IsPressed() const { return State() == ButtonState::Pressed; }
    void Enable() { SetState(ButtonState::Normal); }
    void Disable() { SetState(ButtonState::Disabled); }
};

// Check box or radio button: the window decides by the rule it applies.
class SkinCheck : public SkinToggleState {
public:
    std::wstring imagePath;
    SkinRect rect;
    bool visible = false;
    SkinImagePtr image;
    bool pending = false;
    uint32_t message = 0;

    bool LoadSkinImage(DrawingBackend& drawing, FileSystem* files = nullptr);
    void Draw(SkinSurface& target) const;
    void AddLook(SkinLook& look) const;
};

// Switch: like a check box, but always drawn (no visible flag).
class SkinSwitch : public SkinToggleState {
public:
    std::wstring imagePath;
    SkinRect rect;
    SkinImagePtr image;
    bool pending = false;
    uint32_t message = 0;

    bool LoadSkinImage(DrawingBackend& drawing, FileSystem* files = nullptr);
    void Draw(SkinSurface& target) const;
    void AddLook(SkinLook& look) const;
};

// Slider: a thumb that moves between stops along one axis over a fixed bar.
class SkinSlider {
public:
    std::wstring thumbPath;
    std::wstring barPath;
    SkinRect thumbRect;
    SkinRect barRect;
    int32_t minimum = 0;  // axis coordinates (x horizontal, y vertical)
    int32_t maximum = 0;
    int32_t stopCount = 0;
    int32_t snapDistance = 0;
    bool visible = false;
    SkinImagePtr thumbImage;
    SkinImagePtr barImage;
    std::vector<int32_t> stops;  // thumb's leading edge per stop; empty = no table
    bool pending = false;
    uint32_t message = 0;
    int32_t orientation = 0;  // 0 horizontal, 1 vertical, other: never tracks
    SliderState state = SliderState::Normal;

    bool LoadSkinImages(DrawingBackend& drawing, FileSystem* files = nullptr);
    void ReleaseImages();
    void Draw(SkinSurface& target) const;
    void AddLook(SkinLook& look) const;
    bool Track(int32_t x, int32_t y);
    void MoveToStop(int32_t index);
    int32_t GetStopIndex() const;
    bool CopyStops(std::vector<int32_t>& list) const;
    SliderState State() const { return state; }
    void SetState(SliderState s) { state = s; }
    int32_t Frame() const { return static_cast<int32_t>(state); }
    bool IsEnabled() const { return State() != SliderState::Disabled; }
    bool IsDragging() const { return State() == SliderState::Dragging; }
    void Enable() { SetState(SliderState::Normal); }
    void Disable() { SetState(SliderState::Disabled); }

private:
    void PlaceThumb(int32_t leadingEdge);
};

class SkinPicture {
public:
    std::wstring imagePath;
    SkinRect rect;
    bool visible = false;
    SkinImagePtr image;
    PictureState state = PictureState::Normal;

    bool LoadSkinImage(DrawingBackend& drawing, FileSystem* files = nullptr);
    void Draw(SkinSurface& target) const;
    void AddLook(SkinLook& look) const;
    PictureState State() const { return state; }
    void SetState(PictureState s) { state = s; }
    int32_t Frame() const { return static_cast<int32_t>(state); }
    void Enable() { state = PictureState::Normal; }
    void Disable() { state = PictureState::Greyed; }
};

class SkinLabel {
public:
    std::wstring text;                // line breaks honoured
    SkinRect rect;                    // layout rectangle
    const wchar_t* family = nullptr;  // not owned; null or unknown falls back to "Arial"
    uint32_t size = 0;                // em size in pixels
    bool bold = false;
    bool italic = false;
    int32_t alignment = 0;  // 0 left, 1 centre, 2 right, other left
    uint32_t colour = 0;    // 0x00BBGGRR
    uint32_t angle = 0;     // degrees, clockwise about the surface origin
    uint8_t alpha = 0;
    bool visible = false;
    bool greyed = false;

    void Draw(SkinSurface& target) const;
    void AddLook(SkinLook& look) const;
    void Enable() { greyed = false; }
    void Disable() { greyed = true; }
};
