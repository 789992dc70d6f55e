// Per-frame drawing costs of the skin framework: one control frame from a
// strip, the window background decoded from its file and drawn, one text
// label, and a whole main-window-sized frame with about 100 records.
#include <benchmark/benchmark.h>
#include "tests/support/TestPlatform.h"

#include <array>
#include <filesystem>
#include <random>
#include <string>

#include "skin/SkinControls.h"
#include "skin/SkinPainter.h"
#include "skin/SkinSurface.h"

namespace {

// Every surface and the written background share this size, so the background is both written and
// drawn across the full surface from 0,0.
constexpr int kWidth = 1127;
constexpr int kHeight = 679;

// Test images written once per run into a temporary folder.
class BenchImages {
public:
    // The random number in the folder name keeps runs that overlap from sharing or deleting each
    // other's images. The folder is created before the writers run because WritePng writes into
    // it. Each strip's width divided by its frame count gives one frame, and that frame matches
    // the rect its control gets below: button 496 / 4 = 124 wide, radio 72 / 4 = 18, thumb 108 / 3
    // = 36, bar 45 / 3 = 15 and picture 592 / 2 = 296.
    BenchImages()
    {
        std::random_device seed;
        dir_ = std::filesystem::temp_directory_path() / ("zt_bench_skin_" + std::to_string(seed()));
        std::filesystem::create_directories(dir_);
        WriteBackground();
        WriteStrip(L"button.qmg", 496, 32, 4);
        WriteStrip(L"radio.qmg", 72, 19, 4);
        WriteStrip(L"thumb.qmg", 108, 19, 3);
        WriteStrip(L"bar.qmg", 45, 314, 3);
        WriteStrip(L"picture.qmg", 592, 164, 2);
    }
    // The error_code overload of remove_all is used so that a failed removal is ignored instead of
    // throwing out of a destructor at program exit.
    ~BenchImages()
    {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    // Joins a bare file name onto the run's folder. Every benchmark finds its images this way.
    std::wstring Path(const wchar_t* name) const { return (dir_ / name).wstring(); }

private:
    // A skin-like background: dark panel gradients, framed group boxes and
    // captions, with a shadow edge of partial alpha.
    void WriteBackground()
    {
        // Each writer builds its own painter and surface and calls Startup before drawing, as
        // every painter in this file does.
        SkinPainter painter{ztest::Drawing(), ztest::Files()};
        painter.Startup();
        SkinSurface surface{ztest::Drawing()};
        surface.Create(0, 0, kWidth, kHeight);
        // The full-area gradient goes down first, and the panels and captions are painted over it.
        painter.FillGradientRect(surface, 0x00302820, 0x00483c30, 0, 0, kWidth, kHeight);
        for (int i = 0; i < 12; ++i) {
            // The index picks the column as i % 6 and the row as i / 6. For example, i = 7 gives x
            // = 10 + 185 = 195 and y = 100 + 280 = 380. The last column's right edge is 935 + 170
            // = 1105 and the second row's bottom is 380 + 260 = 640, so all twelve panels stay
            // inside 1127 x 679.
            const int x = 10 + (i % 6) * 185;
            const int y = 100 + (i / 6) * 280;
            painter.FillGradientRect(surface, 0x00605040, 0x00201810, x, y, x + 170, y + 260);
            // Each caption sits in a 20-pixel band at the top of its panel, inset by 8 pixels.
            painter.DrawSkinText(surface, L"Group " + std::to_wstring(i), true, 14, 0x00E0E0E0, 255, 0, 0,
                                 L"Arial", x + 8, y + 4, x + 160, y + 24);
        }
        painter.FillGradientRect(surface, 0x00000000, 0x00101010, 0, 0, kWidth, 40);
        // The drawn surface is saved under the run's folder as the file that the background
        // benchmarks decode.
        surface.Target()->WritePng(Path(L"background.qmg"));
    }

    void WriteStrip(const wchar_t* name, int width, int height, int frames)
    {
        SkinPainter painter{ztest::Drawing(), ztest::Files()};
        painter.Startup();
        SkinSurface surface{ztest::Drawing()};
        surface.Create(0, 0, width, height);
        // Integer division: any remainder columns at the right edge stay unpainted. For example,
        // 108 / 3 = 36 leaves none.
        const int frame = width / frames;
        // Each frame is inset by one pixel on every side, and its starting colour rises by
        // 0x00202020 per frame, so neighbouring frames differ. For the button strip, frame 1
        // covers x 125 to 247.
        for (int i = 0; i < frames; ++i)
            painter.FillGradientRect(surface, 0x00404040u + 0x00202020u * i, 0x00101010, i * frame + 1, 1,
                                     (i + 1) * frame - 1, height - 1);
        surface.Target()->WritePng(Path(name));
    }

    std::filesystem::path dir_;
};

// Uses a function-local static, so the images are written once, on the first call, and removed at
// process exit. Each benchmark calls this before its timed loop, so the writing cost never lands
// in a measurement.
const BenchImages& Images()
{
    static BenchImages images;
    return images;
}

// Only Draw is timed. Loading and state setting happen once before the loop.
void BM_DrawStripFrame(benchmark::State& state)
{
    SkinSurface surface{ztest::Drawing()};
    surface.Create(0, 0, kWidth, kHeight);
    SkinButton button;
    button.imagePath = Images().Path(L"button.qmg");
    // The rect is 124 x 32, exactly one frame of the 496 x 32 button strip.
    button.rect = {978, 55, 1102, 87};
    button.visible = true;
    button.SetState(ButtonState::Pressed);
    button.LoadSkinImage(ztest::Drawing());
    for (auto _ : state) {
        button.Draw(surface);
        // DoNotOptimize on the surface data keeps the compiler from dropping the drawing as
        // unused. Every loop in this file ends this way.
        benchmark::DoNotOptimize(surface.Data());
    }
}
BENCHMARK(BM_DrawStripFrame);

// DrawImageFile is given the path on every iteration, so the time includes reading the file as
// well as drawing. BM_DecodeBackground isolates the decoding part.
void BM_DrawBackgroundFromFile(benchmark::State& state)
{
    SkinPainter painter{ztest::Drawing(), ztest::Files()};
    painter.Startup();
    SkinSurface surface{ztest::Drawing()};
    surface.Create(0, 0, kWidth, kHeight);
    const std::wstring path = Images().Path(L"background.qmg");
    for (auto _ : state) {
        painter.DrawImageFile(path, surface, 0, 0, kWidth, kHeight, 255);
        benchmark::DoNotOptimize(surface.Data());
    }
}
BENCHMARK(BM_DrawBackgroundFromFile)->Unit(benchmark::kMillisecond);

// The decoding share of the above.
void BM_DecodeBackground(benchmark::State& state)
{
    // The path is built before the loop, so only DecodeFile is timed.
    const std::wstring path = Images().Path(L"background.qmg");
    for (auto _ : state)
        benchmark::DoNotOptimize(ztest::Drawing().DecodeFile(path));
}
BENCHMARK(BM_DecodeBackground)->Unit(benchmark::kMillisecond);

// Gives every label the same font, size, colour and partial alpha of 220. Only the text, the rect
// and the italic flag vary.
SkinLabel Label(const wchar_t* text, SkinRect rect, bool italic)
{
    SkinLabel label;
    label.text = text;
    label.rect = rect;
    label.family = L"Arial";
    label.size = 12;
    label.italic = italic;
    label.colour = 0x00FFFFFF;
    label.alpha = 220;
    label.visible = true;
    return label;
}

void BM_DrawTextLabel(benchmark::State& state)
{
    SkinSurface surface{ztest::Drawing()};
    surface.Create(0, 0, kWidth, kHeight);
    // The rect is 264 x 20 pixels.
    const SkinLabel label = Label(L"Device Setting Sync", {825, 111, 1089, 131}, false);
    for (auto _ : state) {
        label.Draw(surface);
        benchmark::DoNotOptimize(surface.Data());
    }
}
BENCHMARK(BM_DrawTextLabel)->Unit(benchmark::kMicrosecond);

// A frame shaped like the main window's: clear, background from its file,
// 60 labels, 10 static images, 38 check/radio buttons and switches, 5 buttons
// and 4 drawn sliders.
void BM_ComposeMainWindowFrame(benchmark::State& state)
{
    SkinPainter painter{ztest::Drawing(), ztest::Files()};
    painter.Startup();
    SkinSurface surface{ztest::Drawing()};
    surface.Create(0, 0, kWidth, kHeight);
    const BenchImages& images = Images();

    // The labels form 10 columns and 6 rows at 110 and 90 pixel pitch. For example, i = 23 lands
    // at x = 340, y = 291. Every third label gets the longer text and every even one is italic.
    std::array<SkinLabel, 60> labels;
    for (size_t i = 0; i < labels.size(); ++i) {
        const int32_t x = 10 + static_cast<int32_t>(i % 10) * 110;
        const int32_t y = 111 + static_cast<int32_t>(i / 10) * 90;
        labels[i] = Label(i % 3 == 0 ? L"Stretch 1 x 2" : L"60 Hz", {x, y, x + 90, y + 20}, i % 2 == 0);
    }
    std::array<SkinPicture, 10> pictures;
    // All ten pictures load their image and share one rect, and only the first three are marked
    // visible.
    for (size_t i = 0; i < pictures.size(); ++i) {
        pictures[i].imagePath = images.Path(L"picture.qmg");
        pictures[i].rect = {805, 137, 1101, 301};
        pictures[i].visible = i < 3;
        pictures[i].LoadSkinImage(ztest::Drawing());
    }
    std::array<SkinCheck, 35> checks;
    // The checks fill columns of six, with column i / 6 and row i % 6. For example, i = 13 gives x
    // = 371, y = 189. The state cycles through the cast values 0 to 3.
    for (size_t i = 0; i < checks.size(); ++i) {
        const int32_t x = 171 + static_cast<int32_t>(i / 6) * 100;
        const int32_t y = 141 + static_cast<int32_t>(i % 6) * 24;
        checks[i].imagePath = images.Path(L"radio.qmg");
        checks[i].rect = {x, y, x + 18, y + 19};
        checks[i].visible = true;
        checks[i].SetState(static_cast<CheckState>(i % 4));
        checks[i].LoadSkinImage(ztest::Drawing());
    }
    std::array<SkinSwitch, 3> switches;
    for (size_t i = 0; i < switches.size(); ++i) {
        const int32_t x = 24 + static_cast<int32_t>(i) * 159;
        switches[i].imagePath = images.Path(L"button.qmg");
        switches[i].rect = {x, 53, x + 124, 89};
        switches[i].LoadSkinImage(ztest::Drawing());
    }
    std::array<SkinButton, 5> buttons;
    for (size_t i = 0; i < buttons.size(); ++i) {
        const int32_t x = 501 + static_cast<int32_t>(i) * 120;
        buttons[i].imagePath = images.Path(L"button.qmg");
        buttons[i].rect = {x, 55, x + 124, 87};
        buttons[i].visible = true;
        buttons[i].LoadSkinImage(ztest::Drawing());
    }
    std::array<SkinSlider, 4> sliders;
    // Each bar is 15 x 314, one frame of the bar strip. Its top and bottom, 331 and 645, double as
    // the slider's minimum and maximum. The thumb is 36 x 19, one thumb frame.
    for (size_t i = 0; i < sliders.size(); ++i) {
        const int32_t x = 173 + static_cast<int32_t>(i) * 163;
        sliders[i].thumbPath = images.Path(L"thumb.qmg");
        sliders[i].barPath = images.Path(L"bar.qmg");
        sliders[i].thumbRect = {x, 348, x + 36, 367};
        sliders[i].barRect = {x + 30, 331, x + 45, 645};
        sliders[i].minimum = 331;
        sliders[i].maximum = 645;
        sliders[i].stopCount = 14;
        sliders[i].snapDistance = 10;
        sliders[i].visible = true;
        sliders[i].orientation = 1;
        sliders[i].LoadSkinImages(ztest::Drawing());
    }
    const std::wstring background = images.Path(L"background.qmg");
    // Each frame starts from a cleared surface and then draws in a fixed order, so later groups
    // paint over earlier ones where they overlap.
    for (auto _ : state) {
        surface.Clear();
        painter.DrawImageFile(background, surface, 0, 0, kWidth, kHeight, 255);
        for (const auto& label : labels)
            label.Draw(surface);
        for (const auto& picture : pictures)
            picture.Draw(surface);
        for (const auto& check : checks)
            check.Draw(surface);
        for (const auto& sw : switches)
            sw.Draw(surface);
        for (const auto& button : buttons)
            button.Draw(surface);
        for (const auto& slider : sliders)
            slider.Draw(surface);
        benchmark::DoNotOptimize(surface.Data());
    }
}
BENCHMARK(BM_ComposeMainWindowFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
