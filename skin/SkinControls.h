#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/DrawingBackend.h"
#include "platform/SkinRect.h"

class SkinSurface;

// The six kinds of skinned records a window owns, draws and hit-tests. They are
// plain values: a window fills a template, copies it into its array while it
// holds no image, then loads the copy. Every field starts at 0 / empty / absent.
// Draw on a surface that has no pixel buffer draws nothing.
//
// States (frame index = state):
//   push button      0 normal, 1 unused, 2 pressed, 3 disabled
//   check, switch    0 off, 1 on, 2 off disabled, 3 on disabled
//   slider           0 normal, 1 being dragged, 2 disabled
//   static image     0 normal, 1 greyed

class SkinButton {
public:
    uint32_t resourceId = 0;    // 0: image from imagePath; else embedded "PNG" resource
    std::wstring imagePath;
    SkinRect rect;
    SkinImagePtr image;
    bool visible = false;
    bool pending = false;
    uint32_t message = 0;
    int32_t state = 0;

    bool LoadSkinImage(DrawingBackend& drawing);
    void Draw(SkinSurface& target) const;
    void Enable() { state = 0; }
    void Disable() { state = 3; }
};

// Check box or radio button: the window decides by the rule it applies.
class SkinCheck {
public:
    std::wstring imagePath;
    SkinRect rect;
    bool visible = false;
    SkinImagePtr image;
    bool pending = false;
    uint32_t message = 0;
    int32_t state = 0;

    bool LoadSkinImage(DrawingBackend& drawing);
    void Draw(SkinSurface& target) const;
    bool IsSelected() const { return state == 1 || state == 3; }
    void Enable() { state = state == 3 ? 1 : 0; }
    void Disable() { state = state == 1 ? 3 : 2; }
};

// Switch: like a check box, but always drawn (no visible flag).
class SkinSwitch {
public:
    std::wstring imagePath;
    SkinRect rect;
    SkinImagePtr image;
    bool pending = false;
    uint32_t message = 0;
    int32_t state = 0;

    bool LoadSkinImage(DrawingBackend& drawing);
    void Draw(SkinSurface& target) const;
    bool IsSelected() const { return state == 1 || state == 3; }
    void Enable() { state = state == 3 ? 1 : 0; }
    void Disable() { state = state == 1 ? 3 : 2; }
};

// Slider: a thumb that moves between stops along one axis over a fixed bar.
class SkinSlider {
public:
    std::wstring thumbPath;
    std::wstring barPath;
    SkinRect thumbRect;
    SkinRect barRect;
    int32_t minimum = 0;        // axis coordinates (x horizontal, y vertical)
    int32_t maximum = 0;
    int32_t stopCount = 0;
    int32_t snapDistance = 0;
    bool visible = false;
    SkinImagePtr thumbImage;
    SkinImagePtr barImage;
    std::vector<int32_t> stops; // thumb's leading edge per stop; empty = no table
    bool pending = false;
    uint32_t message = 0;
    int32_t orientation = 0;    // 0 horizontal, 1 vertical, other: never tracks
    int32_t state = 0;

    bool LoadSkinImages(DrawingBackend& drawing);
    void ReleaseImages();
    void Draw(SkinSurface& target) const;
    bool Track(int32_t x, int32_t y);
    void MoveToStop(int32_t index);
    int32_t GetStopIndex() const;
    bool CopyStops(std::vector<int32_t>& list) const;
    void Enable() { state = 0; }
    void Disable() { state = 2; }

private:
    void PlaceThumb(int32_t leadingEdge);
};

class SkinPicture {
public:
    std::wstring imagePath;
    SkinRect rect;
    bool visible = false;
    SkinImagePtr image;
    int32_t state = 0;

    bool LoadSkinImage(DrawingBackend& drawing);
    void Draw(SkinSurface& target) const;
    void Enable() { state = 0; }
    void Disable() { state = 1; }
};

class SkinLabel {
public:
    std::wstring text;              // line breaks honoured
    SkinRect rect;                  // layout rectangle
    const wchar_t* family = nullptr;  // not owned; null or unknown falls back to "Arial"
    uint32_t size = 0;              // em size in pixels
    bool bold = false;
    bool italic = false;
    int32_t alignment = 0;          // 0 left, 1 centre, 2 right, other left
    uint32_t colour = 0;            // 0x00BBGGRR
    uint32_t angle = 0;             // degrees, clockwise about the surface origin
    uint8_t alpha = 0;
    bool visible = false;
    bool greyed = false;

    void Draw(SkinSurface& target) const;
    void Enable() { greyed = false; }
    void Disable() { greyed = true; }
};
