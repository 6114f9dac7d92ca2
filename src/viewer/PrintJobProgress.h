#pragma once
// The window's part in a running print job: a progress window ("Imprimindo
// página n de m", then the wait for the printer) with a button that stops
// the job, and the print and load commands disabled until it ends. Made for
// one print command and undone, on every path, when it ends.
#include "print/PrintJobWaiting.h"

#include <QString>

#include <memory>
#include <vector>

class QAction;
class QProgressDialog;
class QToolButton;
class QWidget;

namespace rpt {

class TFilePrinter;

class PrintJobProgress {
public:
    // `actions` and `printButton` are the commands disabled meanwhile.
    PrintJobProgress(QWidget& window, TFilePrinter& printer, std::vector<QAction*> actions,
                     QToolButton& printButton);
    ~PrintJobProgress();
    PrintJobProgress(const PrintJobProgress&) = delete;
    PrintJobProgress& operator=(const PrintJobProgress&) = delete;

    // The window was asked to close: it closes when the job has ended.
    void CloseRequested();
    QProgressDialog& Dialog() { return *dialog_; }

private:
    void Show(const QString& text, int value, int maximum);
    void Stop();

    TFilePrinter& printer_;
    std::unique_ptr<QProgressDialog> dialog_;
    std::vector<QAction*> actions_;
    QToolButton& printButton_;
    PrintJobWaiting previousWaiting_;
    QString closing_;
};

} // namespace rpt
