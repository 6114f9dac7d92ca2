// Reaching a page of a 10,000-page text report in the preview: the first
// jump to the last page (every page before it played with output
// suppressed to learn the state it starts from), a step back once the
// states are known, and a zoom change there (states are kept per zoom).
#include "base/Stream.h"
#include "fixture/ReportWriter.h"
#include "gdi/MemoryScrollBox.h"
#include "preview/TFilePreview.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using namespace rpt;
using namespace rpt::fixture;

namespace {

constexpr int kPages = 10000;

// Forty lines a page, with the font changes a listing makes.
const Bytes& ListingReport() {
    static const Bytes bytes = [] {
        ReportWriter w(2018);
        w.Header();
        for (int page = 1; page <= kPages; ++page) {
            w.BeginPage();
            w.Command(Code::FontName).String("Arial");
            w.Command(Code::FontHeight).Single(12.0f / 72).Single(100.0f);
            w.Command(Code::Bold).Byte(1);
            w.Command(Code::PrintLeft)
                .Single(0.7f)
                .String("Listagem, p\xE1gina " + std::to_string(page))
                .Single(0.5f);
            w.Command(Code::FontHeight).Single(9.0f / 72).Single(100.0f);
            w.Command(Code::Bold).Byte(0);
            for (int line = 0; line < 40; ++line)
                w.Command(Code::PrintLeft)
                    .Single(1.0f + line * 0.22f)
                    .String("Cliente " + std::to_string(page * 40 + line) + "  R$ 1.234,56")
                    .Single(0.5f);
            w.EndPage();
        }
        return w.Finish();
    }();
    return bytes;
}

struct Preview {
    Preview() : box(nullptr, 608, 364), stream(ListingReport()) {
        preview.SetStreamMode(smUser);
        preview.Stream = &stream;
        preview.SetScrollBox(&box);
        preview.Start();
    }
    TMemoryScrollBox box;
    TMemoryStream stream;
    TFilePreview preview{nullptr};
};

void BM_FirstJumpToLastPage(benchmark::State& state) {
    ListingReport();
    for (auto _ : state) {
        state.PauseTiming();
        auto p = std::make_unique<Preview>();
        state.ResumeTiming();
        p->preview.PrintPage(kPages);
        state.PauseTiming();
        if (p->preview.CurrentPage != kPages)
            state.SkipWithError("the last page was not reached");
        p.reset();
        state.ResumeTiming();
    }
}

void BM_StepBackFromLastPage(benchmark::State& state) {
    Preview p;
    p.preview.PrintPage(kPages);
    for (auto _ : state) {
        p.preview.PrintPage(kPages - 1);
        p.preview.PrintPage(kPages);
    }
}

void BM_ZoomChangeOnLastPage(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto p = std::make_unique<Preview>();
        p->preview.PrintPage(kPages);
        state.ResumeTiming();
        p->preview.SetZoomFactor(150);
        state.PauseTiming();
        p.reset();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_FirstJumpToLastPage)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StepBackFromLastPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoomChangeOnLastPage)->Unit(benchmark::kMillisecond)->Iterations(3);
