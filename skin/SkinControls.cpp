/*
 * Loads, draws and describes the look of the skinned control records that a control set stores.
 * Each record takes its image from a file, through the decoded-image cache when a file system is
 * given, or for buttons from a PNG resource, and draws the frame Frame() picks out of an image
 * strip. AddLook feeds a SkinLook with everything the drawing depends on and the areas it covers,
 * so a frame cache can tell when a record's drawing changed. Sliders also hold stop positions,
 * built when their images load and dropped with them, which place, snap and report the thumb.
 */
#include "skin/SkinControls.h"

#include "skin/SkinDrawRules.h"
#include "skin/SkinFrameCache.h"
#include "skin/SkinImageCache.h"
#include "skin/SkinSurface.h"
#include "skin/SkinUtil.h"

namespace {

// Number of frames handed to SkinDrawFrame for each kind of image strip.
constexpr int kStripFrames = 4;  // buttons, check boxes, radio buttons, switches
constexpr int kSliderFrames = 3;
constexpr int kStaticFrames = 2;

// An image that decoded to zero width counts as missing, like a null one.
bool Usable(const SkinImagePtr& image)
{
    return image && image->Width() != 0;
}

// An image file: through the decoded-image cache when a file system is given
// (the file is checked for changes; controls that share a file share one
// image), else decoded afresh.
SkinImagePtr Decode(DrawingBackend& drawing, FileSystem* files, const std::wstring& path)
{
    return files ? DecodeSkinFileCached(drawing, *files, path) : drawing.DecodeFile(path);
}

// Loads an image file into an empty slot; false when the slot was taken or the
// image is missing or undecodable.
bool LoadInto(DrawingBackend& drawing, FileSystem* files, SkinImagePtr& slot, const std::wstring& path)
{
    // A filled slot is never replaced: images must be released before they can be loaded again.
    if (slot)
        return false;
    slot = Decode(drawing, files, path);
    return Usable(slot);
}

// The look of a shown frame of an image strip: the image, the frame and where
// it goes; a hidden record draws nothing, whatever those are.
void AddFrameLook(SkinLook& look, bool visible, const SkinImagePtr& image, int32_t frame,
                  const SkinRect& rect)
{
    // Visibility goes in first and a hidden record adds nothing more, so changing a hidden
    // record's image, frame or place leaves its look unchanged.
    look.Add(visible);
    if (!visible)
        return;
    look.AddImage(image);
    look.Add(frame);
    look.Add(rect);
    look.AddArea(rect);
}

}  // namespace

bool SkinButton::LoadSkinImage(DrawingBackend& drawing, FileSystem* files)
{
    if (image)
        return false;
    // A nonzero resourceId takes the image from the PNG resource with that id instead of
    // imagePath.
    if (resourceId != 0) {
        LoadPngResourceImage(drawing, static_cast<uint16_t>(resourceId), L"PNG", image);
        return Usable(image);
    }
    return LoadInto(drawing, files, image, imagePath);
}

void SkinButton::Draw(SkinSurface& target) const
{
    if (visible && target.Target())
        SkinDrawFrame(*target.Target(), image.get(), kStripFrames, Frame(), rect);
}

void SkinButton::AddLook(SkinLook& look) const
{
    AddFrameLook(look, visible, image, Frame(), rect);
}

bool SkinCheck::LoadSkinImage(DrawingBackend& drawing, FileSystem* files)
{
    return LoadInto(drawing, files, image, imagePath);
}

void SkinCheck::Draw(SkinSurface& target) const
{
    if (visible && target.Target())
        SkinDrawFrame(*target.Target(), image.get(), kStripFrames, Frame(), rect);
}

void SkinCheck::AddLook(SkinLook& look) const
{
    AddFrameLook(look, visible, image, Frame(), rect);
}

bool SkinSwitch::LoadSkinImage(DrawingBackend& drawing, FileSystem* files)
{
    return LoadInto(drawing, files, image, imagePath);
}

void SkinSwitch::Draw(SkinSurface& target) const
{
    // Switches have no visibility test: they draw whenever there is a target, and their look has
    // no visibility entry.
    if (target.Target())
        SkinDrawFrame(*target.Target(), image.get(), kStripFrames, Frame(), rect);
}

void SkinSwitch::AddLook(SkinLook& look) const
{
    look.AddImage(image);
    look.Add(Frame());
    look.Add(rect);
    look.AddArea(rect);
}

bool SkinPicture::LoadSkinImage(DrawingBackend& drawing, FileSystem* files)
{
    return LoadInto(drawing, files, image, imagePath);
}

void SkinPicture::Draw(SkinSurface& target) const
{
    if (visible && target.Target())
        SkinDrawFrame(*target.Target(), image.get(), kStaticFrames, Frame(), rect);
}

void SkinPicture::AddLook(SkinLook& look) const
{
    AddFrameLook(look, visible, image, Frame(), rect);
}

bool SkinSlider::LoadSkinImages(DrawingBackend& drawing, FileSystem* files)
{
    // Loading only starts from an unloaded slider with at least one stop; ReleaseImages clears
    // both images and stops, so it can run again after that.
    if (thumbImage || barImage || !stops.empty() || stopCount <= 0)
        return false;
    thumbImage = Decode(drawing, files, thumbPath);
    barImage = Decode(drawing, files, barPath);

    // Orientation 0 lays stops along x, 1 along y; any other orientation gets no stops and its
    // thumb is not placed.
    if (orientation == 0 || orientation == 1) {
        // Stops are positions of the thumb's leading edge, half a thumb before each value, so the
        // thumb is centred on the value.
        const int32_t half = orientation == 0 ? (thumbRect.right - thumbRect.left) / 2
                                              : (thumbRect.bottom - thumbRect.top) / 2;
        const int64_t span = static_cast<int64_t>(maximum) - minimum;
        // Example: minimum 0, maximum 100, 4 stops, thumb 10 wide: half 5, step 33, and the loop
        // gives -5, 28, 61, 94.
        const int64_t step = stopCount > 1 ? (span < 0 ? -span : span) / (stopCount - 1) : 0;
        stops.resize(static_cast<size_t>(stopCount));
        for (int32_t i = 0; i < stopCount; ++i)
            stops[i] = static_cast<int32_t>(minimum + i * step - half);
        // The ends are set exactly, taking up the rounding the step leaves: in the example the
        // last stop becomes 95.
        stops[0] = minimum - half;
        if (stopCount > 1)
            stops[stopCount - 1] = maximum - half;
        // The thumb starts on the first stop.
        PlaceThumb(stops[0]);
    }
    // Stops are built even when an image fails to decode.
    return Usable(thumbImage) && Usable(barImage);
}

void SkinSlider::ReleaseImages()
{
    thumbImage.reset();
    barImage.reset();
    stops.clear();
    stops.shrink_to_fit();
}

void SkinSlider::Draw(SkinSurface& target) const
{
    // Nothing is drawn unless both images are usable.
    if (!visible || !target.Target() || !Usable(thumbImage) || !Usable(barImage))
        return;
    // The bar goes on after the thumb and covers it where they overlap.
    SkinDrawFrame(*target.Target(), thumbImage.get(), kSliderFrames, Frame(), thumbRect);
    SkinDrawFrame(*target.Target(), barImage.get(), kSliderFrames, Frame(), barRect);
}

void SkinSlider::AddLook(SkinLook& look) const
{
    look.Add(visible);
    if (!visible)
        return;
    look.AddImage(thumbImage);
    look.AddImage(barImage);
    look.Add(Frame());
    look.Add(thumbRect);
    look.Add(barRect);
    // Two areas, thumb and bar, for the two rectangles a slider draws in.
    look.AddArea(thumbRect);
    look.AddArea(barRect);
}

void SkinSlider::PlaceThumb(int32_t leadingEdge)
{
    if (orientation == 0) {
        // The far edge moves first, by the distance the leading edge is about to move, so the size
        // is kept. Example: left 10, right 30, edge 50: right becomes 70, left 50.
        thumbRect.right += leadingEdge - thumbRect.left;
        thumbRect.left = leadingEdge;
    } else if (orientation == 1) {
        thumbRect.bottom += leadingEdge - thumbRect.top;
        thumbRect.top = leadingEdge;
    }
}

bool SkinSlider::Track(int32_t x, int32_t y)
{
    if (!visible)
        return false;
    // Being over the slider needs it enabled, but a drag already in progress still moves the
    // thumb.
    const bool over = (thumbRect.Contains(x, y) || barRect.Contains(x, y)) && IsEnabled();
    if (orientation != 0 && orientation != 1)
        return false;
    bool dragged = false;
    if (IsDragging()) {
        // The pointer's coordinate along the slider's axis, clamped to minimum..maximum.
        int32_t c = orientation == 0 ? x : y;
        if (c < minimum)
            c = minimum;
        else if (c >= maximum)
            c = maximum;
        // The first stop within snapDistance of the pointer takes the thumb; between stops the
        // thumb stays where it was. Example: stops -5, 28, 61, 95 and snapDistance 10: a pointer
        // at 35 is 7 from 28, so the thumb moves to 28.
        for (int32_t stop : stops) {
            const int64_t distance = static_cast<int64_t>(c) - stop;
            if ((distance < 0 ? -distance : distance) <= snapDistance) {
                PlaceThumb(stop);
                break;
            }
        }
        dragged = true;
    }
    return over || dragged;
}

void SkinSlider::MoveToStop(int32_t index)
{
    // An index outside the stops is ignored.
    if ((orientation == 0 || orientation == 1) && index >= 0 && index < stopCount &&
        static_cast<size_t>(index) < stops.size())
        PlaceThumb(stops[static_cast<size_t>(index)]);
}

int32_t SkinSlider::GetStopIndex() const
{
    if (orientation != 0 && orientation != 1)
        return -1;
    // Only an exact match with a stop gives an index: -1 before stops exist or while the thumb
    // sits off every stop.
    const int32_t edge = orientation == 0 ? thumbRect.left : thumbRect.top;
    for (size_t i = 0; i < stops.size(); ++i) {
        if (stops[i] == edge)
            return static_cast<int32_t>(i);
    }
    return -1;
}

bool SkinSlider::CopyStops(std::vector<int32_t>& list) const
{
    // With no stops, list is left untouched.
    if (stopCount <= 0 || stops.empty())
        return false;
    list.assign(stops.begin(), stops.end());
    return true;
}

void SkinLabel::Draw(SkinSurface& target) const
{
    DrawingSurface* surface = target.Target();
    if (!visible || !surface)
        return;
    SkinTextStyle style;
    // A null family is passed as an empty name; when no family resolves, the label draws nothing.
    style.family = SkinResolveFontFamily(target.Drawing(), family ? family : L"");
    if (style.family.empty())
        return;
    style.emPixels = size;
    style.bold = bold;
    style.italic = italic;
    // Full opacity 255 is passed on as 254; every other alpha passes unchanged.
    const uint8_t a = alpha == 255 ? 254 : alpha;
    constexpr uint32_t kGrey = 0x00969696;  // red, green and blue 150
    style.argb = SkinColourToArgb(greyed ? kGrey : colour, a);
    style.align = SkinAlignment(alignment);
    style.angleDegrees = angle;
    // The text box starts at the rectangle's left and top and takes its absolute width and height.
    const SkinRectF layout{static_cast<double>(rect.left), static_cast<double>(rect.top),
                           static_cast<double>(rect.AbsWidth()), static_cast<double>(rect.AbsHeight())};
    surface->DrawTextBlock(text, layout, style);
}

void SkinLabel::AddLook(SkinLook& look) const
{
    // Every field Draw uses is added, so any change to the text or its style changes the look; a
    // null family and an empty one add the same.
    look.Add(visible);
    if (!visible)
        return;
    look.AddText(text);
    look.AddText(family ? std::wstring_view(family) : std::wstring_view());
    look.Add(rect);
    look.Add(size);
    look.Add(bold);
    look.Add(italic);
    look.Add(alignment);
    look.Add(colour);
    look.Add(angle);
    look.Add(alpha);
    look.Add(greyed);
    // Upright text in a bounded rectangle is clipped to it; turned or
    // unbounded text can land anywhere.
    if (angle == 0 && rect.AbsWidth() > 0 && rect.AbsHeight() > 0)
        look.AddArea(rect);
    else
        look.MarkAreaUnknown();
}
