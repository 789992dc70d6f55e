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
    // be the same pixels.
    void ExpectSameAsFromScratch(const std::string& what)
    {
        Main().ComposeFrame();
        const std::vector<uint32_t> cached = Frame();
        window_->FrameCache().Invalidate();
        Main().ComposeFrame();
        EXPECT_TRUE(cached == Frame()) << what << ": the cached frame differs from one drawn from scratch";
    }
};

TEST_F(FrameCache, AFrameAfterAnyChangeIsTheFrameDrawnFromScratch)
{
    const struct {
        const char* what;
        std::function<void(FrameCache&)> change;
    } cases[] = {
        {"a caption's text", [](FrameCache& t) { t.Main().FixedLabels()[1].text = L"Another caption"; }},
        {"a device in the list",
         [](FrameCache& t) {
             SkinLabel& label = t.Main().DeviceLabels()[0];
             label.text = L"COM7  Box 1";
             label.visible = true;
         }},
        {"the 1 x 4 display mode", [](FrameCache& t) { t.PressAt(t.Main().DisplayModeRadios()[1].rect); }},
        {"the 120 Hz frame rate", [](FrameCache& t) { t.PressAt(t.Main().FrameRateRadios()[1].rect); }},
        {"a resolution slider's thumb", [](FrameCache& t) { t.Main().ResolutionSliders()[2].MoveToStop(3); }},
        {"the H bezel value and preview",
         [](FrameCache& t) {
             t.Main().BezelSliders()[MainCtrl::kSldHBezel].MoveToStop(12);
             t.Main().SendMsg(MainMsg::kHBezel, 0);
         }},
        {"the busy shade", [](FrameCache& t) { t.Main().SetBusy(true); }},
        {"the busy shade gone", [](FrameCache& t) { t.Main().SetBusy(false); }},
        {"a disabled panel", [](FrameCache& t) { t.Main().SetPanelEnabled(false); }},
        {"text drawn outside the frame",
         [](FrameCache& t) {
             t.window_->Painter().DrawSkinText(t.window_->Surface(), L"stray", true, 40, 0xFFFFFF, 255, 0, 0,
                                               L"Arial", 400, 300, 700, 360);
         }},
        {"a replaced background file",
         [](FrameCache& t) {
             const fs::path background = t.folder_.Skin("GUIFrameMain/GUIFrameMainBK.qmg");
             fs::remove(background);
             fs::copy_file(t.folder_.Skin("GUIFrameSplash/GUIFrameSplashBK.qmg"), background);
         }},
    };
    for (const auto& c : cases) {
        // Two like frames first, so that the cache keeps what it can.
        Main().ComposeFrame();
        Main().ComposeFrame();
        const std::vector<uint32_t> before = Frame();
        c.change(*this);
        ExpectSameAsFromScratch(c.what);
        EXPECT_FALSE(before == Frame()) << c.what << " shows no change";
    }
}

TEST_F(FrameCache, AnUnchangedFrameIsNotDrawnAgainAndAChangeRedrawsFromItsGroupOn)
{
    Main().ComposeFrame();
    Main().ComposeFrame();
    EXPECT_EQ(window_->FrameCache().StepsDrawn(), 0u);

    // A drag of the H bezel thumb: after its first step, only the slider's
    // group and the groups after it are drawn; everything before them comes
    // from the kept pixels.
    Main().BezelSliders()[MainCtrl::kSldHBezel].MoveToStop(5);
    Main().ComposeFrame();
    Main().BezelSliders()[MainCtrl::kSldHBezel].MoveToStop(6);
    Main().ComposeFrame();
    EXPECT_EQ(window_->FrameCache().StepsDrawn(), size_t(MainGroup::kCount - MainGroup::kBezelSliders));
    ExpectSameAsFromScratch("the H bezel thumb");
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
