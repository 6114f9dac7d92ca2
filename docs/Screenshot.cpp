// Takes the README's screenshots: the viewer window showing a report, as
// the screen shows it, saved as PNG. Run on the offscreen platform;
// QT_SCALE_FACTOR sets the screen's scale (scripts/screenshots).
#include "viewer/TPreviewForm.h"
#include "viewer/ViewerStartup.h"

#include "gdi/FontSystem.h"

#include <QApplication>
#include <QPixmap>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: rptview-screenshot REPORT OUTPUT.png\n");
        return 2;
    }
    rpt::EnsureRuntimeFolder();
    QApplication application(argc, argv);
    rpt::SetUpApplication();
    char* arguments[] = {argv[0], argv[1]};
    std::unique_ptr<rpt::TPreviewForm> form = rpt::CreateMainForm(arguments);
    form->show();
    // The preview starts from a call queued when the window is shown.
    for (int round = 0; round < 5; ++round)
        QCoreApplication::processEvents();
    if (!form->grab().save(QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "rptview-screenshot: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
