// Text extraction of dense listing pages (50 rows of four columns): the
// texts alone as rpt text reads them, placed as well, and laid out in lines
// as rpt text --layout and rpt grep read them. Pages per second are the
// items per second.
#include "fixture/ReportWriter.h"
#include "preview/TTextExtractor.h"
#include "preview/TextLayout.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <string>

using namespace rpt;
using namespace rpt::fixture;

namespace {

constexpr int kPages = 200;

const std::string& DenseReportPath() {
    static QTemporaryDir dir;
    static const std::string path = [] {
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
        const std::string file = QDir(dir.path()).filePath("dense.rpt").toStdString();
        w.SaveTo(file);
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
