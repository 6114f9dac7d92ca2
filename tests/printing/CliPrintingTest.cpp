/*
 * Runs the rpt program as a child process and judges its pdf, print and printers commands by exit
 * status, standard output, standard error and the files they leave. Every test writes its reports
 * into its own ScratchDir with MultiPageReport or a ReportWriter. The PDFs produced are read back
 * through InspectPdf and the pdfinfo, pdfimages and pdftoppm programs. Print tests either point
 * CUPS_SERVER at a socket nothing listens on, or use the RptPrintOnCups fixture, whose
 * CupsTestServer is started in SetUp and hands back the jobs it received through WaitForJobs.
 * Across the tests, status 0 is success, 1 a report that failed and 2 a usage error.
 */
#include "printing/CupsTestServer.h"
#include "printing/PrintingFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace rpt::test {
namespace {

// Every run of the program goes through here; the environment pairs are added for the child, and
// an empty working directory is passed on to RunProgram as it is.
ProgramResult Rpt(const std::vector<std::string>& args,
                  const std::vector<std::pair<std::string, std::string>>& env = {},
                  const std::string& workingDirectory = {}) {
    return RunProgram(RPT_EXE, args, env, workingDirectory);
}

// No scheduler answers on this socket: no printers are installed.
std::vector<std::pair<std::string, std::string>> NoScheduler(const ScratchDir& scratch) {
    // The socket path lies inside the scratch directory, so no two tests share it and nothing is
    // ever created there.
    return {{"CUPS_SERVER", scratch.Path("nothing.sock")}};
}

TEST(RptPdfCommand, WritesTheReportAsPdfWithoutAnyPrinter) {
    ScratchDir scratch;
    const std::string report =
        scratch.Write("r.rpt", MultiPageReport({.Pages = 3, .LandscapeAfterPage = 2}));
    const std::string output = scratch.Path("r.pdf");
    const ProgramResult result = Rpt({"pdf", report, output}, NoScheduler(scratch));
    ASSERT_EQ(result.Status, 0) << result.Err;
    const PdfFacts pdf = InspectPdf(output);
    EXPECT_EQ(pdf.Pages, 3);
    // Page sizes are in PDF points, 72 per inch: 8.5 by 11 inches gives 612 x 792, and the page
    // after the landscape switch has the two swapped.
    EXPECT_EQ(pdf.PageSizes, (std::vector<std::string>{"612 x 792", "612 x 792", "792 x 612"}));
    // Exactly one font is embedded, and its name must begin with the prefix the fixture gives for
    // Arial.
    ASSERT_EQ(pdf.EmbeddedFonts.size(), 1u);
    EXPECT_TRUE(pdf.EmbeddedFonts[0].starts_with(ArialFontNamePrefix())) << pdf.EmbeddedFonts[0];
    EXPECT_NE(pdf.Text.find("Page 3 of the sample"), std::string::npos) << pdf.Text;
}

TEST(RptPdfCommand, PageSelectionAndItsErrors) {
    ScratchDir scratch;
    const std::string report = scratch.Write("r.rpt", MultiPageReport({.Pages = 4}));
    const std::string output = scratch.Path("r.pdf");
    // Run without the no-scheduler environment: the pdf command needs no printer, and the range
    // 2-3 of four pages gives two.
    EXPECT_EQ(Rpt({"pdf", "-p", "2-3", report, output}).Status, 0);
    EXPECT_EQ(InspectPdf(output).Pages, 2);

    // The output's name comes back as it was given, accents and all.
    const std::string nowhere = scratch.Path("relatório.pdf");
    // Page 9 does not exist in a four-page report, so nothing is selected; this is a failure of
    // the report (status 1), not of the command line.
    const ProgramResult none = Rpt({"pdf", "-p", "9", report, nowhere});
    EXPECT_EQ(none.Status, 1);
    EXPECT_NE(
        none.Err.find("No page of the report was selected; \"" + nowhere + "\" was not written."),
        std::string::npos)
        << none.Err;
    EXPECT_FALSE(QFile::exists(QString::fromStdString(nowhere)));

    // A selection that is not a number, and a pdf command missing its output, are usage errors
    // with status 2.
    EXPECT_EQ(Rpt({"pdf", "-p", "two", report, output}).Status, 2);
    EXPECT_EQ(Rpt({"pdf", report}).Status, 2);
    // A missing input is a report failure, status 1, with the reader's own message.
    const ProgramResult missing = Rpt({"pdf", scratch.Path("missing.rpt"), output});
    EXPECT_EQ(missing.Status, 1);
    EXPECT_NE(missing.Err.find("Error initializing input stream"), std::string::npos)
        << missing.Err;
}

// A pipe, a device or a named pipe is written to as it is, never replaced by
// a file: "rpt pdf r.rpt /dev/stdout | lp" prints the PDF, and the line
// saying what was written goes to standard error instead of into it.
TEST(RptPdfCommand, WritesIntoStandardOutputWhenNamedSo) {
    ScratchDir scratch;
    const std::string report = scratch.Write("r.rpt", MultiPageReport({.Pages = 3}));
    // Page 2 alone is asked for, so the status line on standard error says one page.
    const ProgramResult result = Rpt({"pdf", "-p", "2", report, "/dev/stdout"});
    ASSERT_EQ(result.Status, 0) << result.Err;
    EXPECT_TRUE(result.Out.starts_with("%PDF-")) << result.Out.substr(0, 40);
    // The captured output ends exactly with the PDF trailer, which shows no status line was
    // appended to the document.
    EXPECT_TRUE(result.Out.ends_with("%%EOF\n")) << result.Out.substr(result.Out.size() - 40);
    EXPECT_EQ(result.Err, "wrote 1 page to /dev/stdout\n");
    // The captured bytes are saved to a file so InspectPdf can parse them as a whole document.
    const std::string piped =
        scratch.Write("piped.pdf", fixture::Bytes(result.Out.begin(), result.Out.end()));
    EXPECT_EQ(InspectPdf(piped).Pages, 1);
}

// What an archive needs to know a PDF/A-1b document by: its identification
// in the XMP metadata, the report's title there and in the document
// information, the sRGB output intent, and every font embedded.
// `xmlTitle` is the title as XML writes it.
void ExpectArchival(const std::string& pdf, const std::string& title, const std::string& xmlTitle) {
    // Names the file in any failure, so the three calls in the PDF/A test can be told apart.
    SCOPED_TRACE(pdf);
    // pdfinfo -meta prints the XMP packet; part 1 with conformance B is PDF/A-1b.
    const std::string xmp = RunProgram("pdfinfo", {"-meta", pdf}).Out;
    EXPECT_NE(xmp.find("pdfaid:part=\"1\""), std::string::npos) << xmp;
    EXPECT_NE(xmp.find("pdfaid:conformance=\"B\""), std::string::npos) << xmp;
    EXPECT_NE(xmp.find(">" + xmlTitle + "</rdf:li>"), std::string::npos) << xmp;
    // pdfinfo pads its field names to a fixed width, so the whole line, padding and newline
    // included, must match.
    EXPECT_NE(RunProgram("pdfinfo", {pdf}).Out.find("Title:           " + title + "\n"),
              std::string::npos);
    QFile file(QString::fromStdString(pdf));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The output intent dictionary is checked in the raw file bytes, as no tool here reports it.
    EXPECT_TRUE(bytes.contains("/OutputIntents ["));
    EXPECT_TRUE(bytes.contains("/S/GTS_PDFA1"));
    EXPECT_TRUE(bytes.contains("/DestOutputProfile"));
    const PdfFacts facts = InspectPdf(pdf);
    EXPECT_FALSE(facts.EmbeddedFonts.empty());
    EXPECT_TRUE(facts.UnembeddedFonts.empty());
    // PDF/A-1 allows no soft masks or transparency.
    const std::string images = RunProgram("pdfimages", {"-list", pdf}).Out;
    EXPECT_EQ(images.find("smask"), std::string::npos) << images;
}

TEST(RptPdfCommand, PdfaWritesAnArchivalDocumentInTheOneFileAndTheBatchForm) {
    ScratchDir scratch;
    ReportSpec contents{.Pages = 2};
    // The report stores the title with the accent as a single byte; the PDF must carry it as
    // UTF-8, the form given in title.
    contents.Header.title = "Vendas & Relat\xF3rio <2026>";
    const std::string titled = scratch.Write("vendas.rpt", MultiPageReport(contents));
    const std::string title = "Vendas & Relat\xC3\xB3rio <2026>";
    // In the XMP the ampersand and angle brackets must appear escaped.
    const std::string xmlTitle = "Vendas &amp; Relat\xC3\xB3rio &lt;2026&gt;";
    // The sample from the source tree carries a title of its own, checked in the batch below.
    const std::string sample = std::string(RPT_SOURCE_DIR) + "/samples/sample.rpt";

    const std::string single = scratch.Path("single.pdf");
    const ProgramResult one = Rpt({"pdf", "--pdfa", titled, single});
    ASSERT_EQ(one.Status, 0) << one.Err;
    ExpectArchival(single, title, xmlTitle);
    EXPECT_NE(InspectPdf(single).Text.find("Page 2 of the sample"), std::string::npos);

    // The batch form writes each input into the -o directory under its base name with .pdf.
    const ProgramResult batch =
        Rpt({"pdf", "--pdfa", "-o", scratch.Path("archive"), titled, sample});
    ASSERT_EQ(batch.Status, 0) << batch.Err;
    ExpectArchival(scratch.Path("archive/vendas.pdf"), title, xmlTitle);
    ExpectArchival(scratch.Path("archive/sample.pdf"), "Relat\xC3\xB3rio de Vendas",
                   "Relat\xC3\xB3rio de Vendas");

    // Without the option a document is plain PDF.
    const ProgramResult plain = Rpt({"pdf", titled, scratch.Path("plain.pdf")});
    ASSERT_EQ(plain.Status, 0) << plain.Err;
    EXPECT_EQ(RunProgram("pdfinfo", {"-meta", scratch.Path("plain.pdf")}).Out.find("pdfaid"),
              std::string::npos);
}

TEST(RptPrintCommand, NoPrintersInstalledFailsWithTheSystemsMessage) {
    ScratchDir scratch;
    const std::string report = scratch.Write("r.rpt", MultiPageReport({.Pages = 1}));
    const ProgramResult result = Rpt({"print", report}, NoScheduler(scratch));
    EXPECT_EQ(result.Status, 1);
    EXPECT_NE(result.Err.find("No printers are defined, aborting print job."), std::string::npos)
        << result.Err;
    // Listing printers when there are none is not an error: status 0 with a line saying so.
    const ProgramResult list = Rpt({"printers"}, NoScheduler(scratch));
    EXPECT_EQ(list.Status, 0);
    EXPECT_EQ(list.Out, "No printers are installed.\n");
}

// Each of these is rejected before any report is read: a zero or non-numeric copy count, a
// malformed range, --printer without its name, and an extra argument to printers.
TEST(RptPrintCommand, UsageErrors) {
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"print"},
                                               {"print", "--copies", "0", "r.rpt"},
                                               {"print", "--copies", "x", "r.rpt"},
                                               {"print", "-p", "1-2-", "r.rpt"},
                                               {"print", "--printer"},
                                               {"printers", "extra"}}) {
        // The argument count identifies which case failed.
        EXPECT_EQ(Rpt(args).Status, 2) << args.size();
    }
}

// Each test gets a fresh server and scratch directory; SetUp fills server_ before any test body
// uses it.
class RptPrintOnCups : public ::testing::Test {
protected:
    void SetUp() override { StartCupsServer(server_); }
    // Points the child at this fixture's scheduler and at nothing else of the environment.
    ProgramResult Run(const std::vector<std::string>& args) {
        return Rpt(args, {{"CUPS_SERVER", server_->Socket()}});
    }
    ScratchDir scratch_;
    std::unique_ptr<CupsTestServer> server_;
};

TEST_F(RptPrintOnCups, ListsPrintersWithTheDefaultMarked) {
    // Besides the server's own queue, which must be listed as the default, a second queue is
    // added.
    ASSERT_TRUE(server_->AddQueue("Second"));
    const ProgramResult result = Run({"printers"});
    ASSERT_EQ(result.Status, 0) << result.Err;
    EXPECT_NE(result.Out.find("TestQueue on " + server_->PrinterUri() + "  (default)"),
              std::string::npos)
        << result.Out;
    EXPECT_NE(result.Out.find("Second on " + server_->PrinterUri() + "\n"), std::string::npos)
        << result.Out;
    EXPECT_NE(result.Out.find("duplex:        yes"), std::string::npos) << result.Out;

    // Either variable, given alone, makes Second the default in the listing instead of the
    // server's queue.
    for (const char* variable : {"PRINTER", "LPDEST"}) {
        const ProgramResult chosen =
            Rpt({"printers"}, {{"CUPS_SERVER", server_->Socket()}, {variable, "Second"}});
        EXPECT_NE(chosen.Out.find("Second on " + server_->PrinterUri() + "  (default)"),
                  std::string::npos)
            << variable << "\n"
            << chosen.Out;
    }
    EXPECT_NE(result.Out.find("collation:     yes"), std::string::npos) << result.Out;
}

TEST_F(RptPrintOnCups, PrintsPagesAndCopiesOnTheNamedPrinter) {
    ASSERT_TRUE(server_->AddQueue("Second"));
    const std::string report = scratch_.Write("r.rpt", MultiPageReport({.Pages = 5}));
    // Pages 2 to 4 of five, twice.
    const ProgramResult result =
        Run({"print", "--printer", "Second", "-p", "2-4", "--copies", "2", report});
    ASSERT_EQ(result.Status, 0) << result.Err;
    EXPECT_NE(result.Out.find("on Second"), std::string::npos) << result.Out;
    const std::vector<ReceivedJob> jobs = server_->WaitForJobs(1);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].Copies, 2);
    // The copies travel as a job attribute: the document holds the three pages once, not six.
    EXPECT_EQ(InspectPdf(jobs[0].Document).Pages, 3);
}

TEST_F(RptPrintOnCups, UnknownPrinterEmptySelectionOrRefusingPrinterFails) {
    const std::string report = scratch_.Write("r.rpt", MultiPageReport({.Pages = 1}));
    const ProgramResult unknown = Run({"print", "--printer", "Nowhere", report});
    EXPECT_EQ(unknown.Status, 1);
    EXPECT_NE(unknown.Err.find("There is no printer named \"Nowhere\"."), std::string::npos)
        << unknown.Err;
    // Named by the environment, as lp takes it: not the scheduler's default
    // in its place.
    for (const char* variable : {"PRINTER", "LPDEST"}) {
        // A printer named by the environment that does not exist fails, rather than falling back
        // to the scheduler's default.
        const ProgramResult named =
            Rpt({"print", report}, {{"CUPS_SERVER", server_->Socket()}, {variable, "Nowhere"}});
        EXPECT_EQ(named.Status, 1) << variable << ": " << named.Out;
        EXPECT_NE(named.Err.find("There is no printer named \"Nowhere\"."), std::string::npos)
            << variable << ": " << named.Err;
    }

    // This selection passes the usage check (status 1, not 2) yet prints no page of the report.
    const ProgramResult nothing = Run({"print", "-p", "r", report});
    EXPECT_EQ(nothing.Status, 1);
    EXPECT_NE(nothing.Err.find("nothing was printed"), std::string::npos) << nothing.Err;

    ASSERT_TRUE(server_->RejectJobs(CupsTestServer::kQueue));
    const ProgramResult refused = Run({"print", report});
    EXPECT_EQ(refused.Status, 1);
    EXPECT_NE(refused.Err.find("is not accepting jobs"), std::string::npos) << refused.Err;
}

TEST_F(RptPrintOnCups, ExistingPrintFileIsReplacedOnlyWithOverwrite) {
    ReportSpec contents{.Pages = 2};
    // The report's header names an existing three-byte file as its print file.
    contents.Header.outputFile = scratch_.Write("mine.pdf", {'o', 'l', 'd'});
    const std::string report = scratch_.Write("r.rpt", MultiPageReport(contents));
    const ProgramResult refused = Run({"print", report});
    EXPECT_EQ(refused.Status, 1);
    EXPECT_NE(refused.Err.find("already exists"), std::string::npos) << refused.Err;
    // The old file is left as it was, so it still does not parse as a PDF.
    EXPECT_EQ(InspectPdf(contents.Header.outputFile).Pages, 0);

    // With --overwrite the same file is replaced by the two-page document.
    EXPECT_EQ(Run({"print", "--overwrite", report}).Status, 0);
    EXPECT_EQ(InspectPdf(contents.Header.outputFile).Pages, 2);
}

TEST_F(RptPrintOnCups, EachReportIsItsOwnJobWithItsOwnPrintFile) {
    // The first names a print file, the second the printer's port, the
    // third a Windows path that cannot be written here.
    ReportSpec toFile{.Pages = 2};
    toFile.Header.outputFile = scratch_.Path("first.pdf");
    ReportSpec toPort{.Pages = 3};
    toPort.Header.outputFile = "LPT1:";
    ReportSpec toWindowsPath{.Pages = 1};
    toWindowsPath.Header.outputFile = "C:\\TEMP\\SAIDA.PRN";
    const std::string first = scratch_.Write("first.rpt", MultiPageReport(toFile));
    const std::string second = scratch_.Write("second.rpt", MultiPageReport(toPort));
    const std::string third = scratch_.Write("third.rpt", MultiPageReport(toWindowsPath));
    // The working directory is the scratch directory, so anything written by a relative name would
    // appear in the listing checked below.
    const ProgramResult result = Rpt({"print", first, second, third},
                                     {{"CUPS_SERVER", server_->Socket()}}, scratch_.Path(""));
    ASSERT_EQ(result.Status, 0) << result.Err;
    const std::string queue = std::string(CupsTestServer::kQueue) + " on " + server_->PrinterUri();
    // Only the real path is printed to a file; the port and the Windows path go to the default
    // queue instead, hence the two jobs.
    EXPECT_EQ(result.Out, "printed " + first + " to " + toFile.Header.outputFile + "\n" +
                              "printed " + second + " on " + queue + "\n" + "printed " + third +
                              " on " + queue + "\n");
    // The Windows path is quoted in a message on standard error.
    EXPECT_NE(result.Err.find("\"C:\\TEMP\\SAIDA.PRN\""), std::string::npos) << result.Err;
    EXPECT_EQ(InspectPdf(toFile.Header.outputFile).Pages, 2);
    const std::vector<ReceivedJob> jobs = server_->WaitForJobs(2);
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(InspectPdf(jobs[0].Document).Pages, 3);
    EXPECT_EQ(InspectPdf(jobs[1].Document).Pages, 1);
    // The only file made is first.pdf: nothing was written under the port's or the Windows path's
    // name.
    const QStringList made = QDir(QString::fromStdString(scratch_.Path(""))).entryList(QDir::Files);
    EXPECT_EQ(made, QStringList({"first.pdf", "first.rpt", "second.rpt", "third.rpt"}));
}

// Each report prints on the printer as it stands before any report: one that
// leaves the orientation to the printer is not turned by a landscape report
// printed before it in the same command.
TEST_F(RptPrintOnCups, EachReportStartsFromThePrintersOwnSettings) {
    // Each report gets a print file of its own, so its pages can be rasterised after the run.
    auto write = [&](const std::string& name, uint8_t orientation, const std::string& printFile) {
        ReportSpec contents{.Pages = 1};
        contents.Header.orientation = orientation;
        contents.Header.outputFile = scratch_.Path(printFile);
        return scratch_.Write(name, MultiPageReport(contents));
    };
    const std::string landscape = write("landscape.rpt", 1, "landscape.pdf");
    const std::string after = write("after.rpt", 2, "after.pdf");
    const std::string alone = write("alone.rpt", 2, "alone.pdf");
    // The landscape report and one with orientation 2 print in one command; the same kind printed
    // alone is the reference.
    ASSERT_EQ(Run({"print", landscape, after}).Status, 0);
    ASSERT_EQ(Run({"print", alone}).Status, 0);
    auto raster = [&](const std::string& pdf) {
        // pdftoppm with no output root writes the image to standard output; 24 dots per inch in
        // grey is enough to tell orientation apart.
        return RunProgram("pdftoppm", {"-r", "24", "-gray", scratch_.Path(pdf)}).Out;
    };
    EXPECT_NE(raster("landscape.pdf"), raster("alone.pdf")) << "the first is turned";
    EXPECT_EQ(raster("after.pdf"), raster("alone.pdf"));
}

// Each job is named after its own report: one written before reports had
// titles is not spooled under the title of the report printed before it.
TEST_F(RptPrintOnCups, EachJobIsNamedAfterItsOwnReport) {
    ReportSpec titled{.Pages = 1};
    titled.Header.title = "Vendas";
    const std::string first = scratch_.Write("titled.rpt", MultiPageReport(titled));
    // A report without a title header, written with the older writer.
    fixture::ReportWriter untitled(2009);
    untitled.Header()
        .BeginPage()
        .Command(fixture::Code::PrintLeft)
        .Single(1)
        .String("Antigo")
        .Single(1);
    const std::string old = scratch_.Write("old.rpt", untitled.EndPage().Finish());
    // Three jobs in all: the titled one, then the untitled one after it, then the untitled one
    // alone.
    ASSERT_EQ(Run({"print", first, old}).Status, 0);
    ASSERT_EQ(Run({"print", old}).Status, 0);
    const std::vector<ReceivedJob> jobs = server_->WaitForJobs(3);
    ASSERT_EQ(jobs.size(), 3u);
    EXPECT_EQ(jobs[0].Name, "Vendas");
    EXPECT_EQ(jobs[1].Name, jobs[2].Name) << "as when printed alone";
}

TEST_F(RptPrintOnCups, OneReportFailingDoesNotStopTheOthers) {
    const std::string good = scratch_.Write("good.rpt", MultiPageReport({.Pages = 1}));
    // The missing report comes first; the good one must still print, while the status reports the
    // failure.
    const ProgramResult result = Run({"print", scratch_.Path("missing.rpt"), good});
    EXPECT_EQ(result.Status, 1);
    EXPECT_NE(result.Err.find("missing.rpt"), std::string::npos) << result.Err;
    EXPECT_NE(result.Out.find("printed " + good), std::string::npos) << result.Out;
    EXPECT_EQ(server_->WaitForJobs(1).size(), 1u);
}

TEST_F(RptPrintOnCups, PaperThePrinterLacksIsReplacedByOneOfItsOwnAndSaidSo) {
    struct Case {
        int16_t code;
        // Width 2970 is 297 mm, matching the A3 size in the message.
        int16_t width, length; // tenths of a millimetre
        const char* said;
        // Media sizes as the server records them, in hundredths of a millimetre: 21590 by 27940 is
        // Letter, 21590 by 35560 Legal.
        int mediaWidth, mediaLength;
    };
    const Case cases[] = {
        {8, 2970, 4200, "has no A3 (297 x 420 mm) paper; the job is printed on Letter", 21590,
         27940},
        {39, 2794, 3778, "scaled to fit", 21590, 27940},
        {40, 2159, 3048, "the job is printed on Legal (216 x 356 mm).", 21590, 35560},
    };
    // The server keeps every job of the test, so the count to wait for grows by one each case and
    // the newest job is the last.
    size_t printed = 0;
    for (const Case& c : cases) {
        ReportSpec contents{.Pages = 1};
        contents.Header.paperSize = c.code;
        contents.Header.paperWidth = c.width;
        contents.Header.paperLength = c.length;
        const ProgramResult result =
            Run({"print", scratch_.Write("r.rpt", MultiPageReport(contents))});
        ASSERT_EQ(result.Status, 0) << c.code << result.Err;
        EXPECT_NE(result.Err.find(c.said), std::string::npos) << c.code << result.Err;
        const std::vector<ReceivedJob> jobs = server_->WaitForJobs(++printed);
        ASSERT_EQ(jobs.size(), printed) << c.code;
        EXPECT_EQ(jobs.back().MediaWidth, c.mediaWidth) << c.code;
        EXPECT_EQ(jobs.back().MediaLength, c.mediaLength) << c.code;
    }
}

TEST_F(RptPrintOnCups, JobTheSchedulerDoesNotPrintFailsWithItsReason) {
    const std::string report = scratch_.Write("r.rpt", MultiPageReport({.Pages = 1}));
    // A stopped queue fails the print with the scheduler's reason, and no printed line reaches
    // standard output.
    ASSERT_TRUE(server_->StopQueue(CupsTestServer::kQueue));
    const ProgramResult stopped = Run({"print", report});
    EXPECT_EQ(stopped.Status, 1);
    EXPECT_NE(stopped.Err.find("is stopped"), std::string::npos) << stopped.Err;
    EXPECT_EQ(stopped.Out, "");

    // A raw queue is refused with a message of its own.
    ASSERT_TRUE(server_->AddRawQueue("Raw"));
    const ProgramResult raw = Run({"print", "--printer", "Raw", report});
    EXPECT_EQ(raw.Status, 1);
    EXPECT_NE(raw.Err.find("is a raw queue"), std::string::npos) << raw.Err;
}

} // namespace
} // namespace rpt::test
