#include "viewer/TPreviewForm.h"

#include "base/Convert.h"
#include "base/TextCodec.h"
#include "base/UserInterface.h"
#include "preview/TFilePreview.h"
#include "viewer/PrintDialogChoices.h"
#include "viewer/PrintJobProgress.h"
#include "viewer/ReportFileCopy.h"
#include "viewer/ScrollBoxWidget.h"
#include "viewer/ShownPageTexts.h"
#include "viewer/TextFinder.h"
#include "viewer/TextSelector.h"

#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>
#include <limits>

namespace rpt {

namespace {

QString ToQString(const std::string& fileName) {
    return QFile::decodeName(QByteArray::fromStdString(fileName));
}

std::string ToFileName(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// The window's own messages, in the 8-bit code page the message boxes take.
std::string Message(const QString& text) {
    return SystemTextInMessage(text.toStdString());
}

// The name field of Qt's own file dialog; none in a desktop's native one.
QLineEdit* FileNameField(QFileDialog& dialog) {
    return dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

} // namespace

void TPreviewForm::FormShow() {
    if (!FilePreview1->GetFileName().empty())
        FilePreview1->Start();
}

void TPreviewForm::FormClose() {
    finder_->Reset();
    FilePreview1->Finish();
}

void TPreviewForm::SBZoomInClick() {
    SetFitMode(FitMode::None);
    FilePreview1->ZoomIn();
}

void TPreviewForm::SBZoomOutClick() {
    SetFitMode(FitMode::None);
    FilePreview1->ZoomOut();
}

void TPreviewForm::SBZoomPageWidthClick() {
    const double fit = FilePreview1->ZoomPageWidthFactor();
    SetFitMode(FitMode::PageWidth);
    FilePreview1->SetZoomFactor(fit);
}

void TPreviewForm::SBZoomPageClick() {
    const double fit = FilePreview1->ZoomPageFactor();
    SetFitMode(FitMode::WholePage);
    FilePreview1->SetZoomFactor(fit);
}

void TPreviewForm::KeepFitLater() {
    if (fitMode_ == FitMode::None || refitPending_)
        return;
    // A resize comes as a stream of sizes; the page is fitted once to the last.
    refitPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            refitPending_ = false;
            Guarded([this] { KeepFit(); });
        },
        Qt::QueuedConnection);
}

void TPreviewForm::KeepFit() {
    if (fitMode_ == FitMode::None || !FilePreview1->Printing)
        return;
    const double fit = fitMode_ == FitMode::PageWidth ? FilePreview1->ZoomPageWidthFactor()
                                                      : FilePreview1->ZoomPageFactor();
    if (std::clamp(fit, 10.0, 200.0) != FilePreview1->GetZoomFactor())
        FilePreview1->SetZoomFactor(fit);
}

void TPreviewForm::WheelPastPageEdge(int direction) {
    if (!FilePreview1->Printing)
        return;
    const int32_t shown = FilePreview1->CurrentPage;
    direction > 0 ? FilePreview1->NextPage() : FilePreview1->PrevPage();
    if (FilePreview1->CurrentPage != shown)
        ScrollBox1->SetVertPosition(direction > 0 ? 0 : std::numeric_limits<int32_t>::max());
}

void TPreviewForm::SBPrevPageClick() {
    FilePreview1->PrevPage();
}
void TPreviewForm::SBNextPageClick() {
    FilePreview1->NextPage();
}

void TPreviewForm::FirstPageClick() {
    FilePreview1->PrintPage(1);
}

// The chain walk stops at the last page for any number past it.
void TPreviewForm::LastPageClick() {
    FilePreview1->PrintPage(0xFFFF);
}

void TPreviewForm::SBDoneClick() {
    close();
}
void TPreviewForm::Encerrar1Click() {
    close();
}

bool TPreviewForm::ReportLoaded() {
    if (!FilePreview1->GetFileName().empty())
        return true;
    UI().ShowMessage(Message(QStringLiteral("Não há relatório carregado.")));
    return false;
}

void TPreviewForm::RunPrintJob(const std::function<void()>& job) {
    // The print commands are disabled meanwhile; a queued click finds this.
    if (PrintJobRunning())
        return;
    progress_ = std::make_unique<PrintJobProgress>(
        *this, *FilePrinter1, std::vector<QAction*>{Imprimir1, Carregar1}, *SBPrint);
    struct Ended {
        std::unique_ptr<PrintJobProgress>& progress;
        ~Ended() { progress.reset(); }
    } ended{progress_};
    FilePrinter1->SetFileName(FilePreview1->GetFileName());
    job();
}

void TPreviewForm::SBPrintClick() {
    if (PrintJobRunning() || !ReportLoaded())
        return;
    RunPrintJob([this] { FilePrinter1->Execute(); });
}

bool TPreviewForm::SelectDialogPrinter() {
    const QString printerName = printer_->printerName();
    if (printerName.isEmpty()) {
        FilePrinter1->SelectPrinterIndex(-1);
        return true;
    }
    // The printer the user chose, or none: never another in its place.
    if (FilePrinter1->SelectPrinter(ToFileName(printerName)))
        return true;
    UI().ShowMessage(
        Message(QStringLiteral("A impressora \"%1\" não está disponível.").arg(printerName)));
    return false;
}

void TPreviewForm::Imprimir1Click() {
    if (PrintJobRunning() || !ReportLoaded())
        return;
    const int pages = std::max(1, FilePreview1->GetPageCount());
    PrintDialog1->setMinMax(1, pages);
    PrintDialog1->setFromTo(1, pages);
    const DialogProposal proposal = ProposeReportSettings(*printer_, FilePreview1->FileHeader);
    if (RunDialog(*PrintDialog1) != QDialog::Accepted)
        return;
    if (!SelectDialogPrinter())
        return;
    const auto range = static_cast<QPrinter::PrintRange>(PrintDialog1->printRange());
    if (range != QPrinter::AllPages && range != QPrinter::PageRange)
        return;
    const DialogPrintJob job = JobFromDialog(*printer_, range, proposal);
    RunPrintJob([&] {
        // The choices are this job's only.
        struct Restore {
            TFilePrinter& printer;
            std::string selection;
            ~Restore() {
                printer.PageSelection = selection;
                printer.JobChoices = {};
            }
        } restore{*FilePrinter1, FilePrinter1->PageSelection};
        if (!job.PageSelection.empty())
            FilePrinter1->PageSelection = job.PageSelection;
        FilePrinter1->JobChoices = job.Choices;
        if (job.AllPages)
            FilePrinter1->Execute();
        else
            FilePrinter1->PrintRange(job.First, job.Last, job.Copies);
    });
}

void TPreviewForm::Salvar1Click() {
    if (!ReportLoaded())
        return;
    if (RunDialog(*SaveDialog1) != QDialog::Accepted || SaveDialog1->selectedFiles().isEmpty())
        return;
    const QString target = SaveDialog1->selectedFiles().front();
    if (!SaveTargetAllowed(target))
        return;
    CopyReportFile(ToQString(FilePreview1->GetFileName()), target);
}

// Copying a file onto itself would empty it before reading it.
bool TPreviewForm::SaveTargetAllowed(const QString& target) {
    if (!IsSameFile(ToQString(FilePreview1->GetFileName()), target))
        return true;
    UI().ShowMessage(
        Message(QStringLiteral("O relatório não pode ser salvo sobre o próprio arquivo \"%1\".")
                    .arg(target)));
    return false;
}

void TPreviewForm::Carregar1Click() {
    // The dialog offers the report shown, its name selected, so typing
    // replaces it.
    if (!FilePreview1->GetFileName().empty()) {
        OpenDialog1->selectFile(ToQString(FilePreview1->GetFileName()));
        if (QLineEdit* name = FileNameField(*OpenDialog1))
            name->selectAll();
    }
    if (RunDialog(*OpenDialog1) != QDialog::Accepted || OpenDialog1->selectedFiles().isEmpty())
        return;
    LoadReport(OpenDialog1->selectedFiles().front());
}

void TPreviewForm::LoadReport(const QString& path) {
    // Matches and selections belong to the report shown so far.
    finder_->Reset();
    selector_->Reset();
    pageTexts_->Reset();
    if (FilePreview1->Printing)
        FilePreview1->Finish();
    // The fields show the new report's page once it is shown; a report that
    // cannot be shown leaves nothing of the one before.
    ShowNoPage();
    // A copy saved of the report before is no name for this one's copy:
    // saving at once would replace it.
    if (QLineEdit* name = FileNameField(*SaveDialog1))
        name->clear();
    // Nor are the pages and copies chosen for printing it this one's: the
    // print dialog proposes every page, whose copies the report gives.
    PrintDialog1->setPrintRange(QAbstractPrintDialog::AllPages);
    printer_->setCopyCount(1);
    FilePreview1->SetFileName(ToFileName(path));
    FilePreview1->Start();
    // A fitting zoom chosen for the previous report fits this one too.
    KeepFit();
}

void TPreviewForm::ShowMarksLater() {
    finder_->PageChanging();
    selector_->PageChanging();
    if (marksPending_)
        return;
    marksPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            marksPending_ = false;
            Guarded([this] {
                finder_->ShowMarks();
                selector_->ShowMarks();
            });
        },
        Qt::QueuedConnection);
}

void TPreviewForm::FindClick() {
    finder_->Open();
}
void TPreviewForm::FindNextClick() {
    finder_->Find(TextFinder::Direction::Forward);
}
void TPreviewForm::FindPreviousClick() {
    finder_->Find(TextFinder::Direction::Backward);
}
void TPreviewForm::SelectAllClick() {
    selector_->SelectPage();
}
void TPreviewForm::CopyClick() {
    selector_->Copy();
}

void TPreviewForm::EscapeClick() {
    if (!finder_->Escape())
        selector_->Escape();
}

void TPreviewForm::FilePreview1PageChange() {
    ShowMarksLater();
    PageEdit->setText(QString::number(FilePreview1->CurrentPage));
    PageLabel->setText(QStringLiteral("Página %1 de %2")
                           .arg(FilePreview1->CurrentPage - FilePreview1->FirstPage + 1)
                           .arg(FilePreview1->GetPageCount()));
    // The page now read may have a size of its own (a landscape page among
    // portrait ones): a fitting zoom is fitted to it before it is drawn, so
    // the drawing under way already uses it and no second one is needed.
    refittingPage_ = true;
    KeepFit();
    refittingPage_ = false;
}

void TPreviewForm::FilePreview1ZoomChange() {
    ZoomEdit->setText(
        QString::fromStdString(FloatToStrFixed(FilePreview1->GetZoomFactor(), 1).substr(0, 10)));
    if (!refittingPage_)
        FilePreview1->RedrawPage();
}

void TPreviewForm::ZoomEditExit() {
    const std::optional<double> zoom = TryStrToFloat(ZoomEdit->text().toStdString());
    if (zoom && *zoom != FilePreview1->GetZoomFactor()) {
        // The mode is set first: the redraw the new zoom brings keeps it.
        SetFitMode(*zoom < -1.9 ? FitMode::PageWidth
                   : *zoom < 0  ? FitMode::WholePage
                                : FitMode::None);
        FilePreview1->SetZoomFactor(*zoom);
    }
}

void TPreviewForm::ZoomEditKeyPress(char key) {
    if (key == 13)
        ZoomEditExit();
}

void TPreviewForm::PageEditExit() {
    const std::optional<int32_t> page = TryStrToInt(PageEdit->text().toStdString());
    if (page && *page != FilePreview1->CurrentPage)
        FilePreview1->PrintPage(*page);
}

void TPreviewForm::PageEditKeyPress(char key) {
    if (key == 13)
        PageEditExit();
}

} // namespace rpt
