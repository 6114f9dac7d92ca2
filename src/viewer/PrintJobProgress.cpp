/*
 * Owns the progress dialog for one print job and shows the print and wait states in it. The
 * constructor disables the commands and hooks both the printer's page progress and the print job
 * waiting handler to Show. The destructor undoes each of these, so the object's lifetime is the
 * job's lifetime. Cancelling the dialog aborts the job in both the report printer and the shared
 * device.
 */
#include "viewer/PrintJobProgress.h"

#include "device/SharedDevice.h"
#include "device/TQLDevice.h"
#include "reader/TFilePrinter.h"

#include <QAction>
#include <QProgressDialog>
#include <QToolButton>

namespace rpt {

namespace {

// The printing system's job states in the window's language.
QString StateText(const std::string& state) {
    // The pending and processing states get words of their own; any other state is shown as the
    // printing system names it.
    if (state == "pending")
        return QStringLiteral("na fila");
    if (state == "processing")
        return QStringLiteral("imprimindo");
    return QString::fromStdString(state);
}

} // namespace

PrintJobProgress::PrintJobProgress(QWidget& window, TFilePrinter& printer,
                                   std::vector<QAction*> actions, QToolButton& printButton)
    : printer_(printer), dialog_(std::make_unique<QProgressDialog>(&window)),
      actions_(std::move(actions)), printButton_(printButton) {
    dialog_->setObjectName(QStringLiteral("PrintProgress"));
    dialog_->setWindowTitle(QStringLiteral("Imprimindo"));
    dialog_->setCancelButtonText(QStringLiteral("Cancelar"));
    dialog_->setLabelText(QStringLiteral("Preparando a impressão..."));
    // The window stays usable between pages: paging and zooming go on.
    dialog_->setWindowModality(Qt::NonModal);
    // Without auto-close and auto-reset, the dialog stays as it is when the value reaches the
    // maximum, until this object is destroyed.
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    dialog_->setMinimumDuration(0);
    // A zero minimum duration makes the dialog appear at the first call to Show.
    QObject::connect(dialog_.get(), &QProgressDialog::canceled, dialog_.get(), [this] { Stop(); });
    for (QAction* action : actions_)
        action->setEnabled(false);
    printButton_.setEnabled(false);
    // A page counts as done only after it is printed: page 3 of 10 shows a value of 2 out of 10.
    printer_.OnPrintProgress = [this](int32_t printed, int32_t total) {
        Show(QStringLiteral("Imprimindo página %1 de %2").arg(printed).arg(total), printed - 1,
             total);
    };
    // The previous handler is kept so the destructor can put it back; the current wait limit is
    // carried over unchanged.
    previousWaiting_ = SetPrintJobWaiting(
        {[this](const PrintJobStatus& status) {
             // A maximum and value of 0 put the dialog into its busy indicator, since a wait has
             // no known length.
             if (status.Ended)
                 return;
             Show(QStringLiteral("Aguardando a impressora "
                                 "\"%1\": %2")
                      .arg(QString::fromStdString(status.Printer), StateText(status.State)),
                  0, 0);
         },
         CurrentPrintJobWaiting().Limit});
}

PrintJobProgress::~PrintJobProgress() {
    // Restored first, and the callback is cleared next, because both lambdas capture this object.
    SetPrintJobWaiting(std::move(previousWaiting_));
    printer_.OnPrintProgress = nullptr;
    for (QAction* action : actions_)
        action->setEnabled(true);
    printButton_.setEnabled(true);
}

// Once CloseRequested has run, every later text carries the closing note on its own line.
void PrintJobProgress::Show(const QString& text, int value, int maximum) {
    dialog_->setLabelText(closing_.isEmpty() ? text : text + "\n" + closing_);
    dialog_->setMaximum(maximum);
    dialog_->setValue(value);
    dialog_->show();
}

// Appends the note to the text already shown, so it appears without waiting for the next page.
void PrintJobProgress::CloseRequested() {
    closing_ = QStringLiteral("A janela será fechada ao fim da impressão.");
    dialog_->setLabelText(dialog_->labelText() + "\n" + closing_);
}

void PrintJobProgress::Stop() {
    // The job ends where it is; nothing more reaches the printer.
    printer_.AbortJob();
    SharedDevice().StopJob();
    dialog_->setLabelText(QStringLiteral("Cancelando a impressão..."));
}

} // namespace rpt
