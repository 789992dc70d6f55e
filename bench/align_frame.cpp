// Cost of one zentile-align pattern frame on a 2 x 2 wall of 3840 x 2160 (and
// of a 1 x 2 wall of 3840 x 1080): lines, diagonals, circles, marks and the
// text of every panel. ZENTILE_ALIGN_PNG=DIR writes both frames there as PNG
// files to look at.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "align/AlignPattern.h"
#include "tests/support/TestPlatform.h"

namespace {

AlignPatternInfo Info(int columns, int rows)
{
    AlignPatternInfo info;
    info.columns = columns;
    info.rows = rows;
    info.com = 3;
    info.boxId = 1;
    info.hLimit = 50;
    info.hBezel = 12;
    info.vLimit = 15;
    info.vBezel = rows > 1 ? 4 : 0;
    info.offered = {true, rows > 1};
    info.modeName = rows > 1 ? L"Stretch 2 x 2" : L"Stretch 1 x 2";
    info.gapMm = 3.5;
    info.panelWidthMm = 527;
    info.panelPixels = 1920;
    info.status = L"on the box";
    return info;
}

void Frame(benchmark::State& state, int width, int height, int columns, int rows, const char* name)
{
    std::unique_ptr<DrawingSurface> surface = ztest::Drawing().CreateSurface(width, height);
    const AlignPatternInfo info = Info(columns, rows);
    for (auto _ : state) {
        DrawAlignPattern(*surface, info);
        benchmark::DoNotOptimize(surface->Data());
    }
    if (const char* dir = std::getenv("ZENTILE_ALIGN_PNG")) {
        const std::string path = std::string(dir) + "/" + name + ".png";
        surface->WritePng(std::wstring(path.begin(), path.end()));
    }
}

void BM_AlignFrame2x2(benchmark::State& state)
{
    Frame(state, 3840, 2160, 2, 2, "align-3840x2160-2x2");
}
BENCHMARK(BM_AlignFrame2x2)->Unit(benchmark::kMillisecond);

void BM_AlignFrame1x2(benchmark::State& state)
{
    Frame(state, 3840, 1080, 2, 1, "align-3840x1080-1x2");
}
BENCHMARK(BM_AlignFrame1x2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
