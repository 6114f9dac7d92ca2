// Find through a report as the viewer runs it, one page per step: a search
// that finds nothing reads every page's text (items are pages), and a page
// that holds matches is placed and searched for all of them.
#include "base/Stream.h"
#include "fixture/ReportWriter.h"
#include "fixture/TextArchive.h"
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
    static const Bytes bytes = ListingReport(kPages);
    return bytes;
}

void BM_SearchFindingNothing(benchmark::State& state) {
    TMemoryStream stream(DenseReport());
    auto reader = std::make_shared<TTextExtractor>(nullptr);
    reader->SetStreamMode(smUser);
    reader->Stream = &stream;
    reader->Open();
    for (auto _ : state) {
        ReportTextSearch search(reader, "rio de janeiro", 1, ReportTextSearch::Direction::Forward,
                                std::nullopt);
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
