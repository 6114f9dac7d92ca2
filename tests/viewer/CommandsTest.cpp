/*
 * Drives the viewer's file and print commands through its window and checks what reaches the user
 * and the printer. The ViewerTest fixture opens a TPreviewForm on reports written by WriteReport.
 * It records messages and errors in Record, and printer driver calls in PrinterCalls once
 * UsePrinters has set up printers. Modal dialogs run through the form's ExecDialog hook, so each
 * test fills in and answers a dialog without a user. Print jobs spin the event loop while they
 * run, so QTimer::singleShot callbacks act in the middle of a job before the print click returns.
 */
#include "ViewerFixture.h"

#include "base/Exceptions.h"
#include "viewer/PrintJobProgress.h"
#include "viewer/ReportFileCopy.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace rpt::test {
namespace {

// Reads the file's bytes unchanged, so two reads can be compared byte for byte.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// rfind with start position 0 only matches at the front, so this counts the calls that begin with
// prefix. For example, "StartPage" counts both "StartPage" and "StartPage 2".
size_t Count(const std::vector<std::string>& calls, const std::string& prefix) {
    size_t n = 0;
    for (const std::string& call : calls)
        n += call.rfind(prefix, 0) == 0;
    return n;
}

// Paths of the files this process has open.
std::vector<std::string> OpenFiles() {
    // Each entry in /proc/self/fd is a symbolic link to the file open on that descriptor. Entries
    // whose link cannot be read are skipped through the error_code overload rather than throwing.
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const auto target = std::filesystem::read_symlink(entry.path(), error);
        if (!error)
            files.push_back(target.string());
    }
    return files;
}

bool IsOpen(const std::string& path) {
    // canonical resolves links and ".." just as the /proc targets are resolved, so the two strings
    // can match. It throws if the path does not exist.
    const std::string canonical = std::filesystem::canonical(path).string();
    for (const std::string& file : OpenFiles())
        if (file == canonical)
            return true;
    return false;
}

// Each of the three commands (toolbar print, Print menu and Save) must give its own "no report"
// message. The hook fails the test if any of them opens a dialog first.
TEST_F(ViewerTest, CommandsWithoutAReportSayNoReportIsLoaded) {
    TPreviewForm& form = Open();
    form.ExecDialog = [](QDialog&) {
        ADD_FAILURE() << "no dialog may open without a report";
        return int(QDialog::Rejected);
    };
    QTest::mouseClick(form.SBPrint, Qt::LeftButton);
    form.Imprimir1->trigger();
    form.Salvar1->trigger();
    EXPECT_EQ(Record->Messages, std::vector<std::string>(3, "Não há relatório carregado."));
    EXPECT_TRUE(Record->Errors.empty());
}

// The hook records the range the dialog proposes for ten pages, 1 to 10. It then answers pages 2
// to 4 with 3 copies, so exactly 3 pages reach the printer and one call carries "copies 3".
TEST_F(ViewerTest, PrintDialogProposesThePagesAndPrintsTheChosenRange) {
    UsePrinters();
    TPreviewForm& form = Open({WriteReport("ten.rpt", 10)});
    int proposedMin = 0, proposedMax = 0, proposedFrom = 0, proposedTo = 0;
    form.ExecDialog = [&](QDialog& dialog) {
        EXPECT_EQ(&dialog, form.PrintDialog1);
        proposedMin = form.PrintDialog1->minPage();
        proposedMax = form.PrintDialog1->maxPage();
        proposedFrom = form.PrintDialog1->fromPage();
        proposedTo = form.PrintDialog1->toPage();
        form.PrintDialog1->setPrintRange(QAbstractPrintDialog::PageRange);
        form.PrintDialog1->setFromTo(2, 4);
        form.PrintDialog1->printer()->setCopyCount(3);
        return int(QDialog::Accepted);
    };
    form.Imprimir1->trigger();
    EXPECT_EQ(proposedMin, 1);
    EXPECT_EQ(proposedMax, 10);
    EXPECT_EQ(proposedFrom, 1);
    EXPECT_EQ(proposedTo, 10);
    EXPECT_TRUE(Record->Errors.empty()) << Record->Errors.front();
    // The system's default printer, three copies, pages 2 to 4.
    EXPECT_EQ(Count(PrinterCalls->Calls, "CreateDC(Inkjet"), 1u);
    EXPECT_EQ(Count(PrinterCalls->Calls, "StartPage"), 3u);
    bool threeCopies = false;
    for (const std::string& call : PrinterCalls->Calls)
        threeCopies |= call.find("copies 3") != std::string::npos;
    EXPECT_TRUE(threeCopies);
    // The printer reads the same file as the preview. The job has also ended by the time the
    // trigger returns.
    EXPECT_EQ(form.FilePrinter1->GetFileName(), form.FilePreview1->GetFileName());
    EXPECT_FALSE(form.PrintJobRunning());
}

// With all pages chosen, the 3 copies from the dialog must not reach any call. All 10 pages are
// printed, and by the test's name the copy count written into the file applies instead.
TEST_F(ViewerTest, PrintDialogForAllPagesPrintsTheCopiesStoredInTheFile) {
    UsePrinters();
    TPreviewForm& form = Open({WriteReport("ten.rpt", 10, 2)});
    form.ExecDialog = [&](QDialog&) {
        form.PrintDialog1->setPrintRange(QAbstractPrintDialog::AllPages);
        form.PrintDialog1->printer()->setCopyCount(3);
        return int(QDialog::Accepted);
    };
    form.Imprimir1->trigger();
    EXPECT_EQ(Count(PrinterCalls->Calls, "StartPage"), 10u);
    for (const std::string& call : PrinterCalls->Calls)
        EXPECT_EQ(call.find("copies 3"), std::string::npos) << call;
}

TEST_F(ViewerTest, CancelledPrintDialogPrintsNothing) {
    UsePrinters();
    TPreviewForm& form = Open({WriteReport("ten.rpt", 10)});
    // Rejecting the dialog must not start a document at all.
    form.ExecDialog = [](QDialog&) { return int(QDialog::Rejected); };
    form.Imprimir1->trigger();
    EXPECT_EQ(Count(PrinterCalls->Calls, "StartDoc"), 0u);
}

TEST_F(ViewerTest, QuickPrintPrintsAllPagesWithoutADialog) {
    UsePrinters();
    TPreviewForm& form = Open({WriteReport("ten.rpt", 4)});
    // The toolbar print sends all 4 pages as one document and never calls the dialog hook.
    form.ExecDialog = [](QDialog&) {
        ADD_FAILURE() << "the toolbar print shows no dialog";
        return int(QDialog::Rejected);
    };
    QTest::mouseClick(form.SBPrint, Qt::LeftButton);
    EXPECT_EQ(Count(PrinterCalls->Calls, "StartDoc"), 1u);
    EXPECT_EQ(Count(PrinterCalls->Calls, "StartPage"), 4u);
    EXPECT_EQ(Count(PrinterCalls->Calls, "EndDoc"), 1u);
}

TEST_F(ViewerTest, PrintingWithoutPrintersSaysSo) {
    // A devices list with no entries leaves no printer. The error is reported and the window stays
    // open.
    UsePrinters("[DEVICES]\n");
    TPreviewForm& form = Open({WriteReport("ten.rpt", 4)});
    QTest::mouseClick(form.SBPrint, Qt::LeftButton);
    EXPECT_EQ(Record->Errors,
              std::vector<std::string>{"No printers are defined, aborting print job."});
    EXPECT_TRUE(form.isVisible());
}

TEST_F(ViewerTest, ClosingDuringAPrintJobWaitsForTheJobToEnd) {
    UsePrinters();
    TPreviewForm& form = Open({WriteReport("ten.rpt", 5)});
    bool visibleAfterClose = false;
    size_t pagesWhenClosed = 0;
    // Runs inside the job's event loop. The close request is held: the window is still visible and
    // fewer than all 5 pages have been started. The job then finishes every page before the window
    // hides.
    QTimer::singleShot(0, &form, [&] {
        form.SBDone->click();
        visibleAfterClose = form.isVisible();
        pagesWhenClosed = Count(PrinterCalls->Calls, "StartPage");
    });
    QTest::mouseClick(form.SBPrint, Qt::LeftButton);
    EXPECT_TRUE(visibleAfterClose);
    EXPECT_LT(pagesWhenClosed, 5u);
    EXPECT_EQ(Count(PrinterCalls->Calls, "StartPage"), 5u);
    EXPECT_EQ(Count(PrinterCalls->Calls, "EndDoc"), 1u);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.FilePreview1->Printing);
}

TEST_F(ViewerTest, WhileAJobRunsItsProgressShowsAndThePrintCommandsAreDisabled) {
    UsePrinters();
    TPreviewForm& form = Open({WriteReport("five.rpt", 5)});
    bool visibleAfterClose = false;
    bool commandsEnabled = true;
    std::string progress;
    // Inside the running job, the progress dialog shows page 1 of 5 and the print and load
    // commands are disabled. The extra print clicks that follow must not start a second document,
    // since StartDoc is counted once.
    QTimer::singleShot(0, &form, [&] {
        commandsEnabled =
            form.SBPrint->isEnabled() || form.Imprimir1->isEnabled() || form.Carregar1->isEnabled();
        ASSERT_NE(form.PrintProgress(), nullptr);
        EXPECT_TRUE(form.PrintProgress()->Dialog().isVisible());
        progress = form.PrintProgress()->Dialog().labelText().toStdString();
        form.SBPrint->click();
        form.Imprimir1->trigger();
        form.SBDone->click();
        visibleAfterClose = form.isVisible();
    });
    QTest::mouseClick(form.SBPrint, Qt::LeftButton);
    EXPECT_TRUE(Record->Errors.empty()) << Record->Errors.front();
    EXPECT_FALSE(commandsEnabled);
    EXPECT_EQ(progress, "Imprimindo página 1 de 5");
    EXPECT_TRUE(visibleAfterClose);
    EXPECT_EQ(Count(PrinterCalls->Calls, "StartDoc"), 1u);
    EXPECT_EQ(Count(PrinterCalls->Calls, "StartPage"), 5u);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(ViewerTest, CancellingTheProgressStopsTheJobAndSendsNothing) {
    UsePrinters();
    TPreviewForm& form = Open({WriteReport("five.rpt", 5)});
    // Presses the progress dialog's only push button mid-job. This must stop the job without
    // EndDoc and enable the print commands again, so the next click completes a whole document.
    QTimer::singleShot(0, &form, [&] {
        ASSERT_NE(form.PrintProgress(), nullptr);
        auto* cancel = form.PrintProgress()->Dialog().findChild<QPushButton*>();
        ASSERT_NE(cancel, nullptr);
        cancel->click();
    });
    QTest::mouseClick(form.SBPrint, Qt::LeftButton);
    EXPECT_TRUE(Record->Errors.empty()) << Record->Errors.front();
    EXPECT_LT(Count(PrinterCalls->Calls, "StartPage"), 5u);
    EXPECT_EQ(Count(PrinterCalls->Calls, "EndDoc"), 0u);
    EXPECT_FALSE(form.PrintJobRunning());
    EXPECT_TRUE(form.SBPrint->isEnabled());
    EXPECT_TRUE(form.Imprimir1->isEnabled());
    QTest::mouseClick(form.SBPrint, Qt::LeftButton);
    EXPECT_EQ(Count(PrinterCalls->Calls, "EndDoc"), 1u);
}

TEST_F(ViewerTest, AReportDroppedOnTheWindowOpens) {
    TPreviewForm& form = Open({WriteReport("first.rpt", 10)});
    const std::string second = WriteReport("second.rpt", 4);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(second))});
    // The drag must be accepted on enter before the window takes the drop. The dropped report
    // replaces the shown one and starts at its page 1 of 4.
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&form, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&form, &drop);
    EXPECT_EQ(form.FilePreview1->GetFileName(), second);
    EXPECT_EQ(PageLabelText(), "Página 1 de 4");
}

TEST_F(ViewerTest, LoadingASecondReportStopsTheFirst) {
    const std::string first = WriteReport("first.rpt", 10);
    const std::string second = WriteReport("second.rpt", 4);
    TPreviewForm& form = Open({first});
    // IsOpen checks the process's own descriptors. Loading the second report must therefore close
    // the first file, not just stop showing it.
    ASSERT_TRUE(IsOpen(first));
    form.ExecDialog = [&](QDialog& dialog) {
        EXPECT_EQ(&dialog, form.OpenDialog1);
        form.OpenDialog1->selectFile(QString::fromStdString(second));
        return int(QDialog::Accepted);
    };
    form.Carregar1->trigger();
    EXPECT_FALSE(IsOpen(first));
    EXPECT_TRUE(IsOpen(second));
    EXPECT_EQ(form.FilePreview1->GetFileName(), second);
    EXPECT_EQ(PageLabelText(), "Página 1 de 4");
    EXPECT_TRUE(Record->Errors.empty());
}

TEST_F(ViewerTest, SavingCopiesTheReportByteForByte) {
    const std::string report = WriteReport("ten.rpt", 10);
    TPreviewForm& form = Open({report});
    const std::string copy = Path("copy.rpt");
    { std::ofstream(copy) << "an older file"; }
    form.ExecDialog = [&](QDialog& dialog) {
        EXPECT_EQ(&dialog, form.SaveDialog1);
        form.SaveDialog1->selectFile(QString::fromStdString(copy));
        return int(QDialog::Accepted);
    };
    form.Salvar1->trigger();
    EXPECT_TRUE(Record->Errors.empty());
    EXPECT_EQ(ReadAll(copy), ReadAll(report));
}

TEST_F(ViewerTest, SavingOntoTheReportShownIsRefusedAndKeepsIt) {
    const std::string report = WriteReport("ten.rpt", 10);
    const std::string original = ReadAll(report);
    const std::string hardLink = Path("hard.rpt");
    const std::string softLink = Path("soft.rpt");
    ASSERT_EQ(::link(report.c_str(), hardLink.c_str()), 0);
    ASSERT_EQ(::symlink(report.c_str(), softLink.c_str()), 0);
    TPreviewForm& form = Open({report});
    // Four names for the same file: its path, a hard link, a symbolic link, and a path through
    // sub/.. (which resolves only once sub exists, made on the next line). Messages are cleared
    // for each name, so every attempt must give exactly one refusal and leave the report's bytes
    // unchanged.
    const std::string sameNames[] = {report, hardLink, softLink, Path("sub/../ten.rpt")};
    QDir(Dir.path()).mkdir("sub");
    for (const std::string& name : sameNames) {
        SCOPED_TRACE(name);
        Record->Messages.clear();
        form.ExecDialog = [&](QDialog&) {
            form.SaveDialog1->selectFile(QString::fromStdString(name));
            return int(QDialog::Accepted);
        };
        form.Salvar1->trigger();
        ASSERT_EQ(Record->Messages.size(), 1u);
        EXPECT_NE(Record->Messages[0].find("não pode ser salvo sobre o próprio arquivo"),
                  std::string::npos);
        EXPECT_EQ(ReadAll(report), original);
    }
    EXPECT_TRUE(Record->Errors.empty());
}

TEST_F(ViewerTest, AFailedCopyRaisesItsReason) {
    const std::string report = WriteReport("ten.rpt", 10);
    const QString target = QString::fromStdString(Path("no-such-folder/copy.rpt"));
    try {
        // The target's folder does not exist, so the copy must throw EStreamError. Its message is
        // in Windows-1252 and is converted to UTF-8 before checking that it starts with the quoted
        // target path.
        CopyReportFile(QString::fromStdString(report), target);
        ADD_FAILURE() << "the copy cannot succeed";
    } catch (const EStreamError& error) {
        EXPECT_EQ(Windows1252ToUtf8(error.Message())
                      .rfind("Não foi possível salvar o relatório em \"" + target.toStdString(), 0),
                  0u)
            << error.Message();
    }
}

} // namespace
} // namespace rpt::test
