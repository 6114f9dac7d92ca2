/*
 * Drives the viewer's print dialog against a CUPS test server and checks what arrives there as
 * jobs, then checks the plain mapping from dialog settings to a job. Each window test swaps in a
 * CUPS-backed shared device before opening the window, because the window's components take the
 * device when they are created. The dialog is answered by assigning ExecDialog, so that triggering
 * Imprimir1 runs that answer and then the print. Jobs are read back from the server and their PDF
 * is inspected for page text and count.
 */
#include "ViewerFixture.h"

#include "print/CupsPrinterDriver.h"
#include "print/CupsPrinterProfile.h"
#include "printing/CupsTestServer.h"
#include "printing/PrintingFixture.h"
#include "viewer/PrintDialogChoices.h"

#include <QPageRanges>
#include <QPrintDialog>
#include <QPrinter>

namespace rpt::test {
namespace {

// The window printing through the dialog on a private scheduler.
class ViewerOnCupsTest : public ViewerTest {
protected:
    // Each test gets a server of its own, so queues added or removed in one test never reach the
    // next.
    void SetUp() override { StartCupsServer(server_); }
    // The order matters: the window goes first, then the device that prints through the server,
    // and the server last. Nothing still printing is left without its queues.
    void TearDown() override {
        Form.reset();
        ReplaceSharedDevice(nullptr);
        server_.reset();
    }
    std::unique_ptr<CupsTestServer> server_;
    // Holds the report files that the tests write.
    ScratchDir scratch_;
};

TEST_F(ViewerOnCupsTest, DialogsChoicesReachTheJobOnThePrinterTheUserChose) {
    ASSERT_TRUE(server_->AddQueue("Second"));
    ASSERT_TRUE(server_->AddRawQueue("Raw"));
    // Installed before Open, since the window's components take the shared device when they are
    // made.
    ReplaceSharedDevice(std::make_unique<TQLDevice>(std::make_unique<CupsPrinterProfile>(),
                                                    std::make_unique<CupsPrinterDriver>()));
    TPreviewForm& form = Open({scratch_.Write("four.rpt", MultiPageReport({.Pages = 4}))});
    // Sets the dialog's answer and triggers the print action. The answer is a page range on the
    // named printer, with alsoChoose applied for any further settings, and then accepted.
    auto printOn = [&](const char* printer, const char* pages, auto&& alsoChoose) {
        form.ExecDialog = [&](QDialog&) {
            form.PrintDialog1->setPrintRange(QAbstractPrintDialog::PageRange);
            QPrinter& chosen = *form.PrintDialog1->printer();
            chosen.setPrinterName(QString::fromLatin1(printer));
            chosen.setPageRanges(QPageRanges::fromString(QString::fromLatin1(pages)));
            alsoChoose(chosen);
            return int(QDialog::Accepted);
        };
        form.Imprimir1->trigger();
    };

    // Pages 1 and 3, long-edge duplex, last page first. The expectation is one job whose text has
    // page 3 before page 1 and has no page 2.
    printOn(CupsTestServer::kQueue, "1,3", [](QPrinter& printer) {
        printer.setDuplex(QPrinter::DuplexLongSide);
        printer.setPageOrder(QPrinter::LastPageFirst);
    });
    // The message after the assertion is only evaluated when the assertion fails, so front() is
    // only read from a non-empty Errors.
    ASSERT_TRUE(Record->Errors.empty()) << Record->Errors.front();
    std::vector<ReceivedJob> jobs = server_->WaitForJobs(1);
    ASSERT_EQ(jobs.size(), 1u);
    // The duplex choice reaches the server as the job's sides attribute.
    EXPECT_EQ(jobs[0].Sides, "two-sided-long-edge");
    const std::string text = InspectPdf(jobs[0].Document).Text;
    const size_t third = text.find("Page 3 of the sample");
    const size_t first = text.find("Page 1 of the sample");
    EXPECT_NE(third, std::string::npos) << text;
    EXPECT_NE(first, std::string::npos) << text;
    EXPECT_LT(third, first) << "in reverse order";
    EXPECT_EQ(text.find("Page 2 of the sample"), std::string::npos) << text;
    // The selection used for the job is not left on the file printer after it.
    EXPECT_EQ(form.FilePrinter1->PageSelection, "");

    // A raw queue is refused and reported as a single new error.
    printOn("Raw", "1", [](QPrinter&) {});
    ASSERT_EQ(Record->Errors.size(), 1u);
    EXPECT_NE(Record->Errors[0].find("is a raw queue"), std::string::npos) << Record->Errors[0];

    // Chosen, then removed before the job starts: it fails, naming it.
    printOn("Second", "1", [&](QPrinter&) { ASSERT_TRUE(server_->RemoveQueue("Second")); });
    // The queue is removed inside the dialog's answer, after it is chosen and before the print
    // starts.
    ASSERT_EQ(Record->Errors.size(), 2u);
    EXPECT_NE(Record->Errors[1].find("Second"), std::string::npos) << Record->Errors[1];
    // Still only the first job: neither the raw queue nor the removed one received anything.
    EXPECT_EQ(server_->WaitForJobs(1).size(), 1u);
}

// The pages and copies chosen for one report are not proposed for the next:
// accepted as proposed, the dialog prints every page of the next report in
// the copies it gives, as in a fresh window.
TEST_F(ViewerOnCupsTest, TheNextReportIsProposedForPrintingAsInAFreshWindow) {
    ReplaceSharedDevice(std::make_unique<TQLDevice>(std::make_unique<CupsPrinterProfile>(),
                                                    std::make_unique<CupsPrinterDriver>()));
    TPreviewForm& form = Open({scratch_.Write("four.rpt", MultiPageReport({.Pages = 4}))});
    // First report: pages 2 to 3, in three copies.
    form.ExecDialog = [&](QDialog&) {
        form.PrintDialog1->setPrintRange(QAbstractPrintDialog::PageRange);
        form.PrintDialog1->setFromTo(2, 3);
        form.PrintDialog1->printer()->setCopyCount(3);
        return int(QDialog::Accepted);
    };
    form.Imprimir1->trigger();
    ReportSpec twoCopies{.Pages = 5};
    twoCopies.Header.copies = 2;
    form.LoadReport(QString::fromStdString(scratch_.Write("five.rpt", MultiPageReport(twoCopies))));
    // Accepted untouched, so whatever the dialog proposes must come from the five-page report's
    // header and not from the last choices.
    form.ExecDialog = [](QDialog&) { return int(QDialog::Accepted); };
    form.Imprimir1->trigger();
    ASSERT_TRUE(Record->Errors.empty()) << Record->Errors.front();

    const std::vector<ReceivedJob> jobs = server_->WaitForJobs(2);
    ASSERT_EQ(jobs.size(), 2u);
    // Three copies of two pages, then the header's two copies of all five pages.
    EXPECT_EQ(jobs[0].Copies, 3);
    EXPECT_EQ(InspectPdf(jobs[0].Document).Pages, 2);
    EXPECT_EQ(jobs[1].Copies, 2);
    EXPECT_EQ(InspectPdf(jobs[1].Document).Pages, 5);
}

TEST(PrintDialogChoices, PageListsOrderAndChangedSettingsBecomeTheJobs) {
    QPrinter printer;
    TFileHeader header;
    // With FormatVersion 2018 the header's Collate and Duplex are proposed. The 1101 header
    // further down is treated as predating them.
    header.FormatVersion = 2018;
    header.Collate = 1;
    header.Duplex = 0;
    // The proposal is also written onto the printer, as collateCopies turning true for Collate 1
    // shows.
    const DialogProposal proposal = ProposeReportSettings(printer, header);
    EXPECT_TRUE(printer.collateCopies());

    // A list with gaps is kept as text in PageSelection, while First and Last span it, from 1 to
    // 6.
    printer.setPageRanges(QPageRanges::fromString(QStringLiteral("1,3,5-6")));
    DialogPrintJob job = JobFromDialog(printer, QPrinter::PageRange, proposal);
    EXPECT_EQ(job.PageSelection, "1,3,5-6");
    EXPECT_EQ(job.First, 1);
    EXPECT_EQ(job.Last, 6);
    EXPECT_FALSE(job.Choices.Collate);
    EXPECT_FALSE(job.Choices.Duplex);

    // A single contiguous range leaves PageSelection empty and is carried by First and Last alone.
    printer.setPageRanges(QPageRanges::fromString(QStringLiteral("2-4")));
    printer.setCollateCopies(false);
    job = JobFromDialog(printer, QPrinter::PageRange, proposal);
    EXPECT_EQ(job.PageSelection, "");
    EXPECT_EQ(job.First, 2);
    EXPECT_EQ(job.Last, 4);
    EXPECT_EQ(job.Choices.Collate, false);

    // Reverse order is carried in the selection text even when every page prints.
    printer.setPageOrder(QPrinter::LastPageFirst);
    job = JobFromDialog(printer, QPrinter::AllPages, proposal);
    EXPECT_TRUE(job.AllPages);
    EXPECT_EQ(job.PageSelection, "all,r");

    // A report from before collation and duplex were recorded is proposed
    // the printer's own, not what the report before asked for.
    const QPrinter fresh;
    // Collate is set opposite to a fresh printer's default, so the check shows that a 2018 header
    // wins over the printer's own setting.
    header.Collate = fresh.collateCopies() ? 0 : 1;
    EXPECT_NE(ProposeReportSettings(printer, header).Collate, fresh.collateCopies());
    TFileHeader older;
    older.FormatVersion = 1101;
    // Only the version is set here. The proposal falls back to a fresh printer's collate and
    // duplex, even though `printer` was changed above.
    const DialogProposal olderProposal = ProposeReportSettings(printer, older);
    EXPECT_EQ(olderProposal.Collate, fresh.collateCopies());
    EXPECT_EQ(olderProposal.Duplex, fresh.duplex());
}

} // namespace
} // namespace rpt::test
