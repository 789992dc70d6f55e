// Control records: slider stops and tracking, loading, drawing by state, and
// the enable / disable mappings.
#include <gtest/gtest.h>
#include "tests/support/TestPlatform.h"

#include <vector>

#include "skin/SkinControls.h"
#include "skin/SkinSurface.h"
#include "tests/unit/skin/SkinTestSupport.h"

using namespace skintest;

namespace {

// Horizontal slider from 100 to 400 with 4 stops and a 20-pixel thumb.
SkinSlider MakeSlider(int32_t stopCount = 4, int32_t minimum = 100, int32_t maximum = 400,
                      int32_t orientation = 0)
{
    // Rects are left, top, right, bottom. The horizontal thumb is 20 wide, so half of it, 10, is
    // taken off each stop, and a vertical slider uses the same numbers on the other axis.
    SkinSlider slider;
    slider.thumbPath = Fixture("strip4.png");
    slider.barPath = Fixture("strip4.png");
    slider.thumbRect = orientation == 0 ? SkinRect{0, 0, 20, 10} : SkinRect{0, 0, 10, 20};
    slider.barRect = orientation == 0 ? SkinRect{100, 20, 400, 30} : SkinRect{20, 100, 30, 400};
    slider.minimum = minimum;
    slider.maximum = maximum;
    slider.stopCount = stopCount;
    slider.snapDistance = 20;
    slider.visible = true;
    slider.orientation = orientation;
    slider.message = 0x400 + 401;
    return slider;
}

// Copies the loaded stop table into a fresh vector; the result stays empty when there is no table,
// since a failed CopyStops leaves the list as it was.
std::vector<int32_t> Stops(const SkinSlider& slider)
{
    std::vector<int32_t> stops;
    slider.CopyStops(stops);
    return stops;
}

}  // namespace

TEST(Slider, LoadingBuildsStopsAndPutsTheThumbOnStopZero)
{
    struct Case {
        int32_t count, minimum, maximum, orientation;
        std::vector<int32_t> stops;
    };
    // Stop i lies at minimum + i x step - 10, with step = |maximum - minimum| / (count - 1) in
    // integer division and the last stop pinned to maximum - 10. For 4 stops over 100..400, step
    // 100 gives 90, 190, 290, 390. One stop sits at minimum - 10. With minimum above maximum the
    // stops still walk upward from minimum: 390, 540, then the last one drops to 90.
    const Case cases[] = {
        {4, 100, 400, 0, {90, 190, 290, 390}},
        {4, 100, 400, 1, {90, 190, 290, 390}},
        {3, 0, 101, 0, {-10, 40, 91}},  // last stop is maximum - half, not 2 x 50 - half
        {1, 100, 400, 0, {90}},
        {1, 100, 400, 1, {90}},
        {3, 400, 100, 0, {390, 540, 90}},  // step from |maximum - minimum|
    };
    for (const Case& c : cases) {
        SkinSlider slider = MakeSlider(c.count, c.minimum, c.maximum, c.orientation);
        EXPECT_TRUE(slider.LoadSkinImages(ztest::Drawing()));
        EXPECT_EQ(Stops(slider), c.stops) << c.count << " stops " << c.minimum << ".." << c.maximum;
        const SkinRect& thumb = slider.thumbRect;
        // Loading moves the thumb to stop 0 along the slider's axis only and keeps the thumb's
        // length of 20.
        if (c.orientation == 0) {
            EXPECT_EQ(thumb.left, c.stops[0]);
            EXPECT_EQ(thumb.right, c.stops[0] + 20);
        } else {
            EXPECT_EQ(thumb.top, c.stops[0]);
            EXPECT_EQ(thumb.bottom, c.stops[0] + 20);
        }
        EXPECT_EQ(slider.GetStopIndex(), 0);
    }
}

TEST(Slider, DraggingSnapsClampsAndPrefersTheLowerStop)
{
    struct Case {
        int32_t snap, x, expectedLeft;
    };
    // While dragging, x is clamped to minimum..maximum and compared with each stop value. The
    // thumb jumps to the first stop, by index, within snapDistance, and stays where it is when no
    // stop is that close.
    const Case cases[] = {
        {20, 205, 190},  // |205 - 190| = 15
        {20, 240, 90},   // 50 from both neighbours: the thumb stays
        {20, 500, 390},  // clamped to 400
        {20, 400, 390},  // at the maximum: the maximum
        {20, -50, 90},   // clamped to 100
        {60, 240, 190},  // both stops in reach: the lower index
    };
    for (const Case& c : cases) {
        SkinSlider slider = MakeSlider();
        slider.snapDistance = c.snap;
        ASSERT_TRUE(slider.LoadSkinImages(ztest::Drawing()));
        // Only the Dragging state lets Track move the thumb; y = 500 lies outside the thumb and
        // the bar, so y does not decide whether a drag tracks.
        slider.SetState(SliderState::Dragging);
        EXPECT_TRUE(slider.Track(c.x, 500)) << "a slider being dragged always tracks";
        EXPECT_EQ(slider.thumbRect.left, c.expectedLeft) << "x " << c.x << " snap " << c.snap;
        EXPECT_EQ(slider.thumbRect.right - slider.thumbRect.left, 20);
    }
}

TEST(Slider, OneStopNeverMoves)
{
    // The single stop at 100 - 10 = 90 is the only place the thumb can snap to, however far the
    // snap distance reaches.
    SkinSlider slider = MakeSlider(1);
    slider.snapDistance = 1000;
    ASSERT_TRUE(slider.LoadSkinImages(ztest::Drawing()));
    slider.SetState(SliderState::Dragging);
    for (int32_t x : {100, 250, 400, 1000})
        slider.Track(x, 0);
    EXPECT_EQ(slider.thumbRect.left, 90);
    EXPECT_EQ(slider.GetStopIndex(), 0);
}

TEST(Slider, TrackHitTestsWhenNotDragged)
{
    // When not dragging, Track only hit-tests the thumb (90..110 by 0..10 after loading) and the
    // bar (100..400 by 20..30).
    SkinSlider slider = MakeSlider();
    ASSERT_TRUE(slider.LoadSkinImages(ztest::Drawing()));
    EXPECT_TRUE(slider.Track(95, 5));      // on the thumb (90..110)
    EXPECT_TRUE(slider.Track(300, 25));    // on the bar
    EXPECT_FALSE(slider.Track(300, 30));   // bottom edge excluded
    EXPECT_EQ(slider.thumbRect.left, 90);  // hovering never moves the thumb
    // A disabled slider and a hidden one both report no hit, even over the bar.
    slider.SetState(SliderState::Disabled);
    EXPECT_FALSE(slider.Track(300, 25));
    slider.SetState(SliderState::Normal);
    slider.visible = false;
    EXPECT_FALSE(slider.Track(300, 25));
}

TEST(Slider, MoveToStopAndGetStopIndex)
{
    SkinSlider slider = MakeSlider();
    ASSERT_TRUE(slider.LoadSkinImages(ztest::Drawing()));
    slider.MoveToStop(2);
    EXPECT_EQ(slider.GetStopIndex(), 2);
    EXPECT_EQ(slider.thumbRect.left, 290);
    // Indexes outside 0..stopCount - 1 are ignored, so the thumb stays on stop 2.
    for (int32_t bad : {-1, 4, 100})
        slider.MoveToStop(bad);
    EXPECT_EQ(slider.GetStopIndex(), 2);
    // GetStopIndex needs thumbRect.left to equal a stop exactly; 293 matches none, so the result
    // is -1.
    slider.thumbRect.left += 3;
    slider.thumbRect.right += 3;
    EXPECT_EQ(slider.GetStopIndex(), -1);
}

TEST(Slider, WithoutStopTableNothingMovesOrCopies)
{
    // Not loaded yet.
    SkinSlider unloaded = MakeSlider();
    // The list starts non-empty to show that a failed CopyStops neither clears nor fills it.
    std::vector<int32_t> list{7, 8};
    EXPECT_FALSE(unloaded.CopyStops(list));
    EXPECT_EQ(list, (std::vector<int32_t>{7, 8}));
    unloaded.MoveToStop(1);
    // With no stop table MoveToStop leaves the thumb where MakeSlider put it, at left 0.
    EXPECT_EQ(unloaded.thumbRect.left, 0);
    EXPECT_EQ(unloaded.GetStopIndex(), -1);

    // Orientation other than 0 or 1: images load, no table, never tracks.
    SkinSlider diagonal = MakeSlider(4, 100, 400, 2);
    EXPECT_TRUE(diagonal.LoadSkinImages(ztest::Drawing()));
    EXPECT_FALSE(diagonal.CopyStops(list));
    diagonal.SetState(SliderState::Dragging);
    // Even the Dragging state does not make Track answer true without a stop table.
    EXPECT_FALSE(diagonal.Track(5, 5));
    EXPECT_EQ(diagonal.GetStopIndex(), -1);

    // Stop count 0 (or below): nothing loads.
    for (int32_t count : {0, -3}) {
        // A stop count of zero or below fails LoadSkinImages and leaves no stop table behind.
        SkinSlider empty = MakeSlider(count);
        EXPECT_FALSE(empty.LoadSkinImages(ztest::Drawing())) << count;
        EXPECT_FALSE(empty.CopyStops(list)) << count;
        EXPECT_EQ(list, (std::vector<int32_t>{7, 8}));
    }
}

TEST(Slider, LoadsOnceUntilReleased)
{
    SkinSlider slider = MakeSlider();
    ASSERT_TRUE(slider.LoadSkinImages(ztest::Drawing()));
    slider.MoveToStop(3);
    // A second load without ReleaseImages returns false and keeps both the table and the thumb on
    // stop 3.
    EXPECT_FALSE(slider.LoadSkinImages(ztest::Drawing()));
    EXPECT_EQ(slider.GetStopIndex(), 3);

    // ReleaseImages drops both images and the stop table, so the next load rebuilds the table from
    // the current stopCount: 2 stops give 100 - 10 = 90 and 400 - 10 = 390.
    slider.ReleaseImages();
    EXPECT_FALSE(slider.thumbImage);
    EXPECT_FALSE(slider.barImage);
    EXPECT_TRUE(slider.stops.empty());
    slider.stopCount = 2;
    ASSERT_TRUE(slider.LoadSkinImages(ztest::Drawing()));
    EXPECT_EQ(Stops(slider), (std::vector<int32_t>{90, 390}));

    // A bar image that does not decode fails the whole load, even though the thumb image is good.
    SkinSlider broken = MakeSlider();
    broken.barPath = Fixture("not_an_image.png");
    EXPECT_FALSE(broken.LoadSkinImages(ztest::Drawing()));
}

TEST(Records, LoadOnceAndFailOnMissingImages)
{
    SkinButton button;
    button.imagePath = Fixture("strip4.png");
    // LoadSkinImage returns true only for the call that actually loads; a record that is already
    // loaded reports false.
    EXPECT_TRUE(button.LoadSkinImage(ztest::Drawing()));
    EXPECT_FALSE(button.LoadSkinImage(ztest::Drawing()));  // already loaded

    SkinButton fromResource;
    // A non-zero resourceId takes the image from resource 129, so the path, which names no file,
    // does not matter; resource 130 gives no image and the load fails.
    fromResource.resourceId = 129;
    fromResource.imagePath = L"/no/such/file.qmg";
    EXPECT_TRUE(fromResource.LoadSkinImage(ztest::Drawing()));
    SkinButton badResource;
    badResource.resourceId = 130;
    EXPECT_FALSE(badResource.LoadSkinImage(ztest::Drawing()));

    // A file that does not exist and a file that does not decode both fail to load.
    SkinPicture picture;
    picture.imagePath = L"/no/such/file.qmg";
    EXPECT_FALSE(picture.LoadSkinImage(ztest::Drawing()));
    SkinSwitch sw;
    sw.imagePath = Fixture("not_an_image.png");
    EXPECT_FALSE(sw.LoadSkinImage(ztest::Drawing()));
}

// strip4.png: 8 x 2, four frames of 2 x 2 pixels: red, green, blue, white.
TEST(Records, DrawTheFrameOfTheirState)
{
    // A new surface starts with every pixel at 0, which lets the last check tell an undrawn pixel.
    SkinSurface surface{ztest::Drawing()};
    surface.Create(0, 0, 16, 16);
    const uint32_t red = 0xFFFF0000u, green = 0xFF00FF00u, blue = 0xFF0000FFu, white = 0xFFFFFFFFu;

    SkinCheck check;
    check.imagePath = Fixture("strip4.png");
    check.rect = {0, 0, 2, 2};
    check.visible = true;
    ASSERT_TRUE(check.LoadSkinImage(ztest::Drawing()));
    // State n selects frame n of the four-frame strip, drawn from its 2 x 2 source pixels onto the
    // 2 x 2 rect.
    const uint32_t byState[] = {red, green, blue, white};
    for (int32_t state = 0; state < 4; ++state) {
        check.SetState(static_cast<CheckState>(state));
        check.Draw(surface);
        EXPECT_EQ(Pixel(surface, 1, 1), byState[state]) << "state " << state;
    }

    // A switch has no visible flag: it is always drawn.
    SkinSwitch sw;
    sw.imagePath = check.imagePath;
    sw.rect = {4, 0, 6, 2};
    // On selects frame 1, the green one.
    sw.SetState(CheckState::On);
    ASSERT_TRUE(sw.LoadSkinImage(ztest::Drawing()));
    sw.Draw(surface);
    EXPECT_EQ(Pixel(surface, 4, 0), green);

    // A static image is a 2-frame strip: state 1 is the right half.
    SkinPicture picture;
    picture.imagePath = check.imagePath;
    picture.rect = {8, 0, 12, 2};
    picture.visible = true;
    // The 4-wide rect takes strip4 columns 4..7, which are blue then white, so its first column is
    // blue and its last is white.
    picture.SetState(PictureState::Greyed);
    ASSERT_TRUE(picture.LoadSkinImage(ztest::Drawing()));
    picture.Draw(surface);
    EXPECT_EQ(Pixel(surface, 8, 0), blue);
    EXPECT_EQ(Pixel(surface, 11, 0), white);

    // The slider's bar is drawn after its thumb, over it.
    TempDir dir;
    ASSERT_TRUE(WritePng(dir.File("thumb.qmg"), 3, 1, [](int, int) { return 0xFFFF0000u; }));
    ASSERT_TRUE(WritePng(dir.File("bar.qmg"), 3, 1, [](int, int) { return 0xFF0000FFu; }));
    // A vertical slider with one stop, so loading changes only the thumb's top and bottom; the 3 x
    // 1 images are stretched over the 4 x 10 thumb and the 2 x 2 bar.
    SkinSlider slider = MakeSlider(1, 5, 5, 1);
    slider.thumbPath = dir.File("thumb.qmg");
    slider.barPath = dir.File("bar.qmg");
    slider.thumbRect = {0, 4, 4, 14};  // thumb lands on 5 - 5 = 0 .. 10
    slider.barRect = {2, 6, 4, 8};
    ASSERT_TRUE(slider.LoadSkinImages(ztest::Drawing()));
    slider.Draw(surface);
    // (0, 2) lies inside the thumb only and (3, 7) inside both, where the bar's blue is on top.
    EXPECT_EQ(Pixel(surface, 0, 2), red);
    EXPECT_EQ(Pixel(surface, 3, 7), blue);

    // Hidden records and a surface without pixels draw nothing.
    SkinSurface none{ztest::Drawing()};
    // This surface was never created and has no pixels; the test only needs the draw to return.
    check.Draw(none);
    // Hidden and moved to an untouched corner, the check leaves (12, 12) at 0.
    check.visible = false;
    check.rect = {12, 12, 14, 14};
    check.Draw(surface);
    EXPECT_EQ(Pixel(surface, 12, 12), 0u);
}

TEST(Records, EnableAndDisableMappings)
{
    struct Case {
        int32_t before, disabled, enabled;
    };
    // For each check state, Disable maps 0 to 2 and 1 to 3 and keeps 2 and 3, while Enable maps 3
    // to 1 and every other state to 0. A switch disables the same way.
    const Case toggles[] = {{0, 2, 0}, {1, 3, 0}, {2, 2, 0}, {3, 3, 1}};
    for (const Case& c : toggles) {
        SkinCheck check;
        check.SetState(static_cast<CheckState>(c.before));
        check.Disable();
        EXPECT_EQ(check.Frame(), c.disabled) << c.before;
        check.SetState(static_cast<CheckState>(c.before));
        check.Enable();
        EXPECT_EQ(check.Frame(), c.enabled) << c.before;
        SkinSwitch sw;
        sw.SetState(static_cast<CheckState>(c.before));
        sw.Disable();
        EXPECT_EQ(sw.Frame(), c.disabled) << c.before;
    }
    SkinCheck on;
    on.SetState(CheckState::On);
    // Each Enable applies that mapping again: from 3 it goes to 1, and a second call takes 1 on to
    // 0.
    on.Disable();
    EXPECT_EQ(on.Frame(), 3);
    on.Enable();
    EXPECT_EQ(on.Frame(), 1);
    on.Enable();
    EXPECT_EQ(on.Frame(), 0);

    // Fresh records start at frame 0. Disable gives 3 for a button, 2 for a slider and 1 for a
    // picture, and Enable returns each to 0; a label only sets and clears its greyed flag.
    SkinButton button;
    button.Disable();
    EXPECT_EQ(button.Frame(), 3);
    button.Enable();
    EXPECT_EQ(button.Frame(), 0);
    SkinSlider slider;
    slider.Disable();
    EXPECT_EQ(slider.Frame(), 2);
    slider.Enable();
    EXPECT_EQ(slider.Frame(), 0);
    SkinPicture picture;
    picture.Disable();
    EXPECT_EQ(picture.Frame(), 1);
    picture.Enable();
    EXPECT_EQ(picture.Frame(), 0);
    SkinLabel label;
    label.Disable();
    EXPECT_TRUE(label.greyed);
    label.Enable();
    EXPECT_FALSE(label.greyed);
}
