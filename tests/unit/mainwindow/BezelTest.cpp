// Bezel adjustment: the sliders' stops for each limit, the limit and value
// handlers, the preview arithmetic and the preview panels as drawn.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <tuple>

#include "MainWindowTestSupport.h"
#include "device/SettingsRecord.h"
#include "mainwindow/BezelPreview.h"

using namespace mwtest;

namespace {

// --- preview arithmetic --------------------------------------------------------------

// The same quotient chain, each quotient taken in double precision and then
// rounded to single precision. Double carries more than twice the bits of a
// float, so rounding the double quotient gives the correctly rounded float
// quotient: this must agree with float division step by step.
int32_t ChainInDoubles(int32_t n, int32_t v, double monitor, double preview)
{
    if (n == 0)
        return 0;
    const float q1 = static_cast<float>(monitor / n);
    const float q2 = static_cast<float>(preview / static_cast<double>(q1));
    const float q3 = static_cast<float>(n / static_cast<double>(q2));
    const float f = static_cast<float>(v / static_cast<double>(q3));
    return static_cast<int32_t>(std::trunc(f));
}

struct Chain {
    const char* name;
    float monitor;
    float preview;
    std::vector<int32_t> limits;
};

const Chain kChains[] = {
    {"1x2 width", 1920, 166, {0, 50, 100, 150, 200, 250}},
    {"1x4 width", 1920, 115, {0, 50, 100, 150, 200, 250}},
    {"2x2 width", 1920, 144, {0, 50, 100, 150, 200, 250}},
    {"2x2 height", 1080, 144, {15, 30, 45, 60}},
};

// Every limit the radio groups offer and every value up to it: the chain
// matches the double-precision rewrite, and differs from the rounded-down
// product exactly where the single-precision quotients lose a pixel.
TEST(BezelPreviewOffset, FollowsTheSinglePrecisionChainForEveryOfferedValue)
{
    // (preview width, limit, value) -> offset, where it is not v * W / 1920 rounded down.
    const std::set<std::tuple<int, int, int, int>> expectedDifferences = {
        {144, 50, 40, 2},  {144, 100, 40, 2},   {144, 100, 80, 5},   {144, 200, 40, 2},
        {144, 200, 80, 5}, {144, 200, 160, 11}, {144, 200, 200, 14},
    };
    std::set<std::tuple<int, int, int, int>> differences;
    for (const Chain& c : kChains) {
        for (int32_t n : c.limits) {
            for (int32_t v = 0; v <= n; ++v) {
                const int32_t got = BezelPreview::Offset(n, v, c.monitor, c.preview);
                ASSERT_EQ(got, ChainInDoubles(n, v, c.monitor, c.preview))
                    << c.name << " N=" << n << " v=" << v;
                if (got != v * int32_t(c.preview) / int32_t(c.monitor))
                    differences.insert({int(c.preview) + (c.monitor == 1080 ? 1000 : 0), n, v, got});
            }
        }
    }
    EXPECT_EQ(differences, expectedDifferences);
}

TEST(BezelPreviewOffset, LimitZeroAndNoStopGiveNoOffset)
{
    EXPECT_EQ(BezelPreview::Offset(0, 0, 1920, 144), 0);
    EXPECT_EQ(BezelPreview::Offset(0, -1, 1920, 166), 0);
    EXPECT_EQ(BezelPreview::Offset(250, -1, 1920, 166), 0);  // off stop: -0.08 truncates to 0
    EXPECT_EQ(BezelPreview::Offset(50, 50, 1920, 166), 4);
    EXPECT_EQ(BezelPreview::Offset(50, 40, 1920, 144), 2);
}

// --- preview panels ------------------------------------------------------------------

constexpr uint32_t A = 0xA;
constexpr uint32_t B = 0xB;

BoxPacket RecordFor(bool clone, uint32_t layout)
{
    BoxPacket r;
    Record::SetClone(r, clone);
    Record::SetStretchLayout(r, layout);
    return r;
}

struct PanelCase {
    const char* name;
    bool clone;
    uint32_t layout;
    int32_t dx, dy;
    std::vector<BezelPreview::Panel> panels;
};

TEST(BezelPreviewPanels, OuterEdgesMoveInByTwiceTheOffset)
{
    const PanelCase cases[] = {
        {"1x2", false, 0, 4, 9, {{{600, 416, 758, 503}, A, B}, {{773, 416, 931, 503}, B, A}}},
        {"1x4",
         false,
         1,
         3,
         9,
         {{{522, 447, 631, 507}, A, B},
          {{642, 447, 757, 507}, B, B},
          {{768, 447, 883, 507}, B, B},
          {{894, 447, 1003, 507}, B, A}}},
        {"2x2",
         false,
         2,
         2,
         5,
         {{{618, 381, 758, 447}, A, B},
          {{772, 381, 912, 447}, B, A},
          {{618, 470, 758, 536}, A, B},
          {{772, 470, 912, 536}, B, A}}},
        {"Clone ignores offsets",
         true,
         0,
         7,
         7,
         {{{614, 371, 758, 447}, A, B},
          {{772, 371, 916, 447}, B, A},
          {{614, 470, 758, 546}, A, B},
          {{772, 470, 916, 546}, B, A}}},
        {"clone with a layout", true, 2, 0, 0, {}},
        {"layout 3", false, 3, 0, 0, {}},
    };
    for (const PanelCase& c : cases) {
        SCOPED_TRACE(c.name);
        const BezelPreview::Panels got =
            BezelPreview::PanelsFor(RecordFor(c.clone, c.layout), c.dx, c.dy, A, B);
        ASSERT_EQ(got.count, int(c.panels.size()));
        for (size_t i = 0; i < c.panels.size(); ++i) {
            const BezelPreview::Panel& p = got.panel[i];
            const BezelPreview::Panel& e = c.panels[i];
            EXPECT_EQ(
                std::tie(p.rect.left, p.rect.top, p.rect.right, p.rect.bottom, p.leftColour, p.rightColour),
                std::tie(e.rect.left, e.rect.top, e.rect.right, e.rect.bottom, e.leftColour, e.rightColour))
                << "panel " << i;
        }
    }
}

// --- the window ----------------------------------------------------------------------

class Bezel : public MainWindowTest {
protected:
    void SetUp() override
    {
        Start();
        EnablePanel();
    }

    SkinSlider& H() { return Main().BezelSliders()[MainCtrl::kSldHBezel]; }
    SkinSlider& V() { return Main().BezelSliders()[MainCtrl::kSldVBezel]; }
    BoxPacket& Working() { return Main().WorkingRecord(); }

    // A user's press on a radio button of a group whose first button sits at x.
    void ChooseRadio(int32_t x, int k)
    {
        // The handler runs before the release arrives; the release composes
        // the frame that shows the new choice.
        Native().Press(x + 9, 150 + 24 * k);
        host_.DispatchPending();
        Native().Release(x + 9, 150 + 24 * k);
        while (host_.DispatchPending() != 0) {
        }
    }
    void ChooseHLimit(int k) { ChooseRadio(485, k); }
    void ChooseVLimit(int k) { ChooseRadio(579, k); }
    void ChooseMode(int k) { ChooseRadio(171, k); }
    void ChooseClockSync(int k) { ChooseRadio(294, k); }

    // A pointer x on the H bezel bar that selects stop i: the pointer snaps to
    // the first stop (a thumb left edge) within 20 pixels, so it stands just
    // far enough right of stop i to miss stop i - 1.
    int32_t PointerForH(int i)
    {
        const int32_t spacing = H().stops[1] - H().stops[0];
        return std::max(H().barRect.left, H().stops[static_cast<size_t>(i)] + 21 - spacing);
    }

    // Drags the H bezel thumb from where it stands to stop i with the mouse.
    void DragHTo(int i)
    {
        const int32_t x = PointerForH(i);
        Native().Press(PointerForH(H().GetStopIndex()), 620);
        host_.DispatchPending();
        Native().MoveTo(x, 620);
        host_.DispatchPending();
        Native().Release(x, 620);
        host_.DispatchPending();
    }
};

struct StopCase {
    int choice;
    size_t count;
    std::vector<std::pair<size_t, int32_t>> stops;  // index, thumb left edge
};

TEST_F(Bezel, HLimitRebuildsTheSliderWithLimitPlusOneStops)
{
    const StopCase cases[] = {
        {1, 51, {{0, 475}, {1, 485}, {49, 965}, {50, 1011}}},
        {2, 101, {{0, 475}, {1, 480}, {99, 970}, {100, 1011}}},
        {5, 251, {{0, 475}, {1, 477}, {249, 973}, {250, 1011}}},
        {0, 1, {{0, 475}}},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.choice);
        ChooseHLimit(c.choice);
        ASSERT_EQ(H().stops.size(), c.count);
        EXPECT_EQ(H().stopCount, int32_t(c.count));
        for (const auto& [i, x] : c.stops)
            EXPECT_EQ(H().stops[i], x) << i;
        EXPECT_EQ(H().GetStopIndex(), 0);
        EXPECT_EQ(Working()[Record::kHLimit], 50 * c.choice);
    }
}

TEST_F(Bezel, VLimitRebuildsTheVerticalSlider)
{
    const StopCase cases[] = {
        {0, 16, {{0, 322}, {1, 342}, {14, 602}, {15, 636}}},
        {3, 61, {{0, 322}, {1, 327}, {59, 617}, {60, 636}}},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.choice);
        ChooseVLimit(c.choice == 0 ? 1 : 0);  // away first, so that the choice posts
        ChooseVLimit(c.choice);
        ASSERT_EQ(V().stops.size(), c.count);
        for (const auto& [i, y] : c.stops)
            EXPECT_EQ(V().stops[i], y) << i;
        EXPECT_EQ(V().thumbRect.top, 322);
        EXPECT_EQ(V().thumbRect.bottom - V().thumbRect.top, 19);
        EXPECT_EQ(Working()[Record::kVLimit], 15 * (c.choice + 1));
    }
}

TEST_F(Bezel, ValueHandlersWriteTheRecordAndLabels)
{
    EXPECT_EQ(Main().BezelValueLabels()[0].text, L"HBezel = 0");
    EXPECT_EQ(Main().BezelValueLabels()[1].text, L"VBezel = 0");

    DragHTo(37);
    EXPECT_EQ(Working()[Record::kHBezel], 37);
    EXPECT_EQ(Main().BezelValueLabels()[0].text, L"HBezel = 37");
    EXPECT_FALSE(H().pending);

    V().MoveToStop(12);
    Main().Report(MainGroup::kBezelSliders, 1);
    EXPECT_EQ(Working()[Record::kVBezel], 12);
    EXPECT_EQ(Main().BezelValueLabels()[1].text, L"VBezel = 12");

    // A thumb on no stop reads 255.
    H().thumbRect.left += 1;
    H().thumbRect.right += 1;
    Main().Report(MainGroup::kBezelSliders, 0);
    EXPECT_EQ(Working()[Record::kHBezel], 0xFF);
    EXPECT_EQ(Main().BezelValueLabels()[0].text, L"HBezel = 255");
}

// A bezel drag composes one frame per handled report, not per pointer move.
TEST_F(Bezel, DraggingComposesOneFramePerHandledMove)
{
    Native().Press(PointerForH(0), 620);
    host_.DispatchPending();
    for (int i = 1; i <= 5; ++i) {
        const uint64_t before = Native().PresentCount();
        Native().MoveTo(PointerForH(i), 620);
        Native().MoveTo(PointerForH(i) + 1, 620);  // a second move while the report waits
        EXPECT_EQ(Native().PresentCount(), before);
        ASSERT_EQ(Posted().size(), 1u);
        host_.DispatchPending();
        EXPECT_EQ(Native().PresentCount(), before + 1);
        EXPECT_EQ(Working()[Record::kHBezel], i);
    }
    Native().Release(PointerForH(5), 620);
    host_.DispatchPending();
}

TEST_F(Bezel, NewLimitPutsItsValueBackToZero)
{
    ChooseClockSync(2);
    ChooseMode(2);  // 2 x 2 at 60 Hz with clock sync OFF
    DragHTo(30);
    V().MoveToStop(9);
    Main().Report(MainGroup::kBezelSliders, 1);
    ASSERT_EQ(Working()[Record::kHBezel], 30);

    ChooseHLimit(2);  // "100"
    EXPECT_EQ(H().stops.size(), 101u);
    EXPECT_EQ(Working()[Record::kHBezel], 0);
    EXPECT_EQ(Main().BezelValueLabels()[0].text, L"HBezel = 0");
    EXPECT_EQ(Working()[Record::kVBezel], 9);  // V untouched
    EXPECT_EQ(H().Frame(), 0);
    EXPECT_EQ(V().Frame(), 0);

    DragHTo(60);
    ChooseHLimit(0);  // "0": both back to 0, both disabled
    EXPECT_EQ(H().stops.size(), 1u);
    EXPECT_EQ(Working()[Record::kHLimit], 0);
    EXPECT_EQ(Working()[Record::kHBezel], 0);
    EXPECT_EQ(Working()[Record::kVBezel], 0);
    EXPECT_EQ(V().GetStopIndex(), 0);
    EXPECT_EQ(Main().BezelValueLabels()[1].text, L"VBezel = 0");
    EXPECT_EQ(H().Frame(), 2);
    EXPECT_EQ(V().Frame(), 2);

    // A V limit rebuild does not re-enable what the rules keep disabled.
    ChooseVLimit(2);
    EXPECT_EQ(V().stops.size(), 46u);
    EXPECT_EQ(V().Frame(), 2);
}

// --- the preview as drawn ------------------------------------------------------------

// Channels of a presented pixel (premultiplied, but the panels are opaque
// enough that the colour shows through nearly unchanged).
struct Rgb {
    int r, g, b;
};
Rgb At(const HeadlessWindow& w, int32_t x, int32_t y)
{
    const uint32_t p = w.FramePixel(x, y);
    return Rgb{int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)};
}
bool Near(const Rgb& c, int r, int g, int b)
{
    return std::abs(c.r - r) <= 4 && std::abs(c.g - g) <= 4 && std::abs(c.b - b) <= 4;
}
bool IsPanel(const Rgb& c)
{
    // Between colour A (0, 170, 255) and colour B (0, 78, 195).
    return c.r <= 4 && c.g >= 74 && c.g <= 174 && c.b >= 191;
}

struct DrawnCase {
    int mode;
    int hLimitChoice;
    int hValue;
    int vValue;
    // Outer panel edges expected: x of the first left edge and the last right
    // edge (exclusive), y of the top edge and of the bottom edge (exclusive).
    int32_t left, right, top, bottom;
    // Row and column probed.
    int32_t row, column;
};

// The preview sits on the bezel picture of each mode, shrunk by the bezel
// values; set ZT_FRAME_DUMP_DIR to keep each frame as a PNG.
TEST_F(Bezel, PreviewPanelsAreDrawnOverTheBezelPicture)
{
    ChooseClockSync(2);
    const DrawnCase cases[] = {
        {0, 1, 50, 0, 600, 931, 416, 503, 460, 0},                                     // dx 4
        {1, 5, 250, 0, 516 + 2 * 14, 1009 - 2 * 14, 447, 507, 477, 0},                 // dx 14
        {2, 1, 40, 15, 614 + 2 * 2, 916 - 2 * 2, 371 + 2 * 2, 546 - 2 * 2, 400, 700},  // dx 2 (not 3), dy 2
        {3, 1, 0, 0, 614, 916, 371, 546, 400, 700},
    };
    const char* dump = std::getenv("ZT_FRAME_DUMP_DIR");
    for (const DrawnCase& c : cases) {
        SCOPED_TRACE(c.mode);
        ChooseMode(c.mode);
        ChooseHLimit(c.hLimitChoice);
        H().MoveToStop(c.hValue);
        Main().Report(MainGroup::kBezelSliders, 0);
        V().MoveToStop(c.vValue);
        Main().Report(MainGroup::kBezelSliders, 1);
        if (dump)
            Native().WriteFramePng(
                std::filesystem::path(std::string(dump) + "/preview_mode" + std::to_string(c.mode) + ".png")
                    .wstring());

        const HeadlessWindow& w = Native();
        EXPECT_TRUE(Near(At(w, c.left, c.row), 0, 170, 255)) << "colour A at the outer left edge";
        EXPECT_FALSE(IsPanel(At(w, c.left - 1, c.row)));
        EXPECT_TRUE(IsPanel(At(w, c.right - 1, c.row)));
        EXPECT_FALSE(IsPanel(At(w, c.right, c.row)));
        if (c.column) {
            EXPECT_TRUE(IsPanel(At(w, c.column, c.top)));
            EXPECT_FALSE(IsPanel(At(w, c.column, c.top - 1)));
            EXPECT_TRUE(IsPanel(At(w, c.column, c.bottom - 1)));
            EXPECT_FALSE(IsPanel(At(w, c.column, c.bottom)));
        } else {
            EXPECT_TRUE(IsPanel(At(w, c.left + 3, c.top)));
            EXPECT_FALSE(IsPanel(At(w, c.left + 3, c.top - 1)));
        }
    }
}

TEST_F(Bezel, PreviewTurnsGreyWhileTheApplyButtonIsDisabled)
{
    // Stretch 1 x 2 panel L: colour A at its left edge, B at its right edge.
    EXPECT_TRUE(Near(At(Native(), 592, 460), 0, 170, 255));
    EXPECT_TRUE(Near(At(Native(), 757, 460), 0, 79, 195));

    Main().SetPanelEnabled(false);
    Main().ComposeFrame();
    EXPECT_TRUE(Near(At(Native(), 592, 460), 50, 50, 50));
    EXPECT_TRUE(Near(At(Native(), 757, 460), 30, 30, 30));
    // Panel R runs the other way: B at its left edge, A at its right edge.
    EXPECT_TRUE(Near(At(Native(), 773, 460), 30, 30, 30));
    EXPECT_TRUE(Near(At(Native(), 938, 460), 50, 50, 50));
}

}  // namespace
