#pragma once
// The save dialog of the viewer: a name the report cannot be saved under is
// refused while the dialog is still open, before the dialog asks whether to
// replace an existing file of that name.
#include <QFileDialog>

#include <functional>

namespace rpt {

class SaveReportDialog : public QFileDialog {
public:
    explicit SaveReportDialog(QWidget* parent);

    // True when the report may be saved under the name; otherwise it has told
    // the user why not. Unset, every name is taken.
    std::function<bool(const QString& name)> NameAllowed;

    void accept() override;
};

} // namespace rpt
