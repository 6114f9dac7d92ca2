#include "ViewerFixture.h"

#include "viewer/PageImageWidget.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>

#include <fstream>
#include <iterator>

// The window as a user meets it on a desktop: its title, Qt's own texts in
// the user's language, keys that work from any field, and the file dialogs.
namespace rpt::test {
namespace {

// How long a test waits for the window system's queued events on a loaded
// machine (Qt's default is 5 s).
constexpr int kBusyMachineWaitMs = 20000;

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool PortugueseDesktop() {
    return QLocale::system().name() == QStringLiteral("pt_BR");
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int Count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++Count;
        return false;
    }
};

TEST_F(ViewerTest, TheApplicationsNameIsItsTitleAndNotAddedToWindowTitles) {
    SetUpApplication();
    SetUserInterface(RecordingUi());
    const QString title = QStringLiteral("Visualizador de Impressão");
    EXPECT_EQ(QCoreApplication::applicationName(), title);
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), title);
    // A display name of its own is what the platform adds to every window's
    // title; without one the display name follows the application's name.
    QCoreApplication::setApplicationName(QStringLiteral("probe"));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("probe"));
    QCoreApplication::setApplicationName(title);
    EXPECT_EQ(Open().windowTitle().toStdString(), "Visualizador de Relatórios Corvanti");
}

TEST_F(ViewerTest, QtsOwnTextsFollowThePortugueseDesktopAndTheWindowsStayAsTheyAre) {
    if (!PortugueseDesktop())
        GTEST_SKIP() << "needs the pt_BR.UTF-8 locale";
    SetUpApplication();
    SetUserInterface(RecordingUi());
    QMessageBox box(QMessageBox::Question, QString(), QString(),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text().remove('&').toStdString(), "Sim");
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text().remove('&').toStdString(), "Cancelar");
    const char* replace = "%1 already exists.\nDo you want to replace it?";
    EXPECT_NE(QCoreApplication::translate("QFileDialog", replace).toStdString(), replace);

    TPreviewForm& form = Open({WriteReport("ten.rpt", 10)});
    EXPECT_EQ(form.Arquivo1->title().toStdString(), "&Arquivo");
    EXPECT_EQ(form.Carregar1->text().toStdString(), "Carregar relatório");
    EXPECT_EQ(form.Label1->text().toStdString(), "Zoom %");
    EXPECT_EQ(PageLabelText(), "Página 1 de 10");
    EXPECT_EQ(ZoomText(), "100.0");
}

TEST_F(ViewerTest, FirstAndLastPageKeysWorkFromEitherField) {
    TPreviewForm& form = Open({WriteReport("ten.rpt", 10)});
    ASSERT_TRUE(form.PageEdit->hasFocus()) << "the page field has the focus at start";
    QTest::keyClick(form.PageEdit, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(form.FilePreview1->CurrentPage, 10);
    form.ZoomEdit->setFocus();
    QTest::keyClick(form.ZoomEdit, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(form.FilePreview1->CurrentPage, 1);
    // Without Ctrl the keys still move the field's cursor.
    QTest::keyClick(form.ZoomEdit, Qt::Key_Home);
    EXPECT_EQ(form.ZoomEdit->cursorPosition(), 0);
    QTest::keyClick(form.ZoomEdit, Qt::Key_End);
    EXPECT_EQ(form.ZoomEdit->cursorPosition(), form.ZoomEdit->text().size());
    EXPECT_EQ(form.FilePreview1->CurrentPage, 1);
}

TEST_F(ViewerTest, TheOpenDialogOffersTheReportShownAndThePageAreaRepaintsAfterIt) {
    const std::string report = WriteReport("ten.rpt", 10);
    TPreviewForm& form = Open({report});
    auto* image = dynamic_cast<PageImageWidget*>(form.FilePreview1->PageImage());
    ASSERT_NE(image, nullptr);
    QTest::qWait(50); // the first page's paints are done
    PaintCounter paints(image);
    form.ExecDialog = [&](QDialog& dialog) {
        EXPECT_EQ(&dialog, form.OpenDialog1);
        EXPECT_EQ(form.OpenDialog1->selectedFiles(), QStringList{QString::fromStdString(report)});
        dialog.show();
        // The dialog settles its name field and focus through queued events,
        // seconds later on a busy machine; a passing run waits no longer.
        const auto* name = form.OpenDialog1->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return name && name->selectedText() == QStringLiteral("ten.rpt") &&
                       name->hasFocus();
            },
            kBusyMachineWaitMs));
        dialog.hide();
        return int(QDialog::Rejected);
    };
    form.Carregar1->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return paints.Count > 0; }, kBusyMachineWaitMs))
        << "the page area was not repainted";
    EXPECT_EQ(form.FilePreview1->GetFileName(), report);
    EXPECT_TRUE(form.FilePreview1->Printing);
}

TEST_F(ViewerTest, SavingOntoTheReportShownIsRefusedBeforeTheReplaceQuestion) {
    const std::string report = WriteReport("ten.rpt", 10);
    const std::string original = ReadAll(report);
    TPreviewForm& form = Open({report});
    // Answers "No" to any question box, noting that one was asked.
    bool questionAsked = false;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            questionAsked = true;
            box->done(QMessageBox::No);
        }
    });
    answer.start(20);
    int result = -1;
    form.ExecDialog = [&](QDialog& dialog) {
        form.SaveDialog1->selectFile(QString::fromStdString(report));
        dialog.accept(); // the user presses Save
        result = dialog.result();
        return result;
    };
    form.Salvar1->trigger();
    answer.stop();
    EXPECT_FALSE(questionAsked);
    EXPECT_NE(result, int(QDialog::Accepted)) << "the dialog stays open for another name";
    ASSERT_EQ(Record->Messages.size(), 1u);
    EXPECT_NE(Record->Messages[0].find("não pode ser salvo sobre o próprio arquivo"),
              std::string::npos);
    EXPECT_EQ(ReadAll(report), original);
}

} // namespace
} // namespace rpt::test
