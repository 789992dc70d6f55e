// The alignment window over a monitor at 100 %, 125 % and 200 %: its frame is
// the monitor's device pixels 1:1, never scaled with the desktop, and only
// the text grows with the scale.
#include <gtest/gtest.h>

#include "align/AlignPattern.h"
#include "align/FullScreenWindow.h"
#include "tests/support/TestPlatform.h"

namespace {

constexpr uint32_t kMarker = 0xFF00FF00u;

TEST(FullScreenWindow, CoversTheMonitorPixelForPixelAtEveryScale)
{
    for (double scale : {1.0, 1.25, 2.0}) {
        SCOPED_TRACE(scale);
        TestHost host;
        host.SetScale(scale);
        // A second monitor whose place and size no scale divides evenly.
        const DesktopMonitor monitor{1366, 0, 1366, 767, false, "DP-2"};
        double painted = 0;
        FullScreenWindow::Handlers handlers;
        handlers.paint = [&](DrawingSurface& surface, double textScale) {
            painted = textScale;
            // The monitor's last pixel, where the pattern's frame runs.
            ASSERT_EQ(surface.Width(), 1366);
            ASSERT_EQ(surface.Height(), 767);
            auto* last = reinterpret_cast<uint32_t*>(surface.Data() + size_t(766) * size_t(surface.Stride()));
            last[1365] = kMarker;
            surface.MarkDirty();
        };
        FullScreenWindow window(host, monitor, handlers);
        const HeadlessWindow* shown = host.FindWindow(window.Id());
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->FrameWidth(), 1366);
        EXPECT_EQ(shown->FrameHeight(), 767);
        EXPECT_EQ(shown->FramePixel(1365, 766), kMarker);
        EXPECT_EQ(painted, scale);
    }
}

// On a monitor too small for the text's own proportion, the text keeps the
// size of the desktop's text at its scale: the title's letters are about
// twice as tall at 200 % as at 100 %.
TEST(FullScreenWindow, OnlyThePatternsTextGrowsWithTheScale)
{
    const auto titleHeight = [](double textScale) {
        auto surface = ztest::Drawing().CreateSurface(640, 240);
        AlignPatternInfo info;
        info.com = 3;
        info.boxId = 1;
        info.textScale = textScale;
        DrawAlignPattern(*surface, info);
        // The first band of rows with lit pixels inside the first panel's
        // black text box (x 64 to 256, y 48 to 192), clear of every line.
        int first = -1, last = -1;
        for (int y = 48; y < 192; ++y) {
            const auto* row =
                reinterpret_cast<const uint32_t*>(surface->Data() + size_t(y) * size_t(surface->Stride()));
            bool lit = false;
            for (int x = 64; x < 256; ++x)
                lit = lit || (row[x] & 0xFF) > 0x80;
            if (lit && first < 0)
                first = y;
            if (lit)
                last = y;
            else if (first >= 0)
                break;
        }
        return first < 0 ? 0 : last - first + 1;
    };
    const int oneX = titleHeight(1), twoX = titleHeight(2);
    EXPECT_GT(oneX, 5);
    EXPECT_GT(twoX, oneX * 3 / 2) << oneX;
}

}  // namespace
