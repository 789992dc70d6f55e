// The main window draws only what changed since its last frames. Whatever
// changes between two frames, the frame it presents is the one drawn from
// scratch.
#include <filesystem>
#include <functional>

#include "MainWindowTestSupport.h"

namespace mwtest {
namespace {

class FrameCache : public MainWindowTest {
protected:
    void SetUp() override
    {
        Start();
        EnablePanel();
        Main().ComposeFrame();
    }

    std::vector<uint32_t> Frame() { return Native().FramePixels(); }

    // A user's press and release in the middle of a control, with whatever
    // the handlers post.
    void PressAt(const SkinRect& rect)
    {
        const int32_t x = (rect.left + rect.right) / 2, y = (rect.top + rect.bottom) / 2;
        Native().Press(x, y);
        host_.DispatchPending();
        Native().Release(x, y);
        while (host_.DispatchPending() != 0) {
        }
    }

    // Composes a frame as the window does, then one from scratch; they must
    // be the same pixels. The cache then goes on with what it kept.
    void ExpectSameAsFromScratch(const std::string& what)
    {
        Main().ComposeFrame();
        const std::vector<uint32_t> cached = Frame();
        const SkinFrameCache kept = window_->FrameCache();
        window_->FrameCache().Invalidate();
        Main().ComposeFrame();
        EXPECT_TRUE(cached == Frame()) << what << ": the cached frame differs from one drawn from scratch";
        window_->FrameCache() = kept;
    }

    // Twelve changes one after another, each compared with the frame drawn
    // from scratch; sizeSuffix names the skin folders drawn at this scale
    // ("@2x" above 100 %).
    void WalkChanges(const std::string& sizeSuffix = "")
    {
        const struct {
            const char* what;
            std::function<void()> change;
            bool shows = true;  // the frame differs from the one before
        } cases[] = {
            {"a caption's text", [this] { Main().FixedLabels()[1].text = L"Another caption"; }},
            {"a device in the list",
             [this] {
                 SkinLabel& label = Main().DeviceLabels()[0];
                 label.text = L"COM7  Box 1";
                 label.visible = true;
             }},
            {"the 1 x 4 display mode", [this] { PressAt(Main().DisplayModeRadios()[1].rect); }},
            {"the 120 Hz frame rate", [this] { PressAt(Main().FrameRateRadios()[1].rect); }},
            {"a resolution slider's thumb", [this] { Main().ResolutionSliders()[2].MoveToStop(3); }},
            {"a greyed caption", [this] { Main().FixedLabels()[2].Disable(); }},
            {"the H bezel value and preview",
             [this] {
                 Main().BezelSliders()[MainCtrl::kSldHBezel].MoveToStop(12);
                 Main().Report(MainGroup::kBezelSliders, 0);
             }},
            {"the busy shade", [this] { Main().SetBusy(true); }},
            {"the busy shade gone", [this] { Main().SetBusy(false); }},
            {"a disabled panel", [this] { Main().SetPanelEnabled(false); }},
            {"text drawn outside the frame",
             [this] {
                 window_->Painter().DrawSkinText(window_->Surface(), L"stray", true, 40, 0xFFFFFF, 255, 0, 0,
                                                 L"Arial", 400, 300, 700, 360);
             },
             false},
            {"a replaced background file",
             [this, &sizeSuffix] {
                 const fs::path background =
                     folder_.Skin("GUIFrameMain" + sizeSuffix + "/GUIFrameMainBK.qmg");
                 fs::remove(background);
                 fs::copy_file(folder_.Skin("GUIFrameSplash" + sizeSuffix + "/GUIFrameSplashBK.qmg"),
                               background);
             }},
        };
        for (const auto& c : cases) {
            // Each change follows two like frames; the cache keeps the pixels
            // before the change of the case before.
            Main().ComposeFrame();
            Main().ComposeFrame();
            const std::vector<uint32_t> before = Frame();
            c.change();
            ExpectSameAsFromScratch(c.what);
            EXPECT_EQ(before != Frame(), c.shows) << c.what;
        }
    }
};

TEST_F(FrameCache, AFrameAfterAnyChangeIsTheFrameDrawnFromScratch)
{
    WalkChanges();
}

// At 125 % the twice-size skins are scaled down and edges fall between
// pixels: the parts put back and drawn again still make the frame drawn from
// scratch.
TEST_F(FrameCache, AFrameAfterAnyChangeAt125PercentIsTheFrameDrawnFromScratch)
{
    host_.SetScale(1.25);
    Main().SendMsg(WM_DPICHANGED);
    WalkChanges("@2x");
}

TEST_F(FrameCache, AnUnchangedFrameIsNotDrawnAgainAndAChangeRedrawsOnlyTheGroupsWhereItDraws)
{
    Main().ComposeFrame();
    Main().ComposeFrame();
    EXPECT_EQ(window_->FrameCache().StepsDrawn(), 0u);

    // A drag of the H bezel thumb: the slider's group is drawn again, with
    // the few groups whose pixels meet its pixels (its label, the lists and
    // the panel beside it); the rest of the frame stays as it was.
    Main().BezelSliders()[MainCtrl::kSldHBezel].MoveToStop(5);
    Main().ComposeFrame();
    Main().BezelSliders()[MainCtrl::kSldHBezel].MoveToStop(6);
    Main().ComposeFrame();
    EXPECT_GE(window_->FrameCache().StepsDrawn(), 1u);
    EXPECT_LT(window_->FrameCache().StepsDrawn(), size_t(MainGroup::kCount) / 4);
    ExpectSameAsFromScratch("the H bezel thumb");
}

// At 200 %, a thumb's move puts back and redraws only the part of the frame
// where the groups from its own on draw, and the host is handed just that
// part: the frame it shows is still the one drawn from scratch.
TEST_F(FrameCache, AThumbMoveChangesOnlyThePartWhereItsGroupsDraw)
{
    host_.SetScale(2.0);
    Main().SendMsg(WM_DPICHANGED);
    SkinSlider& thumb = Main().BezelSliders()[MainCtrl::kSldHBezel];
    for (int stop : {5, 6, 7}) {
        thumb.MoveToStop(stop);
        Main().ComposeFrame();
    }
    SkinSurface& surface = window_->Surface();
    const uint64_t buffer = surface.BufferId(), revision = surface.Revision();
    thumb.MoveToStop(8);
    Main().ComposeFrame();
    const std::optional<std::vector<SkinRect>> changed =
        window_->FrameCache().ChangedPixels(surface, buffer, revision);
    ASSERT_TRUE(changed.has_value());
    int64_t pixels = 0;
    bool thumbCovered = false;
    for (const SkinRect& r : *changed) {
        pixels += int64_t(r.right - r.left) * (r.bottom - r.top);
        thumbCovered =
            thumbCovered || (r.left <= thumb.thumbRect.left * 2 && r.right >= thumb.thumbRect.right * 2 &&
                             r.top <= thumb.thumbRect.top * 2 && r.bottom >= thumb.thumbRect.bottom * 2);
    }
    EXPECT_TRUE(thumbCovered);
    EXPECT_LT(pixels, int64_t(surface.Width()) * surface.Height() / 4) << pixels << " pixels changed";
    ExpectSameAsFromScratch("the H bezel thumb at 200 %");
}

// A new monitor scale makes a new surface: the frames at 200 % and back at
// 100 % are drawn anew, and the 100 % frame is the one from before.
TEST_F(FrameCache, AScaleChangeDrawsTheFrameAnew)
{
    Main().ComposeFrame();
    const std::vector<uint32_t> at100 = Frame();

    host_.SetScale(2.0);
    Main().SendMsg(WM_DPICHANGED);
    ASSERT_EQ(Frame().size(), at100.size() * 4);
    ExpectSameAsFromScratch("200 %");

    host_.SetScale(1.0);
    Main().SendMsg(WM_DPICHANGED);
    Main().ComposeFrame();
    EXPECT_TRUE(at100 == Frame()) << "the 100 % frame after 200 % differs from the one before";
}

}  // namespace
}  // namespace mwtest
