/*
 * Starts the viewer window the way the program does and checks what it shows with no report, a
 * missing report or two arguments. It also checks the names, places and settings of the window's
 * components, and the built program's --help and --version answers. Window tests go through the
 * ViewerTest fixture: Open puts the program's name before the arguments, shows the window and
 * processes events once so the first page is drawn. Engine errors and messages land in Record
 * instead of boxes. The program test runs the executable as a child process with a display it
 * cannot reach.
 */
#include "ViewerFixture.h"

#include "viewer/ScrollBoxWidget.h"

#include <QAction>
#include <QFileDialog>
#include <QFrame>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>

namespace rpt::test {
namespace {

TEST_F(ViewerTest, WithoutArgumentsTheWindowShowsNoReportAndDesignTexts) {
    // Applies the program's start-up settings, which give the display name checked below.
    SetUpApplication();
    // A new recorder into the same Record, so every error and message after start-up is still
    // counted.
    SetUserInterface(std::make_unique<RecordingUserInterface>(Record));
    TPreviewForm& form = Open();
    EXPECT_EQ(QGuiApplication::applicationDisplayName().toStdString(), "Visualizador de Impressão");
    EXPECT_EQ(form.windowTitle().toStdString(), "Visualizador de Relatórios Corvanti");
    EXPECT_EQ(PageLabelText(), "Página 1 de 1");
    // With no file, the zoom and page fields stay empty and Printing is false, while the label
    // still reads page 1 of 1.
    EXPECT_EQ(ZoomText(), "");
    EXPECT_EQ(form.PageEdit->text().toStdString(), "");
    EXPECT_FALSE(form.FilePreview1->Printing);
    EXPECT_EQ(form.FilePreview1->GetFileName(), "");
    EXPECT_EQ(form.FilePrinter1->GetFileName(), "");
    EXPECT_TRUE(Record->Errors.empty());
    EXPECT_TRUE(Record->Messages.empty());
}

TEST_F(ViewerTest, MissingFileShowsTheInputStreamErrorAndLeavesTheWindowUsable) {
    // The name comes from the system as UTF-8 and reads the same in the box.
    for (const char* name : {"missing.rpt", "Relatórios/relatório ausente.rpt"}) {
        SCOPED_TRACE(name);
        // Errors is cleared on each pass so each name expects exactly one error. Open replaces
        // Form each time, which frees the previous window.
        Record->Errors.clear();
        const std::string missing = Path(name);
        TPreviewForm& form = Open({missing});
        ASSERT_EQ(Record->Errors.size(), 1u);
        // The message quotes the full path exactly, so a non-ASCII name must come through
        // unchanged.
        EXPECT_EQ(Record->Errors[0], "Error initializing input stream \"" + missing + "\"");
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(PageLabelText(), "Página 1 de 1");
    }
}

TEST_F(ViewerTest, OnlyTheFirstArgumentIsUsed) {
    const std::string first = WriteReport("first.rpt", 3);
    const std::string second = WriteReport("second.rpt", 7);
    TPreviewForm& form = Open({first, second});
    // The second file is ignored: both the preview and the printer component take the first.
    EXPECT_EQ(form.FilePreview1->GetFileName(), first);
    EXPECT_EQ(form.FilePrinter1->GetFileName(), first);
    // Printing turns true once a report is loaded.
    EXPECT_TRUE(form.FilePreview1->Printing);
    EXPECT_EQ(PageLabelText(), "Página 1 de 3");
    EXPECT_EQ(form.PageEdit->text().toStdString(), "1");
    EXPECT_EQ(ZoomText(), "100.0");
    EXPECT_TRUE(Record->Errors.empty());
}

// Started from a terminal with --help or --version, the program answers on
// standard output and ends without opening a window or an error box; a
// file of that name is still reached as ./--help.
TEST(RptviewProgram, HelpAndVersionAnswerWithoutAWindow) {
    struct Case {
        const char* Argument;
        // A prefix that standard output must begin with.
        const char* Starts;
    };
    // -h is checked only for the start of the usage line, and --version only for the program's
    // name followed by a space.
    for (const Case& c : {Case{"--help", "Usage: rptview [FILE]\n"}, Case{"-h", "Usage: rptview"},
                          Case{"--version", "rptview "}}) {
        SCOPED_TRACE(c.Argument);
        QProcess viewer;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // No display to reach: a window would fail to start instead.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":99999"));
        // Removed too, so the environment offers no Wayland display to fall back on.
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        viewer.setProcessEnvironment(environment);
        // RPTVIEW_EXE is a string literal macro naming the built executable.
        viewer.start(QStringLiteral(RPTVIEW_EXE), {QString::fromLatin1(c.Argument)});
        // A run that has not ended within 30 seconds fails here.
        ASSERT_TRUE(viewer.waitForFinished(30000));
        EXPECT_EQ(viewer.exitStatus(), QProcess::NormalExit);
        // Standard error is shown to explain a nonzero exit.
        EXPECT_EQ(viewer.exitCode(), 0) << viewer.readAllStandardError().toStdString();
        EXPECT_TRUE(viewer.readAllStandardOutput().toStdString().starts_with(c.Starts));
    }
}

TEST_F(ViewerTest, ComponentsCarryTheirNamesSettingsAndPlaces) {
    TPreviewForm& form = Open();
    struct Button {
        QToolButton* button;
        const char* name;
        int x;
        const char* hint;
    };
    // The buttons start at x 8 and sit 24 apart, each 25 wide. Neighbours therefore share one
    // column: the first covers 8 to 32 and the next starts at 32.
    const Button buttons[] = {
        {form.SBZoomIn, "SBZoomIn", 8, "Zoom +"},
        {form.SBZoomOut, "SBZoomOut", 32, "Zoom -"},
        {form.SBZoomPageWidth, "SBZoomPageWidth", 56, "Zoom Largura da Página"},
        {form.SBZoomPage, "SBZoomPage", 80, "Zoom Página Inteira"},
        {form.SBPrevPage, "SBPrevPage", 104, "Página anterior"},
        {form.SBNextPage, "SBNextPage", 128, "Próxima Página"},
        {form.SBPrint, "SBPrint", 152, "Imprimir"},
        {form.SBDone, "SBDone", 176, "Sair"},
    };
    for (const Button& b : buttons) {
        SCOPED_TRACE(b.name);
        EXPECT_EQ(b.button->objectName().toStdString(), b.name);
        EXPECT_EQ(b.button->parentWidget(), form.Panel2);
        EXPECT_EQ(b.button->geometry(), QRect(b.x, 8, 25, 25));
        EXPECT_EQ(b.button->toolTip().toStdString(), b.hint);
        EXPECT_EQ(b.button->iconSize(), QSize(16, 16));
        EXPECT_FALSE(b.button->icon().isNull());
    }
    EXPECT_EQ(form.Panel2->height(), 41);
    EXPECT_EQ(form.Label1->text().toStdString(), "Zoom %");
    EXPECT_EQ(form.Label2->text().toStdString(), "Página");
    // Labels keep their design place as their left edge and grow with their
    // text; a control after a grown label moves right by as much.
    struct Control {
        QWidget* widget;
        QRect design;
    };
    // Design places. A label may grow, and a later control may move right, but none may shrink or
    // shift vertically.
    const Control controls[] = {
        {form.Label1, QRect(216, 8, 52, 16)},    {form.ZoomEdit, QRect(280, 8, 57, 24)},
        {form.Label2, QRect(344, 8, 45, 16)},    {form.PageEdit, QRect(392, 8, 49, 24)},
        {form.PageLabel, QRect(456, 8, 89, 16)},
    };
    // Starts left of Label1's 216. Each control must then begin after the right edge of the one
    // before, which catches an overlap once a label grows.
    int previousRight = 200;
    for (const Control& c : controls) {
        SCOPED_TRACE(c.widget->objectName().toStdString());
        const QRect place = c.widget->geometry();
        EXPECT_EQ(place.top(), c.design.top());
        EXPECT_GE(place.left(), c.design.left());
        EXPECT_GT(place.left(), previousRight);
        EXPECT_GE(place.width(), c.design.width());
        EXPECT_GE(place.height(), c.design.height());
        previousRight = place.right();
    }
    // Nothing before Label1 grows, so it stays exactly at its design place.
    EXPECT_EQ(form.Label1->x(), 216);
    // Tab leads from the page field back to the zoom field.
    EXPECT_EQ(form.PageEdit->nextInFocusChain(), form.ZoomEdit);

    EXPECT_EQ(form.ScrollBox1->objectName().toStdString(), "ScrollBox1");
    EXPECT_EQ(form.ScrollBox1->size(), QSize(608, 364));
    EXPECT_EQ(form.FilePreview1->ScrollBox(), form.ScrollBox1);
    // Both components read reports from files, and the preview starts at 100 % zoom with a 2.5 %
    // margin and no shadow.
    EXPECT_EQ(form.FilePreview1->GetStreamMode(), smFile);
    EXPECT_EQ(form.FilePrinter1->GetStreamMode(), smFile);
    EXPECT_EQ(form.FilePreview1->GetZoomFactor(), 100.0);
    EXPECT_EQ(form.FilePreview1->MarginPercent, 2.5);
    EXPECT_EQ(form.FilePreview1->ShadowDepth(), 0);

    EXPECT_EQ(form.Arquivo1->title().toStdString(), "&Arquivo");
    // Each entry is "name:text", or "name:-" for a separator, so order, names and separators are
    // compared at once.
    std::vector<std::string> entries;
    for (QAction* action : form.Arquivo1->actions())
        entries.push_back(action->objectName().toStdString() + ":" +
                          (action->isSeparator() ? "-" : action->text().toStdString()));
    EXPECT_EQ(entries, (std::vector<std::string>{
                           "Carregar1:Carregar relatório", "Salvar1:Salvar relatório", "N2:-",
                           "Imprimir1:Imprimir", "N1:-", "Encerrar1:Encerrar"}));

    // The open and save dialogs share the filter and suffix. Saving asks before overwriting, and
    // opening accepts only an existing file.
    for (QFileDialog* dialog : {form.OpenDialog1, form.SaveDialog1}) {
        SCOPED_TRACE(dialog->objectName().toStdString());
        EXPECT_EQ(dialog->nameFilters(), QStringList{"Arquivos de Relatórios (*.RPT *.rpt)"});
        EXPECT_EQ(dialog->defaultSuffix().toStdString(), "RPT");
    }
    EXPECT_EQ(form.SaveDialog1->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_FALSE(form.SaveDialog1->testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(form.OpenDialog1->fileMode(), QFileDialog::ExistingFile);
}

} // namespace
} // namespace rpt::test
