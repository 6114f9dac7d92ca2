// The `rpt pdf` path over a long text report: the file read and played page
// by page onto the built-in PDF printer, the document written to a file.
#include "device/SharedDevice.h"
#include "device/TQLDevice.h"
#include "fixture/SampleReports.h"
#include "print/PdfFilePrinterDriver.h"
#include "reader/TFilePrinter.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cstdio>
#include <string>

namespace {

void PdfOfThousandPageTextReport(benchmark::State& state) {
    QTemporaryDir dir;
    const std::string report = dir.filePath("ledger.rpt").toStdString();
    const std::string output = dir.filePath("ledger.pdf").toStdString();
    const rpt::fixture::Bytes bytes = rpt::fixture::LedgerReport(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        {
            FILE* file = std::fopen(report.c_str(), "wb");
            std::fwrite(bytes.data(), 1, bytes.size(), file);
            std::fclose(file);
        }
        rpt::ReplaceSharedDevice(std::make_unique<rpt::TQLDevice>(
            rpt::PdfFilePrinterDriver::Profile(),
            std::make_unique<rpt::PdfFilePrinterDriver>(8.5, 11, output)));
        state.ResumeTiming();
        rpt::TFilePrinter printer(nullptr);
        printer.SetFileName(report);
        printer.SetStreamMode(rpt::smFile);
        printer.PrintRange(0, 0, 0);
    }
    rpt::ReplaceSharedDevice(nullptr);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(PdfOfThousandPageTextReport)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
