/*
 * Drives report printing end to end against a private CUPS scheduler. Each test starts a scheduler
 * and an IPP printer through StartCupsServer, builds the shared TQLDevice with the CUPS profile
 * and driver, writes a multi-page report into a scratch folder and prints it with TFilePrinter.
 * What reached the printer is read back from the server's completed jobs and their kept PDF files,
 * then checked for page count, page size and the job's IPP attributes. A few tests drive
 * CupsPrintJob directly, or change queues midway, to check how errors are reported. TearDown drops
 * the printer, the shared device and any overwrite consent so no state carries into the next test.
 */
#include "device/SharedDevice.h"
#include "device/TQLDevice.h"
#include "print/CupsDestination.h"
#include "print/CupsPrintJob.h"
#include "print/CupsPrinterDriver.h"
#include "print/CupsPrinterProfile.h"
#include "print/PrintJobSink.h"
#include "print/PrintOutputFile.h"
#include "printing/CupsTestServer.h"
#include "printing/PrintingFixture.h"
#include "reader/TFilePrinter.h"

#include <cups/cups.h>

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <cstring>
#include <memory>

namespace rpt::test {
namespace {

// Each test runs its own scheduler and printer and prints through the
// shared device over CUPS, as `rpt print` and the viewer do.
class CupsPrintingTest : public ::testing::Test {
protected:
    // Tests here run against a printer that can print on both sides; the simplex subclass
    // overrides this to start one without.
    void SetUp() override { StartServer(true); }

    // The shared device is rebuilt only once the server is up; if StartCupsServer skipped the test
    // or failed fatally, the device is left untouched.
    void StartServer(bool duplex) {
        StartCupsServer(server_, duplex);
        if (IsSkipped() || HasFatalFailure())
            return;
        ReplaceSharedDevice(std::make_unique<TQLDevice>(std::make_unique<CupsPrinterProfile>(),
                                                        std::make_unique<CupsPrinterDriver>()));
    }

    // The printer is dropped before the shared device is replaced, and the overwrite consent is
    // cleared so a callback installed by one test does not answer for the next.
    void TearDown() override {
        printer_.reset();
        ReplaceSharedDevice(nullptr);
        SetOverwriteConsent(nullptr);
    }

    // Each call overwrites the same scratch report and replaces the previous printer, so the
    // returned reference is only good until the next call or TearDown.
    TFilePrinter& Printer(const ReportSpec& contents) {
        const std::string report = scratch_.Write("report.rpt", MultiPageReport(contents));
        printer_ = std::make_unique<TFilePrinter>(nullptr);
        printer_->SetFileName(report);
        printer_->SetStreamMode(smFile);
        return *printer_;
    }

    // A missing job is a non-fatal failure; an empty ReceivedJob is still returned so the caller's
    // checks fail instead of reading past an empty vector.
    ReceivedJob OnlyJob() {
        const std::vector<ReceivedJob> jobs = server_->WaitForJobs(1);
        EXPECT_EQ(jobs.size(), 1u);
        return jobs.empty() ? ReceivedJob{} : jobs.front();
    }

    // The job name sent to the printer is expected in UTF-8, so this title also checks the
    // conversion from the report's encoding.
    static ReportSpec Titled(int pages) {
        ReportSpec contents{.Pages = pages};
        contents.Header.title = "Vendas de mar\xE7o"; // Windows-1252, as reports hold it
        return contents;
    }

    ScratchDir scratch_;
    std::unique_ptr<CupsTestServer> server_;
    std::unique_ptr<TFilePrinter> printer_;
};

// The default queue is listed as "name on URI", and each tray name from the IPP printer comes with
// its numeric bin code, in the printer's own order.
TEST_F(CupsPrintingTest, ListsTheQueueAsTheDefaultPrinterWithItsCapabilities) {
    TQLDevice& device = SharedDevice();
    ASSERT_EQ(device.Printers().Count(), 1u);
    EXPECT_EQ(device.Printers().Strings(0),
              std::string(CupsTestServer::kQueue) + " on " + server_->PrinterUri());
    EXPECT_EQ(device.PrinterIndex(), 0);
    EXPECT_TRUE(device.SupportsDuplex());
    EXPECT_TRUE(device.SupportsCollate());
    EXPECT_GT(device.MaxCopies(), 1);
    const TStringList& bins = device.Bins();
    std::vector<std::pair<std::string, uint16_t>> listed;
    for (size_t i = 0; i < bins.Count(); ++i)
        listed.emplace_back(bins.Strings(i), device.BinNumber(i));
    EXPECT_EQ(listed, (std::vector<std::pair<std::string, uint16_t>>{
                          {"auto", 7}, {"main", 15}, {"manual", 4}, {"by-pass-tray", 256}}));
    // The device mode starts at one copy, and the device context reports 600 dpi with a nonzero
    // unprintable margin.
    ASSERT_NE(device.DevMode(), nullptr);
    EXPECT_EQ(device.DevMode()->dmCopies, 1);
    ASSERT_NE(device.Handle(), nullptr);
    EXPECT_EQ(device.Handle()->GetDeviceCaps(LOGPIXELSX), 600);
    EXPECT_GT(device.Handle()->GetDeviceCaps(PHYSICALOFFSETX), 0);
}

TEST_F(CupsPrintingTest, WholeFileArrivesAsOneJobWithEveryPage) {
    // PrintRange(0, 0, 0) prints the whole file with the report's own copy count; 21590 by 27940
    // hundredths of a millimetre is 8.5 by 11 inches, the same sheet as the PDF's 612 by 792
    // points.
    Printer(Titled(5)).PrintRange(0, 0, 0);
    const ReceivedJob job = OnlyJob();
    EXPECT_EQ(job.Name, "Vendas de mar\xC3\xA7o");
    EXPECT_EQ(job.Copies, 1);
    EXPECT_EQ(job.Sides, "one-sided");
    EXPECT_EQ(job.MediaWidth, 21590);
    EXPECT_EQ(job.MediaLength, 27940);
    ASSERT_FALSE(job.Document.empty());
    const PdfFacts pdf = InspectPdf(job.Document);
    EXPECT_EQ(pdf.Pages, 5);
    EXPECT_EQ(pdf.PageSizes.front(), "612 x 792");
    // Once the job has been handed over, the device must be idle again.
    EXPECT_FALSE(SharedDevice().Printing());
}

TEST_F(CupsPrintingTest, RangeIsSentOnceWithTheCopyCountForThePrinter) {
    // Pages 2 to 4 inclusive give three pages, and the three copies go to the printer as one job
    // rather than three submissions.
    Printer(Titled(5)).PrintRange(2, 4, 3);
    const ReceivedJob job = OnlyJob();
    EXPECT_EQ(job.Copies, 3);
    EXPECT_EQ(InspectPdf(job.Document).Pages, 3);
}

TEST_F(CupsPrintingTest, HeaderAsksForDuplexCollatedCopiesOnA4) {
    ReportSpec contents = Titled(4);
    contents.Header.duplex = 1;
    contents.Header.collate = 1;
    contents.Header.copies = 2;
    contents.Header.paperSize = 9;
    // 2100 by 2970 tenths of a millimetre is expected back as 21000 by 29700 hundredths in the job
    // and as 595 by 842 points in the PDF.
    contents.Header.paperWidth = 2100;
    contents.Header.paperLength = 2970;
    contents.Header.paperBin = 4; // the manual feed
    Printer(contents).PrintRange(0, 0, 0);
    const ReceivedJob job = OnlyJob();
    EXPECT_EQ(job.Copies, 2);
    EXPECT_EQ(job.Sides, "two-sided-long-edge");
    EXPECT_EQ(job.Collation, "separate-documents-collated-copies");
    EXPECT_EQ(job.MediaWidth, 21000);
    EXPECT_EQ(job.MediaLength, 29700);
    // The paper source goes with the job's options; the queue maps it for the printer.
    const auto destination = CupsDestination::Find(CupsTestServer::kQueue);
    ASSERT_NE(destination, nullptr);
    // CompletedJobs does not request media-source from the printer, so the tray is checked in the
    // options built for the job instead.
    const auto options = CupsPrintJob::OptionsFor(*destination, *SharedDevice().DevMode());
    EXPECT_NE(std::find(options.begin(), options.end(),
                        std::pair<std::string, std::string>("media-source", "manual")),
              options.end());
    const PdfFacts pdf = InspectPdf(job.Document);
    EXPECT_EQ(pdf.Pages, 4);
    EXPECT_EQ(pdf.PageSizes.front(), "595 x 842");
}

TEST_F(CupsPrintingTest, UncollatedCopiesAreAskedForAsSuch) {
    ReportSpec contents = Titled(2);
    contents.Header.collate = 0;
    // With collation off in the header, three copies must be requested uncollated.
    Printer(contents).PrintRange(0, 0, 3);
    EXPECT_EQ(OnlyJob().Collation, "separate-documents-uncollated-copies");
}

TEST_F(CupsPrintingTest, ReverseAndSkippingSelectionsSendTheSelectedPages) {
    struct Case {
        const char* selection;
        int pages;
    };
    // Of five pages, "ALL,R" keeps all five in reverse, "1,3" keeps two, and "even" keeps pages 2
    // and 4.
    const Case cases[] = {{"ALL,R", 5}, {"1,3", 2}, {"even", 2}};
    size_t jobs = 0;
    for (const Case& c : cases) {
        TFilePrinter& printer = Printer(Titled(5));
        printer.PageSelection = c.selection;
        printer.PrintRange(0, 0, 0);
        // Completed jobs pile up on the one printer, so each case waits for one more job than
        // before and inspects the newest, which is last after sorting by id.
        const std::vector<ReceivedJob> received = server_->WaitForJobs(++jobs);
        ASSERT_EQ(received.size(), jobs) << c.selection;
        const PdfFacts pdf = InspectPdf(received.back().Document);
        EXPECT_EQ(pdf.Pages, c.pages) << c.selection;
    }
}

TEST_F(CupsPrintingTest, PrinterRemovedSinceListingIsReportedAndLeavesTheDeviceIdle) {
    TFilePrinter& printer = Printer(Titled(2));
    // The queue is removed after the printer is set up but before printing, so the device still
    // lists it when the print starts.
    ASSERT_TRUE(server_->RemoveQueue(CupsTestServer::kQueue));
    try {
        printer.PrintRange(0, 0, 0);
        FAIL() << "printing on a removed printer succeeded";
    } catch (const EPrintError& e) {
        EXPECT_NE(std::string(e.what()).find("is not available"), std::string::npos) << e.what();
    }
    // After the error, neither the shared device nor the printer may be left printing, and the
    // printer's stream must be closed.
    EXPECT_FALSE(SharedDevice().Printing());
    EXPECT_FALSE(printer.Printing);
    EXPECT_FALSE(printer.StreamOpen);
}

TEST_F(CupsPrintingTest, QueueRefusingJobsIsReported) {
    TFilePrinter& printer = Printer(Titled(2));
    // The queue still exists but refuses new jobs, which must also surface as EPrintError.
    ASSERT_TRUE(server_->RejectJobs(CupsTestServer::kQueue));
    EXPECT_THROW(printer.PrintRange(0, 0, 0), EPrintError);
    EXPECT_FALSE(SharedDevice().Printing());
}

TEST_F(CupsPrintingTest, ReportsOutputFileIsWrittenInsteadOfThePrinter) {
    ReportSpec contents = Titled(3);
    // With an output file in the header, the PDF goes to disk, and its pages are read straight
    // from that file.
    contents.Header.outputFile = scratch_.Path("job.pdf");
    Printer(contents).PrintRange(0, 0, 0);
    EXPECT_EQ(InspectPdf(contents.Header.outputFile).Pages, 3);
    // A report without a print file, printed after it, is the first job the
    // printer completes (it takes jobs in order): nothing of the first one
    // reached it.
    ReportSpec next = Titled(1);
    next.Header.title = "Next";
    Printer(next).PrintRange(0, 0, 0);
    const std::vector<ReceivedJob> jobs = server_->WaitForJobs(1);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs.front().Name, "Next");
}

TEST_F(CupsPrintingTest, ExistingOutputFileIsReplacedOnlyWithConsent) {
    ReportSpec contents = Titled(3);
    // The existing file holds four bytes that must survive a print made without consent.
    contents.Header.outputFile = scratch_.Write("mine.txt", {'k', 'e', 'e', 'p'});
    EXPECT_THROW(Printer(contents).PrintRange(0, 0, 0), EPrintError);
    QFile kept(QString::fromStdString(contents.Header.outputFile));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("keep"));
    kept.close();

    std::string asked;
    // The callback receives the path about to be replaced; answering true lets the print overwrite
    // it.
    SetOverwriteConsent([&](const std::string& name) {
        asked = name;
        return true;
    });
    Printer(contents).PrintRange(0, 0, 0);
    EXPECT_EQ(asked, contents.Header.outputFile);
    EXPECT_EQ(InspectPdf(contents.Header.outputFile).Pages, 3);
}

class CupsSimplexPrinterTest : public CupsPrintingTest {
protected:
    // Same fixture, with the IPP printer started without duplex support.
    void SetUp() override { StartServer(false); }
};

TEST_F(CupsSimplexPrinterTest, DuplexIsNotAskedOfAPrinterWithoutIt) {
    EXPECT_FALSE(SharedDevice().SupportsDuplex());
    ReportSpec contents = Titled(2);
    contents.Header.duplex = 1;
    Printer(contents).PrintRange(0, 0, 0);
    // Duplex asked for in the header must not produce any two-sided value on this printer.
    EXPECT_EQ(OnlyJob().Sides.find("two-sided"), std::string::npos);
}

} // namespace
} // namespace rpt::test

namespace rpt::test {
namespace {

TEST_F(CupsPrintingTest, DocumentRefusedWhenItEndsIsReported) {
    // The job is opened while the queue exists and the queue is removed afterwards, so the refusal
    // only comes when the document is delivered.
    CupsPrintJob job(CupsTestServer::kQueue, *SharedDevice().DevMode());
    job.Open("late");
    ASSERT_TRUE(server_->RemoveQueue(CupsTestServer::kQueue));
    try {
        job.Deliver("%PDF-1.4\n", {});
        FAIL() << "a document for a removed queue was taken";
    } catch (const EPrintError& e) {
        EXPECT_NE(std::string(e.what()).find("refused"), std::string::npos) << e.what();
    }
}

} // namespace
} // namespace rpt::test

namespace rpt::test {
namespace {

TEST_F(CupsPrintingTest, LandscapePageIsTurnedOntoThePaperWithoutAnOrientationOption) {
    // The page after the first is laid out landscape, so page 2 of three is the rotated one.
    Printer({.Pages = 3, .LandscapeAfterPage = 1}).PrintRange(0, 0, 0);
    const ReceivedJob job = OnlyJob();
    const PdfFacts pdf = InspectPdf(job.Document);
    ASSERT_EQ(pdf.Pages, 3);
    EXPECT_EQ(pdf.PageSizes[0], "612 x 792");
    // The scheduler turns the landscape page onto the queue's upright paper.
    EXPECT_EQ(pdf.PageSizes[1], "612 x 792");
    // Turned, not shrunk: the first word of page 2 runs down the sheet.
    const std::string html =
        RunProgram("pdftotext", {"-f", "2", "-l", "2", "-bbox", job.Document, "-"}).Out;
    // pdftotext -bbox lists each word with its box; the first word on page 2 is the one measured.
    const size_t word = html.find("<word ");
    ASSERT_NE(word, std::string::npos) << html;
    // Reads the number after a key, searching from the first word so that attributes of earlier
    // elements are skipped.
    auto number = [&](const char* key) {
        return LeadingNumber(
            std::string_view(html).substr(html.find(key, word) + std::strlen(key)));
    };
    // A box taller than it is wide means the text runs down the sheet, so the landscape page was
    // rotated rather than scaled down.
    EXPECT_GT(number("yMax=\"") - number("yMin=\""), number("xMax=\"") - number("xMin=\""));
    EXPECT_GT(number("yMax=\"") - number("yMin=\""), 20.0) << "a 14-point word";
    const auto destination = CupsDestination::Find(CupsTestServer::kQueue);
    ASSERT_NE(destination, nullptr);
    // Rotation comes from the page content itself, so no orientation option may be sent with the
    // job.
    for (const auto& [name, value] :
         CupsPrintJob::OptionsFor(*destination, *SharedDevice().DevMode()))
        EXPECT_NE(name, "orientation-requested");
}

} // namespace
} // namespace rpt::test

namespace rpt::test {
namespace {

TEST_F(CupsPrintingTest, SchedulersDefaultIsTheDefaultWhateverItsNameOrUri) {
    // A comma in the queue name and a URI of more than 200 characters must not stop the device
    // from finding the scheduler's default; neither raw queue is printed to.
    const std::string longUri = "socket://127.0.0.1:9/" + std::string(200, 'a');
    const std::pair<std::string, std::string> queues[] = {{"Sales,2nd", "socket://127.0.0.1:9/"},
                                                          {"LongUri", longUri}};
    for (const auto& [name, uri] : queues) {
        ASSERT_TRUE(server_->AddRawQueue(name, uri)) << name;
        ASSERT_TRUE(server_->SetDefault(name)) << name;
        // The device is rebuilt after each new default so that it reads the printer list afresh.
        ReplaceSharedDevice(std::make_unique<TQLDevice>(std::make_unique<CupsPrinterProfile>(),
                                                        std::make_unique<CupsPrinterDriver>()));
        TQLDevice& device = SharedDevice();
        const int32_t index = device.PrinterIndex();
        ASSERT_GE(index, 0) << name;
        EXPECT_EQ(device.Printers().Strings(static_cast<size_t>(index)), name + " on " + uri);
        EXPECT_EQ(device.DeviceName(), name);
    }
}

TEST_F(CupsPrintingTest, MonochromeOnlyPrinterAnswersTwoColours) {
    TQLDevice& device = SharedDevice();
    ASSERT_NE(device.Handle(), nullptr);
    // The monochrome IPP printer answers 2 for NUMCOLORS, while the colour queue, on its own
    // colour IPP printer, is expected to answer -1.
    EXPECT_EQ(device.Handle()->GetDeviceCaps(NUMCOLORS), 2);
    ASSERT_TRUE(server_->AddColorQueue("Colour"));
    ReplaceSharedDevice(std::make_unique<TQLDevice>(std::make_unique<CupsPrinterProfile>(),
                                                    std::make_unique<CupsPrinterDriver>()));
    ASSERT_TRUE(SharedDevice().SelectPrinter("Colour", true));
    EXPECT_EQ(SharedDevice().Handle()->GetDeviceCaps(NUMCOLORS), -1);
}

TEST_F(CupsPrintingTest, BinsNamedAsOnWindowsChooseThePrintersSource) {
    TQLDevice& device = SharedDevice();
    // Each Windows-style name, whether all caps or in Windows-1252, should map to the listed bin
    // code; a name with no match returns false and leaves the source at 0.
    const std::pair<const char*, int16_t> names[] = {{"Manual Feed", 4},
                                                     {"Alimenta\xE7\xE3o manual", 4},
                                                     {"AUTOMATICALLY SELECT", 7},
                                                     {"Bypass Tray", 256},
                                                     {"Bandeja 2", 0}};
    for (const auto& [name, bin] : names) {
        // Resetting before each name makes a failed match show as 0 rather than the previous bin.
        device.DevMode()->dmDefaultSource = 0;
        EXPECT_EQ(device.SelectBin(name, false), bin != 0) << name;
        EXPECT_EQ(device.DevMode()->dmDefaultSource, bin) << name;
    }
}

TEST_F(CupsPrintingTest, BinChosenBeforeTheFirstPrintedPageIsTheJobs) {
    ReportSpec contents = Titled(3);
    // The bin is chosen on page 1, but the selection starts at page 2; the job must still carry
    // that bin.
    contents.FirstPageBin = "Manual Feed";
    TFilePrinter& printer = Printer(contents);
    printer.PageSelection = "2-";
    printer.PrintRange(0, 0, 0);
    const ReceivedJob job = OnlyJob();
    // Job 1 is the first job the test's fresh scheduler took, and media-source is read from the
    // scheduler because the IPP printer's job list does not include it.
    EXPECT_EQ(server_->SchedulerJobValue(1, "media-source"), "manual");
    EXPECT_EQ(InspectPdf(job.Document).Pages, 2);
}

TEST_F(CupsPrintingTest, JobCancelledWhileFollowedIsAnErrorWithTheReason) {
    CupsPrintJob job(CupsTestServer::kQueue, *SharedDevice().DevMode());
    job.Open("cancelled");
    // A real one-page PDF is made with the rpt program, so the queue receives a whole document
    // before the cancel.
    ASSERT_EQ(RunProgram(RPT_EXE, {"pdf", scratch_.Write("r.rpt", MultiPageReport({.Pages = 1})),
                                   scratch_.Path("r.pdf")})
                  .Status,
              0);
    QFile pdf(QString::fromStdString(scratch_.Path("r.pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    int asked = 0;
    try {
        // The callback is called repeatedly while the job is followed; on its second call it
        // cancels the job through the scheduler, and the error must carry the cancellation reason.
        job.Deliver(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), [&] {
            // Once the document is in, someone cancels the job at the queue.
            if (++asked == 2)
                cupsCancelJob2(CUPS_HTTP_DEFAULT, CupsTestServer::kQueue, job.JobId(), 0);
            return true;
        });
        FAIL() << "a cancelled job was reported as printed";
    } catch (const EPrintError& e) {
        EXPECT_NE(std::string(e.what()).find("was canceled"), std::string::npos) << e.what();
    }
}

} // namespace
} // namespace rpt::test
