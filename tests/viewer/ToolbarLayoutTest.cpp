// Every text of the toolbar is whole and every control reachable, at any
// font, page count and window width (and, in the scaled runs, screen scale).
#include "ViewerFixture.h"

#include "viewer/ScrollBoxWidget.h"

#include <QFontMetrics>

namespace rpt::test {
namespace {

// The thirteen toolbar controls in design order: eight buttons, then the labels and fields.
std::vector<QWidget*> ToolbarControls(TPreviewForm& form) {
    return {form.SBZoomIn,   form.SBZoomOut, form.SBZoomPageWidth, form.SBZoomPage, form.SBPrevPage,
            form.SBNextPage, form.SBPrint,   form.SBDone,          form.Label1,     form.ZoomEdit,
            form.Label2,     form.PageEdit,  form.PageLabel};
}

// Each control lies wholly inside the panel and on no other (the speed
// buttons share their one-pixel borders, as designed).
void ExpectWholeAndApart(TPreviewForm& form) {
    const std::vector<QWidget*> controls = ToolbarControls(form);
    for (size_t i = 0; i < controls.size(); ++i) {
        SCOPED_TRACE(controls[i]->objectName().toStdString());
        EXPECT_TRUE(controls[i]->isVisible());
        // contentsRect leaves out the panel's frame, so a control lying on the border fails as
        // well.
        EXPECT_TRUE(form.Panel2->contentsRect().contains(controls[i]->geometry()))
            << "panel " << form.Panel2->width() << " x " << form.Panel2->height();
        for (size_t j = i + 1; j < controls.size(); ++j) {
            // The overlap of two controls. Only two tool buttons may overlap, and only by one
            // column, as neighbours 24 apart and 25 wide do.
            const QRect shared = controls[i]->geometry() & controls[j]->geometry();
            const bool buttons =
                qobject_cast<QToolButton*>(controls[i]) && qobject_cast<QToolButton*>(controls[j]);
            EXPECT_TRUE(shared.isEmpty() || (buttons && shared.width() == 1))
                << controls[j]->objectName().toStdString();
        }
    }
    // The scroll box must begin no higher than the panel's bottom row, so a wrapped toolbar has to
    // push it down.
    EXPECT_GE(form.ScrollBox1->geometry().top(), form.Panel2->geometry().bottom());
}

void ExpectLabelsHoldTheirText(TPreviewForm& form) {
    for (QLabel* label : {form.Label1, form.Label2, form.PageLabel}) {
        SCOPED_TRACE(label->text().toStdString());
        const QFontMetrics metrics(label->font());
        // The whole text's advance must fit the contents width at the label's current font, so no
        // character is cut.
        EXPECT_GE(label->contentsRect().width(), metrics.horizontalAdvance(label->text()));
        EXPECT_GE(label->contentsRect().height(), metrics.height());
    }
}

TEST_F(ViewerTest, EveryLabelHoldsItsWholeTextAtAnyFontAndPageCount) {
    // 1234 pages give the longest page label checked, "Página 1234 de 1234".
    TPreviewForm& form = Open({WriteReport("many.rpt", 1234)});
    QFont big = form.font();
    big.setPixelSize(22);
    QFont wide(QStringLiteral("DejaVu Sans Mono"));
    wide.setPointSize(12);
    wide.setBold(true);
    // The default font, a 22-pixel one, and a bold 12-point monospaced one.
    for (const QFont& font : {form.font(), big, wide}) {
        SCOPED_TRACE(font.toString().toStdString());
        form.setFont(font);
        form.FirstPageClick();
        // Lets the relayout after the font and page change happen before anything is measured.
        QCoreApplication::processEvents();
        EXPECT_EQ(PageLabelText(), "Página 1 de 1234");
        ExpectLabelsHoldTheirText(form);
        form.LastPageClick();
        QCoreApplication::processEvents();
        EXPECT_EQ(PageLabelText(), "Página 1234 de 1234");
        ExpectLabelsHoldTheirText(form);
        ExpectWholeAndApart(form);
        // The fields are wide enough for their longest texts.
        for (auto [field, widest] :
             {std::pair{form.ZoomEdit, "200.0"}, std::pair{form.PageEdit, "65535"}})
            EXPECT_GT(field->width(), QFontMetrics(field->font()).horizontalAdvance(widest));
    }
}

TEST_F(ViewerTest, NarrowWindowWrapsTheToolbarAndCutsNothing) {
    TPreviewForm& form = Open({WriteReport("many.rpt", 1234)});
    form.LastPageClick();
    // Down to 60 pixels wide, the controls must wrap into more rows instead of being cut or
    // overlapping.
    for (int width : {616, 400, 250, 60}) {
        SCOPED_TRACE(width);
        form.resize(width, 451);
        QCoreApplication::processEvents();
        ExpectWholeAndApart(form);
        ExpectLabelsHoldTheirText(form);
    }
    // After the narrow widths the panel has grown. Back at 616 it must return to the single
    // 41-pixel row.
    EXPECT_GT(form.Panel2->height(), 41) << "the controls went into further rows";
    form.resize(616, 451);
    QCoreApplication::processEvents();
    EXPECT_EQ(form.Panel2->height(), 41);
}

} // namespace
} // namespace rpt::test
