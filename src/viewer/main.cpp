#include "viewer/TPreviewForm.h"
#include "viewer/ViewerStartup.h"

#include "gdi/FontSystem.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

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

// --help and --version answer on standard output without a window, as a
// program started from a terminal does; anything else is the report.
int AnswerAndExit(const char* option) {
    if (std::strcmp(option, "--help") == 0 || std::strcmp(option, "-h") == 0)
        std::fputs(kUsage, stdout);
    else
        std::printf("rptview %s\n", RPT_VERSION);
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

bool AsksForAnswer(const char* argument) {
    return std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0 ||
           std::strcmp(argument, "--version") == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && AsksForAnswer(argv[1]))
        return AnswerAndExit(argv[1]);
    rpt::EnsureRuntimeFolder();
    QApplication application(argc, argv);
    rpt::SetUpApplication();
    rpt::UseCupsPrinters();
    std::unique_ptr<rpt::TPreviewForm> form =
        rpt::CreateMainForm(std::span<char* const>(argv, static_cast<size_t>(argc)));
    form->show();
    return QApplication::exec();
}
