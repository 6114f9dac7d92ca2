/*
 * Writes the chosen pages of a report to a PDF file. The report is opened once to learn its page
 * size, a PDF printer with that paper is installed, and a second TFilePrinter then prints through
 * it, using the -p selection when given. Errors counted while printing make the command return 1;
 * a print that started no page throws rather than claiming success. The closing message goes to
 * the output stream unless that stream is the PDF file itself.
 */
#include "base/Exceptions.h"
#include "base/TextCodec.h"
#include "cli/CliCommand.h"
#include "cli/ErrorCountingInterface.h"
#include "cli/OpenReport.h"
#include "cli/PageSelectionArgument.h"
#include "cli/PrintingSystems.h"
#include "cli/UsageError.h"
#include "device/SharedDevice.h"
#include "device/TQLDevice.h"
#include "print/PdfFilePrinterDriver.h"
#include "reader/TFilePrinter.h"

#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace rpt::cli {

namespace {

// Device and inode are compared rather than names, so /dev/stdout and the file standard output
// points at count as one; a failed fstat or stat gives false.
bool IsSameFile(std::FILE* stream, const std::string& path) {
    struct stat streamFile {
    }, named{};
    return fstat(fileno(stream), &streamFile) == 0 && stat(path.c_str(), &named) == 0 &&
           streamFile.st_dev == named.st_dev && streamFile.st_ino == named.st_ino;
}

} // namespace

int RunPdf(std::span<const std::string_view> args, std::FILE* out) {
    std::optional<std::string> pages;
    PdfConformance conformance = PdfConformance::Plain;
    std::vector<std::string> files;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "-p" || arg == "--pages") {
            if (i + 1 >= args.size())
                throw UsageError("pdf: -p needs a page selection");
            pages = PageSelectionArgument("pdf", args[++i]);
        } else if (arg == "--pdfa") {
            conformance = PdfConformance::ArchivalA1b;
        } else if (arg.starts_with("-") && arg.size() > 1) {
            throw UsageError("pdf: unknown option '" + std::string(arg) + "'");
        } else {
            files.emplace_back(arg);
        }
    }
    if (files.size() != 2)
        throw UsageError("pdf: needs the report FILE and the OUTPUT.pdf to write");
    const std::string& report = files[0];
    const std::string& output = files[1];

    // Made before any printing so that errors reported during PrintRange are counted; Errors() is
    // read once printing ends.
    const ErrorCountingInterface boxes;
    double pageWidth = 0, pageHeight = 0;
    {
        // The PDF printer's paper is the report's page, read before the
        // printer is made.
        ReplaceSharedDevice(nullptr);
        TFilePrinter probe(nullptr);
        if (!OpenReport(probe, report))
            return 1;
        pageWidth = probe.PageWidth;
        pageHeight = probe.PageHeight;
    }
    const PdfFilePrinterDriver& driver =
        InstallPdfPrinter(pageWidth, pageHeight, output, conformance);
    TFilePrinter printer(nullptr);
    printer.SetFileName(report);
    printer.SetStreamMode(smFile);
    if (pages)
        printer.PageSelection = *pages;
    printer.PrintRange(0, 0, 0);
    if (boxes.Errors() > 0)
        return 1;
    // Nothing was printed, so the output is reported as not written instead of announcing zero
    // pages.
    if (driver.PagesStarted() == 0)
        throw Exception("No page of the report was selected; \"" + SystemTextInMessage(output) +
                        "\" was not written.");
    // A PDF written to standard output (/dev/stdout) is not followed there
    // by this line, which would corrupt it.
    std::FILE* said = IsSameFile(out, output) ? stderr : out;
    // "1 page" but "2 pages".
    std::fprintf(said, "wrote %d %s to %s\n", driver.PagesStarted(),
                 driver.PagesStarted() == 1 ? "page" : "pages", output.c_str());
    return 0;
}

} // namespace rpt::cli
