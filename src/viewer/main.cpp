#include "viewer/TPreviewForm.h"
#include "viewer/ViewerStartup.h"

#include "gdi/FontSystem.h"

#include <QApplication>

#include <cstdio>
#include <string_view>

namespace {

// What rptview --help prints: how it is started, as its manual page says.
constexpr const char* kUsage =
    "Usage: rptview [FILE]\n"
    "       rptview --help | --version\n"
    "\n"
    "Shows the pages of the RPT report FILE as they print, and prints them.\n"
    "Without FILE the window opens without a report; further arguments are\n"
    "ignored. A file whose name starts with \"-\" is named as ./-NAME.\n"
    "See rptview(1); rpt(1) converts, searches and prints reports without a\n"
    "window.\n";

// What --help and --version answer on standard output, without a window,
// as a program started from a terminal does; nothing for any other first
// argument, which names the report.
const char* AnswerTo(std::string_view argument) {
    if (argument == "--help" || argument == "-h")
        return kUsage;
    if (argument == "--version")
        return "rptview " RPT_VERSION "\n";
    return nullptr;
}

} // namespace

int main(int argc, char** argv) {
    if (const char* answer = argc > 1 ? AnswerTo(argv[1]) : nullptr) {
        std::fputs(answer, stdout);
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    }
    rpt::EnsureRuntimeFolder();
    QApplication application(argc, argv);
    rpt::SetUpApplication();
    rpt::UseCupsPrinters();
    std::unique_ptr<rpt::TPreviewForm> form =
        rpt::CreateMainForm(std::span<char* const>(argv, static_cast<size_t>(argc)));
    form->show();
    return QApplication::exec();
}
