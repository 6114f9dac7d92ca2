// Text extraction of dense listing pages (50 rows of four columns): the
// texts alone as rpt text reads them, placed as well, and laid out in lines
// as rpt text --layout and rpt grep read them. Pages per second are the
// items per second.
#include "fixture/TextArchive.h"
#include "preview/TTextExtractor.h"
#include "preview/TextLayout.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <fstream>
#include <string>

using namespace rpt;
using namespace rpt::fixture;

namespace {

constexpr int kPages = 200;

const std::string& DenseReportPath() {
    static QTemporaryDir dir;
    static const std::string path = [] {
        const std::string file = QDir(dir.path()).filePath("dense.rpt").toStdString();
        const Bytes bytes = ListingReport(kPages);
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return file;
    }();
    return path;
}

// Arg 0: texts only; 1: placed; 2: placed and laid out in lines.
void BM_DensePageText(benchmark::State& state) {
    TTextExtractor extractor(nullptr);
    extractor.SetFileName(DenseReportPath());
    extractor.SetStreamMode(smFile);
    extractor.SetPlacing(state.range(0) > 0);
    if (!extractor.Open()) {
        state.SkipWithError("the report does not open");
        return;
    }
    int32_t page = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(extractor.PageText(page));
        if (state.range(0) == 2)
            benchmark::DoNotOptimize(LayoutLines(extractor.PlacedTexts()));
        page = page % kPages + 1;
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(BM_DensePageText)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
