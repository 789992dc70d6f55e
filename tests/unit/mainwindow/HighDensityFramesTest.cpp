// The main window on a screen scaled to 200 %: the frame is drawn at the
// screen's resolution from the twice-size skins, shows the same picture as the
// 100 % reference when averaged back down, and keeps skin edges sharp.
#include <algorithm>
#include <cmath>

#include "MainWindowTestSupport.h"
#include "skin/SkinImageCache.h"
#include "tests/support/ReferenceFrames.h"

namespace mwtest {
namespace {

// Reads one channel (shift 0 blue ... 24 alpha) of a premultiplied pixel.
int Channel(uint32_t pixel, int shift)
{
    return static_cast<int>((pixel >> shift) & 0xFF);
}

// The enabled main window on a headless screen of the given scale, or with
// its twice-size skins taken away.
struct ScaledMainWindow {
    explicit ScaledMainWindow(double scale, bool withTwins = true, DrawingBackend& drawing = ztest::Drawing())
        : host(drawing, ztest::Files(), clock)
    {
        if (!withTwins) {
            fs::remove_all(folder.Skin("GUIFrameMain@2x"));
            fs::remove_all(folder.Skin("GUIFrameSplash@2x"));
        }
        ClearSkinImageCache();
        host.SetScale(scale);
        window.OverrideProgramFolder(folder.Path().wstring());
        window.Create(nullptr);
        host.DispatchPending();
        native = host.FindWindow(window.WindowId());
        if (native) {
            MainWindowTestAccess access{window};
            access.SetPanelEnabled(true);
            access.ComposeFrame();
        }
    }
    ~ScaledMainWindow() { ClearSkinImageCache(); }

    uint32_t Pixel(int x, int y) const { return native->FramePixel(x, y); }

    ProgramFolder folder;
    VirtualClock clock;
    HeadlessHost host;
    NoPorts ports;
    MainWindow window{host, ports, clock};
    HeadlessWindow* native = nullptr;
};

// Pixels a step takes to rise along a row: from the last pixel at most 10 %
// of the way from the level left of the edge to the highest level right of
// it, to the first pixel at least 90 % of the way. A hard step gives 1; a
// 1x frame stretched to 2x with smoothing gives 3.
int RiseInPixels(const std::vector<int>& profile)
{
    const int low = profile.front();
    const int high = *std::max_element(profile.begin(), profile.end());
    const double at10 = low + 0.1 * (high - low), at90 = low + 0.9 * (high - low);
    const auto first90 = std::find_if(profile.begin(), profile.end(), [&](int v) { return v >= at90; });
    const auto last10 =
        std::find_if(std::make_reverse_iterator(first90), profile.rend(), [&](int v) { return v <= at10; });
    return static_cast<int>((first90 - profile.begin()) - (profile.rend() - last10 - 1));
}

// The blue channel across the Apply button's left edge (x 978 at 100 %) on
// its row 71, from 6 units left of the edge to 4 units right of it.
std::vector<int> ApplyEdgeProfile(const ScaledMainWindow& w, int scale)
{
    std::vector<int> profile;
    for (int x = (978 - 6) * scale; x < (978 + 4) * scale; ++x)
        profile.push_back(Channel(w.Pixel(x, 71 * scale), 0));
    return profile;
}

// Averages each 2 x 2 block of the 200 % frame and compares it with the 100 %
// reference: the mean difference per channel and the share of pixels that
// differ by more than 48 in some channel.
void ExpectAveragesDownTo(const ScaledMainWindow& w, const std::string& reference, double meanBound,
                          double farShareBound)
{
    SCOPED_TRACE(reference);
    PngImage ref(ztest::ReferenceFramePath(reference));
    ASSERT_TRUE(ref.Ok());
    ASSERT_EQ(ref.Width(), 1127);
    double total = 0;
    size_t far = 0;
    for (int y = 0; y < 679; ++y) {
        for (int x = 0; x < 1127; ++x) {
            int worst = 0;
            for (int shift : {0, 8, 16, 24}) {
                const int sum =
                    Channel(w.Pixel(2 * x, 2 * y), shift) + Channel(w.Pixel(2 * x + 1, 2 * y), shift) +
                    Channel(w.Pixel(2 * x, 2 * y + 1), shift) + Channel(w.Pixel(2 * x + 1, 2 * y + 1), shift);
                const int d = std::abs((sum + 2) / 4 - Channel(ref.Pixel(x, y), shift));
                total += d;
                worst = std::max(worst, d);
            }
            far += worst > 48;
        }
    }
    const double pixels = 1127.0 * 679.0;
    EXPECT_LT(total / (4 * pixels), meanBound) << "mean difference per channel";
    EXPECT_LT(double(far) / pixels, farShareBound) << far << " pixels differ by more than 48";
}

TEST(HighDensityFrames, At200PercentTheFrameHasTheScreensPixelsAndAveragesDownToTheReference)
{
    // Without drawn text only curves, antialiasing and the captions inside
    // the skin pictures (hinted at twice the size) differ; a
    // control one unit out of place or a frame of the wrong state moves
    // thousands of pixels by far more.
    ztest::NoTextDrawing noText;
    {
        ScaledMainWindow w(2.0, true, noText);
        ASSERT_TRUE(w.native) << "the main window did not start at 200 %";
        // The window keeps its size in units; its frame has twice the pixels.
        const SkinRect rect = w.native->GetWindowRect();
        EXPECT_EQ(rect.right - rect.left, 1127);
        EXPECT_EQ(rect.bottom - rect.top, 679);
        ASSERT_EQ(w.native->FrameWidth(), 2254);
        ASSERT_EQ(w.native->FrameHeight(), 1358);
        ExpectAveragesDownTo(w, "main_enabled_notext", 0.5, 0.01);
    }
    // With text: glyphs hinted at twice the size come out a little narrower
    // or wider, so labels differ along their lengths.
    ScaledMainWindow w(2.0);
    ASSERT_TRUE(w.native);
    ExpectAveragesDownTo(w, "main_enabled", 2.5, 0.03);
}

TEST(HighDensityFrames, SkinEdgesStaySharpAt200Percent)
{
    // Drawn from the twice-size skins, the edge is one hard step.
    ScaledMainWindow sharp(2.0);
    ASSERT_TRUE(sharp.native);
    const std::vector<int> profile = ApplyEdgeProfile(sharp, 2);
    EXPECT_LE(RiseInPixels(profile), 2);
    EXPECT_LT(profile[11], profile[0] + 50) << "the edge moved from x 978";
    EXPECT_GT(profile[12], profile[0] + 100) << "the button's edge is missing at x 978";
    // The button's 1-unit border covers both pixels of its unit.
    EXPECT_EQ(profile[13], profile[12]);

    // The same frame at 100 % stretched to 200 % with smoothing, as a screen
    // that scales a 1x window would show it: the step becomes a ramp.
    ScaledMainWindow oneX(1.0);
    ASSERT_TRUE(oneX.native);
    auto stretched = ztest::Drawing().CreateScaledSurface(1127, 679, 2.0);
    ASSERT_TRUE(stretched);
    auto frame = ztest::Drawing().CreateSurface(1127, 679);
    ASSERT_TRUE(frame);
    for (int y = 0; y < 679; ++y)
        std::memcpy(frame->Data() + size_t(y) * size_t(frame->Stride()),
                    &oneX.native->FramePixels()[size_t(y) * 1127], 1127 * 4);
    frame->MarkDirty();
    const std::wstring file = (oneX.folder.Path() / "frame.png").wstring();
    ASSERT_TRUE(frame->WritePng(file));
    SkinImagePtr image = ztest::Drawing().DecodeFile(file);
    ASSERT_TRUE(image && image->Width() == 1127);
    stretched->DrawImage(*image, SkinRectF{0, 0, 1127, 679}, SkinRectF{0, 0, 1127, 679}, 1.0f);
    std::vector<int> ramp;
    const auto* row =
        reinterpret_cast<const uint32_t*>(stretched->Data() + size_t(142) * size_t(stretched->Stride()));
    for (int x = (978 - 6) * 2; x < (978 + 4) * 2; ++x)
        ramp.push_back(Channel(row[x], 0));
    EXPECT_GT(RiseInPixels(ramp), 2) << "the measure cannot tell a stretched frame from a sharp one";
}

TEST(HighDensityFrames, WithoutTheTwinsThe1xSkinsAreDrawnAndStartUpSucceeds)
{
    ScaledMainWindow w(2.0, false);
    ASSERT_TRUE(w.native) << "missing twice-size skins must not stop the start";
    EXPECT_TRUE(w.native->IsVisible());
    ASSERT_EQ(w.native->FrameWidth(), 2254);
    // The 1x button stretched: its outer edge stays at the clip, but its
    // 1-unit border blends into the fill on the border's second pixel.
    const std::vector<int> profile = ApplyEdgeProfile(w, 2);
    EXPECT_GT(profile[12], profile[0] + 100);
    EXPECT_LT(profile[13], profile[12] - 4);
}

}  // namespace
}  // namespace mwtest
