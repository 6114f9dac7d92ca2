// Playing one page into the preview: mixed shapes, bitmaps and text, at
// zoom 100 and 200 on an unscaled screen and at zoom 100 on a screen scaled
// by 2 (the pixel count of zoom 200); a zoom step back and forth on the
// scaled screen, where each step draws the page at a new size; and measuring
// a string with the font cache warm.
#include "base/Stream.h"
#include "fixture/BenchPages.h"
#include "gdi/MemoryScrollBox.h"
#include "preview/TFilePreview.h"

#include <benchmark/benchmark.h>

using namespace rpt;
using namespace rpt::fixture;

namespace {

struct Fixture {
    Fixture(Bytes bytes, double zoom, double pixelRatio = 1)
        : box(nullptr, 608, 364), stream(std::move(bytes)) {
        box.SetDevicePixelRatio(pixelRatio);
        preview.SetStreamMode(smUser);
        preview.Stream = &stream;
        preview.SetScrollBox(&box);
        preview.SetZoomFactor(zoom);
        preview.Start();
    }
    TMemoryScrollBox box;
    TMemoryStream stream;
    TFilePreview preview{nullptr};
};

void PlayPage(benchmark::State& state, Bytes (*page)()) {
    Fixture f(page(), static_cast<double>(state.range(0)), static_cast<double>(state.range(1)));
    for (auto _ : state)
        f.preview.PrintPage(1);
}

void BM_EmptyPage(benchmark::State& state) {
    PlayPage(state, EmptyPage);
}
void BM_ShapesPage(benchmark::State& state) {
    PlayPage(state, ShapesPage);
}
void BM_BitmapsPage(benchmark::State& state) {
    PlayPage(state, BitmapsPage);
}
void BM_TextPage(benchmark::State& state) {
    PlayPage(state, TextPage);
}

// Zoom 100 and 110 in turn on a screen scaled by 2.
void ZoomStep(benchmark::State& state, Bytes (*page)()) {
    Fixture f(page(), 100, 2);
    bool in = true;
    for (auto _ : state) {
        in ? f.preview.ZoomIn() : f.preview.ZoomOut();
        in = !in;
    }
}

void BM_TextWidthWarmCache(benchmark::State& state) {
    Fixture f(TextPage(), 100);
    std::string text(100, 'x');
    f.preview.TextWidth(text);
    for (auto _ : state)
        benchmark::DoNotOptimize(f.preview.TextWidth(text));
}

} // namespace

BENCHMARK(BM_EmptyPage)
    ->ArgNames({"zoom", "ratio"})
    ->Args({100, 1})
    ->Args({200, 1})
    ->Args({100, 2})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShapesPage)
    ->ArgNames({"zoom", "ratio"})
    ->Args({100, 1})
    ->Args({200, 1})
    ->Args({100, 2})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BitmapsPage)
    ->ArgNames({"zoom", "ratio"})
    ->Args({100, 1})
    ->Args({200, 1})
    ->Args({100, 2})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextPage)
    ->ArgNames({"zoom", "ratio"})
    ->Args({100, 1})
    ->Args({200, 1})
    ->Args({100, 2})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ZoomStep, EmptyPage, EmptyPage)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ZoomStep, ShapesPage, ShapesPage)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ZoomStep, BitmapsPage, BitmapsPage)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ZoomStep, TextPage, TextPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextWidthWarmCache)->Unit(benchmark::kMicrosecond);
