/*
 * accept keeps the dialog open when NameAllowed refuses the first selected name.
 */
#include "viewer/SaveReportDialog.h"

namespace rpt {

SaveReportDialog::SaveReportDialog(QWidget* parent) : QFileDialog(parent) {}

void SaveReportDialog::accept() {
    const QStringList names = selectedFiles();
    if (NameAllowed && !names.isEmpty() && !NameAllowed(names.front()))
        return;
    QFileDialog::accept();
}

} // namespace rpt
