#pragma once
#include <cstdint>
#include <string>

#include "platform/DrawingBackend.h"

class FileSystem;
class SkinSurface;

// How an image draw meets the pixels already there: composed over them, or
// replacing the whole surface (the image in its rectangle, transparent black
// elsewhere), as a frame's background does.
enum class SkinImageDraw { Over, Replace };

// The drawing operations of one window onto its surface: images from skin
// files or embedded PNG resources with a global alpha, a horizontal gradient,
// and text. A painter draws nothing until Startup has run, and nothing after
// Shutdown. Colours are 0x00BBGGRR values (red in the low byte).
class SkinPainter {
public:
    // Decodes with drawing and reads skin files through files; both outlive
    // the painter.
    SkinPainter(DrawingBackend& drawing, FileSystem& files);

    // Starts the painter; a second call changes nothing.
    void Startup();
    // Ends the painter's drawing (the owning dialog's destructor calls it).
    void Shutdown();
    bool IsStarted() const { return started_; }

    // Decodes the image file anew and draws the whole image scaled into
    // (x, y, width, height) with every pixel's alpha scaled by alpha / 255
    // (alpha above 255 counts as 255). A Replace draw leaves the surface
    // cleared when there is no image to draw.
    void DrawImageFile(const std::wstring& path, SkinSurface& target, int32_t x, int32_t y, int32_t width,
                       int32_t height, uint32_t alpha, SkinImageDraw how = SkinImageDraw::Over);
    // The same with the image taken from embedded resource (resourceId, type).
    void DrawImageResource(uint32_t resourceId, const std::wstring& type, SkinSurface& target, int32_t x,
                           int32_t y, int32_t width, int32_t height, uint32_t alpha,
                           SkinImageDraw how = SkinImageDraw::Over);
    // Horizontal gradient from leftColour to rightColour, both at alpha 254.
    void FillGradientRect(SkinSurface& target, uint32_t leftColour, uint32_t rightColour, int32_t left,
                          int32_t top, int32_t right, int32_t bottom);
    // Text in (left, top, right, bottom): em size in pixels, alpha 255 or more
    // drawn as 254, alignment 0 near / 1 centre / 2 far / other near, centred
    // vertically, turned by angle degrees clockwise about the surface origin.
    // A family that is not installed falls back to "Arial".
    void DrawSkinText(SkinSurface& target, const std::wstring& text, bool bold, int32_t size, uint32_t colour,
                      int32_t alpha, int32_t angle, int32_t alignment, const std::wstring& fontFamily,
                      int32_t left, int32_t top, int32_t right, int32_t bottom);

    // The colour transform of image draws: identity except the alpha scale
    // (row 3, column 3), which each alpha draw sets just before drawing.
    const float (&ColourMatrix() const)[5][5] { return matrix_; }

private:
    void DrawDecoded(const SkinImage* image, SkinSurface& target, int32_t x, int32_t y, int32_t width,
                     int32_t height, uint32_t alpha, SkinImageDraw how);

    DrawingBackend& drawing_;
    FileSystem& files_;
    bool started_ = false;
    float matrix_[5][5];
};
