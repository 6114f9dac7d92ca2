// Find and copy in the window: Ctrl+F's bar searches from the page shown
// round the whole report, marks the match over the page's pixels at any zoom
// and screen scale, and stops a long search on Escape; dragging over the page
// selects its texts and Ctrl+C copies them as lines. CTest runs these again
// at QT_SCALE_FACTOR=2 and 1.5.
#include "ViewerFixture.h"

#include "preview/TextRun.h"
#include "viewer/FindBar.h"
#include "viewer/PageImageWidget.h"
#include "viewer/PageOverlay.h"
#include "viewer/ScrollBoxWidget.h"
#include "viewer/TextFinder.h"
#include "viewer/TextSelector.h"

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QTimer>

#include <utility>

namespace rpt::test {
namespace {

using fixture::Code;

// Also used as the slack of one text cell when the mark's size is checked in ExpectMarkOnTheMatch.
constexpr float kFontHeight = 0.25f; // inches
const char* const kLongText = "S\xE3o Paulo Capital do Estado";
// Differs from kLongText in case and in its second letter. A match therefore needs the finder to
// ignore both, on page 2 as well as on page 4's capitals.
const QString kQuery = QStringLiteral("sao paulo capital do estado");

// Pages of texts at (x, y) inches, in Arial.
void WritePages(const std::string& path,
                const std::vector<std::vector<std::tuple<float, float, std::string>>>& pages) {
    // Each page sets its font before its texts. The two Single values after FontHeight are written
    // in the order the reader takes them.
    fixture::ReportWriter w(2018);
    w.Header();
    for (const auto& texts : pages) {
        w.BeginPage();
        w.Command(Code::FontName).String("Arial");
        w.Command(Code::FontHeight).Single(kFontHeight).Single(100.0f);
        for (const auto& [x, y, text] : texts)
            w.Command(Code::PrintLeft).Single(y).String(text).Single(x);
        w.EndPage();
    }
    w.SaveTo(path);
}

bool IsInk(QRgb pixel) {
    // Darker than mid-grey on average: the channels must sum below 384. Black (0) counts as ink;
    // white (765) does not.
    return qRed(pixel) + qGreen(pixel) + qBlue(pixel) < 3 * 128;
}

class FindAndCopy : public ViewerTest {
protected:
    // Five pages; the long text on page 2 low on the page (below the box at
    // zoom 100), again in capitals on page 4.
    TPreviewForm& OpenFindReport() {
        const std::string path = Path("find.rpt");
        WritePages(path, {{{1, 1, "Cliente"}},
                          {{1, 1, "Nota 4711"}, {1, 5, kLongText}},
                          {{1, 1, "Recife"}},
                          {{3, 8, "SAO PAULO CAPITAL DO ESTADO"}},
                          {{1, 1, "Fim"}}});
        return Open({path});
    }

    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        // Keys go to the widget with focus, or to the form when nothing has it. Processing events
        // afterwards lets the queued results of the key arrive before the test checks them.
        QTest::keyClick(focus ? focus : Form.get(), static_cast<Qt::Key>(key), modifiers);
        QCoreApplication::processEvents();
    }

    void GoTo(int page) {
        // Typing the number into the page field is how the window is moved to that page.
        Type(Form->PageEdit, QString::number(page));
        QCoreApplication::processEvents();
    }

    // Runs a search to its end as the event loop would.
    void Search(QPushButton* button) {
        button->click();
        // The finder works in steps between events. The loop stops when it ends, or after 1000
        // turns so that a search that never ends cannot hang the test. The last call lets the
        // final status and page change land.
        for (int turn = 0; turn < 1000 && Form->Finder().Searching(); ++turn)
            QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    std::string Status() const { return Form->FindBar1->FindStatus->text().toStdString(); }
    int Page() const { return Form->FilePreview1->CurrentPage; }
    PageImageWidget& Image() const {
        return *dynamic_cast<PageImageWidget*>(Form->FilePreview1->PageImage());
    }
    // Can be null before any mark or selection has been drawn, which the reload test allows for.
    PageOverlay* Overlay() const { return Image().findChild<PageOverlay*>(); }

    // Where a place on the page (inches) is in the box's viewport.
    QPoint InViewport(double x, double y) const {
        const TFilePreview& preview = *Form->FilePreview1;
        const double ratio = Image().devicePixelRatioF();
        // Inches × DPI × zoom / 100 plus the sheet's offset gives bitmap pixels; dividing by the
        // device pixel ratio gives widget coordinates. For example, 1 inch at 96 DPI, zoom 200,
        // offset 10 and ratio 2 gives (192 + 10) / 2 = 101.
        const QPointF logical(
            (x * preview.XDPI * preview.ZoomFactor / 100 + preview.DevOffsetX) / ratio,
            (y * preview.YDPI * preview.ZoomFactor / 100 + preview.DevOffsetY) / ratio);
        return Image().mapTo(Form->ScrollBox1->viewport(), logical.toPoint());
    }
};

TEST_F(FindAndCopy, WindowStartsWithoutTheBarAndEscapeTakesItAway) {
    TPreviewForm& form = OpenFindReport();
    // The box's geometry is taken before the bar appears, so Escape can be checked to restore it
    // exactly.
    const QRect box = form.ScrollBox1->geometry();
    EXPECT_FALSE(form.FindBar1->isVisible());
    EXPECT_EQ(box.top(), form.Panel2->geometry().bottom() + 1)
        << "the page area right under the toolbar";

    Key(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(form.FindBar1->isVisible());
    EXPECT_TRUE(form.FindBar1->FindEdit->hasFocus());
    EXPECT_EQ(form.FindBar1->FindPrevious->text(), QStringLiteral("Anterior"));
    EXPECT_EQ(form.FindBar1->FindNext->text(), QStringLiteral("Próximo"));
    EXPECT_EQ(form.FindBar1->geometry().top(), form.Panel2->geometry().bottom() + 1)
        << "below the toolbar";
    EXPECT_LT(form.ScrollBox1->height(), box.height());

    Key(Qt::Key_Escape);
    EXPECT_FALSE(form.FindBar1->isVisible());
    EXPECT_EQ(form.ScrollBox1->geometry(), box);
}

TEST_F(FindAndCopy, FindsFromThePageShownRoundTheReportAndSaysWhenThereIsNone) {
    TPreviewForm& form = OpenFindReport();
    GoTo(3);
    Key(Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(form.FindBar1->FindEdit, kQuery);

    // From page 3 the next match is page 4. Next then passes the end and wraps to page 2, Previous
    // wraps back to 4, and Shift+F3 searches back to 2; each wrap sets its own status.
    Key(Qt::Key_Return);
    for (int turn = 0; turn < 100 && form.Finder().Searching(); ++turn)
        QCoreApplication::processEvents();
    EXPECT_EQ(Page(), 4) << "Enter finds the next match after the page shown";
    EXPECT_EQ(Status(), "");
    Search(form.FindBar1->FindNext);
    EXPECT_EQ(Page(), 2) << "past the last page, on from the first";
    EXPECT_EQ(Status(), "Fim do relatório; continuando do início.");
    Search(form.FindBar1->FindPrevious);
    EXPECT_EQ(Page(), 4);
    EXPECT_EQ(Status(), "Início do relatório; continuando do fim.");
    Key(Qt::Key_F3, Qt::ShiftModifier);
    for (int turn = 0; turn < 100 && form.Finder().Searching(); ++turn)
        QCoreApplication::processEvents();
    EXPECT_EQ(Page(), 2);
    EXPECT_FALSE(Overlay()->Match().isEmpty());

    // The query is absent from the report: the status says so and the page shown stays 2.
    form.FindBar1->FindEdit->setText(QStringLiteral("Lisboa"));
    Search(form.FindBar1->FindNext);
    EXPECT_EQ(Status(), "Texto não encontrado.");
    EXPECT_EQ(Page(), 2) << "the page shown stays";
    EXPECT_TRUE(Record->Errors.empty());
}

// The match's dark pixels, all under the mark (pixels the overlay changed,
// within one pixel), and the mark no larger than the text's cells.
void ExpectMarkOnTheMatch(const TPreviewForm& form, PageImageWidget& image, double zoom) {
    SCOPED_TRACE(testing::Message()
                 << "zoom " << zoom << ", rulers " << int(form.FilePreview1->RulerType));
    const TFilePreview& preview = *form.FilePreview1;
    ASSERT_DOUBLE_EQ(preview.ZoomFactor, zoom);
    const double perInch = preview.XDPI * zoom / 100;
    const QImage& picture = image.Picture();
    // The grab includes the overlay while Picture is the bare bitmap, so any pixel where they
    // differ belongs to the mark. Equal sizes keep both images on the same pixel grid.
    const QImage shown = image.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), picture.size());
    // The long text alone lies between 4.5 and 5.5 inches down, away from the sheet's edges.
    const int left = preview.DevOffsetX + Round(0.5 * perInch),
              right = preview.DevOffsetX + Round(8 * perInch);
    const int top = preview.DevOffsetY + Round(4.5 * perInch),
              bottom = preview.DevOffsetY + Round(5.5 * perInch);
    auto marked = [&](int x, int y) { return shown.pixel(x, y) != picture.pixel(x, y); };
    int ink = 0, unmarked = 0;
    QRect inkBox, markBox;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            if (marked(x, y))
                markBox |= QRect(x, y, 1, 1);
            if (x < left || x > right || y < top || y > bottom || !IsInk(picture.pixel(x, y)))
                continue;
            ++ink;
            inkBox |= QRect(x, y, 1, 1);
            // A one-pixel margin: an ink pixel counts as marked if any pixel in its 3×3
            // neighbourhood was changed.
            bool near = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    near = near || marked(x + dx, y + dy);
            unmarked += !near;
        }
    // Requires enough ink that an empty or misplaced band cannot pass the check trivially.
    ASSERT_GT(ink, 50);
    EXPECT_EQ(unmarked, 0) << "ink " << inkBox.left() << ".." << inkBox.right() << ", mark "
                           << markBox.left() << ".." << markBox.right();
    // One text cell of slack. At 96 DPI and zoom 100, for example, that is 0.25 × 96 = 24 pixels.
    const double cell = kFontHeight * perInch;
    EXPECT_LE(markBox.width(), inkBox.width() + cell);
    EXPECT_LE(markBox.height(), inkBox.height() + cell);
}

TEST_F(FindAndCopy, MarkLiesOnTheMatchsPixelsAtEveryZoomAndIsScrolledIntoView) {
    TPreviewForm& form = OpenFindReport();
    Key(Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(form.FindBar1->FindEdit, kQuery);
    Search(form.FindBar1->FindNext);
    ASSERT_EQ(Page(), 2);

    // At zoom 100 the text lies below the box as it starts.
    const QRectF mark = Overlay()->Match().boundingRect();
    const double ratio = Image().devicePixelRatioF();
    const QRect inView(
        Image().mapTo(form.ScrollBox1->viewport(), (mark.topLeft() / ratio).toPoint()),
        Image().mapTo(form.ScrollBox1->viewport(), (mark.bottomRight() / ratio).toPoint()));
    EXPECT_TRUE(form.ScrollBox1->viewport()->rect().contains(inView)) << "scrolled into view";
    ExpectMarkOnTheMatch(form, Image(), 100);

    for (double zoom : {50.0, 200.0}) {
        Type(form.ZoomEdit, QString::number(zoom));
        QCoreApplication::processEvents();
        ExpectMarkOnTheMatch(form, Image(), zoom);
    }
    // The rulers move the sheet on the bitmap.
    form.FilePreview1->RulerType = rtBothIn;
    form.FilePreview1->RedrawPage();
    QCoreApplication::processEvents();
    ExpectMarkOnTheMatch(form, Image(), 200);

    // Another page, no mark; back to it, the mark again.
    GoTo(3);
    EXPECT_TRUE(Overlay()->Match().isEmpty());
    GoTo(2);
    EXPECT_FALSE(Overlay()->Match().isEmpty());
}

TEST_F(FindAndCopy, EscapeStopsALongSearchThatShowsItsProgress) {
    const std::string path = Path("long.rpt");
    // Pages of many lines, so that searching them all takes far longer
    // than one step between events on any machine.
    std::vector<std::tuple<float, float, std::string>> lines;
    // 5000 pages of 40 lines each, far more than one search step reads.
    for (int line = 0; line < 40; ++line)
        lines.emplace_back(1, 1 + 0.2f * line, "Linha de um relat\xF3rio longo");
    WritePages(path, std::vector<std::vector<std::tuple<float, float, std::string>>>(5000, lines));
    TPreviewForm& form = Open({path});
    Key(Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(form.FindBar1->FindEdit, QStringLiteral("inexistente"));
    Key(Qt::Key_Return);
    // Right after Enter the search must still be running, with its progress out of 5000 pages in
    // the status.
    ASSERT_TRUE(form.Finder().Searching()) << "the search goes on between events";
    EXPECT_NE(Status().find("Procurando"), std::string::npos) << Status();
    EXPECT_NE(Status().find("de 5000 páginas"), std::string::npos) << Status();

    // The first Escape only stops the search and leaves the bar open. The extra event turns check
    // that no later step overwrites the stopped status or moves off page 1.
    QTest::keyClick(form.FindBar1->FindEdit, Qt::Key_Escape);
    EXPECT_FALSE(form.Finder().Searching());
    EXPECT_EQ(Status(), "Busca interrompida.");
    EXPECT_TRUE(form.FindBar1->isVisible()) << "the first Escape stops, the next one closes";
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
    EXPECT_EQ(Status(), "Busca interrompida.");
    EXPECT_EQ(Page(), 1);
}

TEST_F(FindAndCopy, DraggedRectangleSelectsTextsThatCtrlCCopiesAsLines) {
    const std::string path = Path("table.rpt");
    WritePages(path, {{{1, 1, "Cliente"},
                       {3, 1, "Cidade"},
                       {1, 1.5, "Ana"},
                       {3, 1.5, "S\xE3o Paulo"},
                       {1, 2, "Bia"},
                       {3, 2, "Recife"}}});
    TPreviewForm& form = Open({path});
    QWidget* viewport = form.ScrollBox1->viewport();
    // A copy that did nothing would leave this text behind.
    QGuiApplication::clipboard()->setText(QStringLiteral("antes"));

    // The second column, from above its first row to below its last.
    const QPoint from = InViewport(2.8, 0.6), to = InViewport(4.8, 2.2);
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    // The moves between press and release make the gesture a drag rather than a click.
    QTest::mouseMove(viewport, (from + to) / 2);
    QTest::mouseMove(viewport, to);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
    EXPECT_EQ(form.Selector().Runs().size(), 3u);
    EXPECT_EQ(Overlay()->Selection().size(), 3);
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Cidade\nSão Paulo\nRecife"));

    Key(Qt::Key_A, Qt::ControlModifier);
    Key(Qt::Key_C, Qt::ControlModifier);
    const QStringList lines = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 3) << QGuiApplication::clipboard()->text().toStdString();
    for (auto [line, first, second] :
         {std::tuple{0, "Cliente", "Cidade"}, std::tuple{1, "Ana", "São Paulo"},
          std::tuple{2, "Bia", "Recife"}}) {
        EXPECT_TRUE(lines[line].startsWith(QString::fromUtf8(first))) << lines[line].toStdString();
        EXPECT_TRUE(lines[line].endsWith(QString::fromUtf8(second))) << lines[line].toStdString();
        // Each row's second text starts at the same column as "Cidade" does in the first line.
        EXPECT_EQ(lines[line].indexOf(QString::fromUtf8(second)),
                  lines[0].indexOf(QStringLiteral("Cidade")))
            << "columns kept";
    }

    // A click lets the selection go.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, InViewport(6, 6));
    EXPECT_TRUE(form.Selector().Runs().empty());
    EXPECT_TRUE(Overlay()->Selection().isEmpty());
}

TEST_F(FindAndCopy, AnotherReportInTheWindowDropsTheMatchAndTheSelection) {
    TPreviewForm& form = OpenFindReport();
    Key(Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(form.FindBar1->FindEdit, kQuery);
    Search(form.FindBar1->FindNext);
    ASSERT_EQ(Page(), 2);
    form.ScrollBox1->setFocus();
    Key(Qt::Key_A, Qt::ControlModifier);
    ASSERT_FALSE(form.Selector().Runs().empty());

    const std::string other = Path("other.rpt");
    WritePages(other, {{{1, 1, "Outro"}}, {{1, 5, kLongText}}});
    // Loading another report must drop the old match and selection. Ctrl+C then copies nothing,
    // and the clipboard keeps "antes".
    form.LoadReport(QString::fromStdString(other));
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.Selector().Runs().empty());
    EXPECT_TRUE(Overlay() == nullptr ||
                (Overlay()->Match().isEmpty() && Overlay()->Selection().isEmpty()));
    QGuiApplication::clipboard()->setText(QStringLiteral("antes"));
    form.ScrollBox1->setFocus();
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("antes"));

    // The new report is searched from its own first page.
    Search(form.FindBar1->FindNext);
    EXPECT_EQ(Page(), 2);
    EXPECT_EQ(Status(), "");
    EXPECT_FALSE(Overlay()->Match().isEmpty());
}

// While a print job runs the window can be zoomed, searched and selected in;
// the texts read meanwhile leave the job alone, which prints every page.
TEST_F(FindAndCopy, FindAndSelectionDuringAPrintJobLeaveItAlone) {
    UsePrinters();
    TPreviewForm& form = OpenFindReport();
    form.FindClick();
    form.FindBar1->FindEdit->setText(QStringLiteral("recife"));
    Search(form.FindBar1->FindNext);
    ASSERT_EQ(Page(), 3);
    auto trigger = [&](const QKeySequence& keys) {
        for (QAction* action : form.actions())
            if (action->shortcuts().contains(keys))
                action->trigger();
    };
    bool duringTheJob = false;
    // Runs inside the print job's event loop. Zooming, searching from page 3 to page 4 and
    // selecting all happen while the job is running.
    QTimer::singleShot(0, &form, [&] {
        duringTheJob = form.PrintJobRunning();
        QTest::mouseClick(form.SBZoomIn, Qt::LeftButton);
        form.FindBar1->FindEdit->setText(kQuery);
        Search(form.FindBar1->FindNext);
        EXPECT_EQ(Page(), 4);
        trigger(QKeySequence::SelectAll);
        EXPECT_FALSE(form.Selector().Runs().empty());
    });
    QTest::mouseClick(form.SBPrint, Qt::LeftButton);
    EXPECT_TRUE(duringTheJob);
    EXPECT_TRUE(Record->Errors.empty()) << Record->Errors.front();
    size_t pages = 0, ended = 0, aborted = 0;
    for (const std::string& call : PrinterCalls->Calls) {
        // Exact matches here, unlike Count's prefix test. The job must start all 5 pages and end
        // once, with no abort.
        pages += call == "StartPage";
        ended += call == "EndDoc";
        aborted += call == "AbortDoc";
    }
    EXPECT_EQ(pages, 5u);
    EXPECT_EQ(ended, 1u);
    EXPECT_EQ(aborted, 0u);
}

// A page the search cannot read ends it with the reader's error in the
// error box, from the bar's buttons as from the keys; nothing escapes into
// the event loop, which would end the program.
TEST_F(FindAndCopy, APageThatCannotBeReadEndsTheSearchInTheErrorBox) {
    fixture::ReportWriter w(2018);
    w.Header();
    for (int page = 1; page <= 3; ++page) {
        w.BeginPage();
        w.Command(Code::PrintLeft).Single(1).String("Folha " + std::to_string(page)).Single(1);
        if (page == 3)
            w.Raw(std::string_view("\xEE\xEE\xEE\xEE", 4));
        w.EndPage();
    }
    const std::string path = Path("damaged.rpt");
    w.SaveTo(path);
    TPreviewForm& form = Open({path});
    form.FindClick();
    form.FindBar1->FindEdit->setText(QStringLiteral("inexistente"));
    // Next from page 1 reaches page 3 on its way, and Previous wraps round to it. Either way the
    // search reads the damaged page, must report exactly one error and must stop.
    for (QPushButton* button : {form.FindBar1->FindNext, form.FindBar1->FindPrevious}) {
        Record->Errors.clear();
        Search(button);
        ASSERT_EQ(Record->Errors.size(), 1u) << button->text().toStdString();
        EXPECT_EQ(Record->Errors[0], "Unexpected code found in report file.");
        EXPECT_FALSE(form.Finder().Searching());
    }
}

} // namespace
} // namespace rpt::test
