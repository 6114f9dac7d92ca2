// Find through a report as the viewer runs it, one page per step: a search
// that finds nothing reads every page's text (items are pages), and a page
// that holds matches is placed and searched for all of them.
#include "fixture/ReportWriter.h"
#include "platform/Stream.h"
#include "preview/ReportTextSearch.h"
#include "preview/TTextExtractor.h"
#include "preview/TextQuery.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using namespace rpt;
using namespace rpt::fixture;

namespace {

constexpr int kPages = 500;

// Dense listing pages: 50 rows of four columns.
const Bytes& DenseReport() {
    static const Bytes bytes = [] {
        ReportWriter w(2018);
        w.Header();
        for (int page = 1; page <= kPages; ++page) {
            w.BeginPage();
            w.Command(Code::FontName).String("Arial");
            for (int row = 0; row < 50; ++row) {
                const float y = 1.0f + 0.18f * static_cast<float>(row);
                const std::string n = std::to_string(page * 100 + row);
                w.Command(Code::PrintLeft).Single(y).String("Cliente " + n).Single(0.75f);
                w.Command(Code::PrintLeft).Single(y).String("S\xE3o Paulo").Single(3.0f);
                w.Command(Code::PrintRight).Single(y).String(n + ",00").Single(6.0f);
                w.Command(Code::PrintRight).Single(y).String("12/12/2026").Single(7.75f);
            }
            w.EndPage();
        }
        return w.Finish();
    }();
    return bytes;
}

void BM_SearchFindingNothing(benchmark::State& state) {
    TMemoryStream stream(DenseReport());
    auto reader = std::make_shared<TTextExtractor>(nullptr);
    reader->SetStreamMode(smUser);
    reader->Stream = &stream;
    reader->Open();
    for (auto _ : state) {
        ReportTextSearch search(reader, "rio de janeiro", 1, ReportTextSearch::Direction::Forward, std::nullopt);
        while (search.Step() == ReportTextSearch::Status::Searching) {
        }
    }
    state.SetItemsProcessed(state.iterations() * kPages);
}
BENCHMARK(BM_SearchFindingNothing)->Unit(benchmark::kMillisecond);

void BM_MatchesOfAPlacedPage(benchmark::State& state) {
    TMemoryStream stream(DenseReport());
    TTextExtractor reader(nullptr);
    reader.SetStreamMode(smUser);
    reader.Stream = &stream;
    reader.SetPlacing(true);
    reader.Open();
    reader.PageText(1);
    const TextQuery query("sao paulo");
    for (auto _ : state)
        benchmark::DoNotOptimize(query.On(reader.PlacedTexts()));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MatchesOfAPlacedPage)->Unit(benchmark::kMicrosecond);

} // namespace
