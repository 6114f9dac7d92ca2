/*
 * Drives the preview window through its own buttons, typing, keys and wheel events, then checks
 * that the page and zoom fields, the preview's current page and zoom, and the page actually drawn
 * all agree. Each test opens a form through the ViewerTest fixture on a report written with a
 * known page count and then acts only as a user would. ShownPage, PageLabelText and ZoomText read
 * back what the window displays. Record->Errors collects the errors the window would show, so an
 * empty list means no action failed.
 */
#include "ViewerFixture.h"

#include "viewer/ScrollBoxWidget.h"

#include <QWheelEvent>

namespace rpt::test {
namespace {

// Two next clicks and then one previous click take page 1 to 3 and back to 2. The label, the page
// field and the drawn page must all move with the preview's counter.
TEST_F(ViewerTest, PageFieldsFollowThePageShown) {
    TPreviewForm& form = Open({WriteReport("ten.rpt", 10)});
    EXPECT_EQ(ShownPage(), 1);
    QTest::mouseClick(form.SBNextPage, Qt::LeftButton);
    QTest::mouseClick(form.SBNextPage, Qt::LeftButton);
    EXPECT_EQ(PageLabelText(), "Página 3 de 10");
    EXPECT_EQ(form.PageEdit->text().toStdString(), "3");
    EXPECT_EQ(ShownPage(), 3);
    QTest::mouseClick(form.SBPrevPage, Qt::LeftButton);
    EXPECT_EQ(PageLabelText(), "Página 2 de 10");
    EXPECT_EQ(form.PageEdit->text().toStdString(), "2");
    EXPECT_EQ(ShownPage(), 2);
}

// Typing the page already shown must not redraw anything. Text that is not a number must leave the
// page alone, and a page past the end must be clamped to the last page.
TEST_F(ViewerTest, TypedPageIsShownAndTheSamePageIsNotPlayedAgain) {
    TPreviewForm& form = Open({WriteReport("ten.rpt", 10)});
    Type(form.PageEdit, "5");
    EXPECT_EQ(form.FilePreview1->CurrentPage, 5);
    EXPECT_EQ(PageLabelText(), "Página 5 de 10");
    EXPECT_EQ(ShownPage(), 5);

    // The label is overwritten by hand so that any refresh caused by typing "5" again would show
    // up here.
    form.PageLabel->setText("untouched");
    Type(form.PageEdit, "5");
    EXPECT_EQ(PageLabelText(), "untouched");

    // "x7" is not read as 7: the page stays at 5 and the field keeps the raw text.
    Type(form.PageEdit, "x7");
    EXPECT_EQ(form.FilePreview1->CurrentPage, 5);
    EXPECT_EQ(form.PageEdit->text().toStdString(), "x7");

    // The report has ten pages, so 99 shows page 10 and the field is rewritten to "10".
    Type(form.PageEdit, "99");
    EXPECT_EQ(form.FilePreview1->CurrentPage, 10);
    EXPECT_EQ(form.PageEdit->text().toStdString(), "10");
    EXPECT_EQ(ShownPage(), 10);
    EXPECT_TRUE(Record->Errors.empty());
}

// The page is also taken when the field loses focus, not only through Type. The window is
// activated and the field focused so that Tab really moves focus away from it.
TEST_F(ViewerTest, LeavingThePageFieldGoesToTheTypedPage) {
    TPreviewForm& form = Open({WriteReport("ten.rpt", 10)});
    form.activateWindow();
    form.PageEdit->setFocus();
    form.PageEdit->setText("4");
    QTest::keyClick(form.PageEdit, Qt::Key_Tab);
    EXPECT_EQ(form.FilePreview1->CurrentPage, 4);
}

// Each case gives what is typed, the text the field then shows and the zoom the preview takes.
// Zooms are clamped to 10..200, so 500 gives 200 and 5 gives 10. The field is rewritten with one
// decimal while the preview keeps the full value, so 12.34 shows as 12.3. Exponent notation is
// accepted, so 1.5e2 is 150.
TEST_F(ViewerTest, TypedZoomGoesToThePreviewWithItsRules) {
    TPreviewForm& form = Open({WriteReport("ten.rpt", 10)});
    struct Case {
        const char* typed;
        const char* shown;
        double zoom;
    };
    const Case cases[] = {
        {"150", "150.0", 150},    {"500", "200.0", 200},     {"5", "10.0", 10},
        {"12.34", "12.3", 12.34}, {"150.5", "150.5", 150.5}, {"1.5e2", "150.0", 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Type(form.ZoomEdit, c.typed);
        EXPECT_EQ(ZoomText(), c.shown);
        EXPECT_DOUBLE_EQ(form.FilePreview1->GetZoomFactor(), c.zoom);
    }
    EXPECT_TRUE(Record->Errors.empty());
}

// A comma decimal, an empty field, letters and an inner space do not parse. The field keeps
// exactly what was typed and the zoom stays at its opening value of 100.
TEST_F(ViewerTest, TypedZoomThatIsNotANumberChangesNothing) {
    TPreviewForm& form = Open({WriteReport("ten.rpt", 10)});
    for (const char* typed : {"150,5", "", "abc", "1 50"}) {
        SCOPED_TRACE(typed);
        Type(form.ZoomEdit, typed);
        EXPECT_EQ(ZoomText(), typed);
        EXPECT_EQ(form.FilePreview1->GetZoomFactor(), 100.0);
    }
}

// -1 and -2 are commands rather than zooms: -1 fits the whole page and -2 fits the page width. The
// fit factors are read from the preview first, so the check does not depend on the window's size.
TEST_F(ViewerTest, NegativeTypedZoomFitsThePageOrItsWidth) {
    TPreviewForm& form = Open({WriteReport("ten.rpt", 10)});
    const double wholePage = form.FilePreview1->ZoomPageFactor();
    const double pageWidth = form.FilePreview1->ZoomPageWidthFactor();
    Type(form.ZoomEdit, "-1");
    EXPECT_DOUBLE_EQ(form.FilePreview1->GetZoomFactor(), wholePage);
    EXPECT_EQ(ZoomText(), FloatToStrFixed(wholePage, 1));
    Type(form.ZoomEdit, "-2");
    EXPECT_DOUBLE_EQ(form.FilePreview1->GetZoomFactor(), pageWidth);
}

// The report has a default-size first page and an 11 by 8.5 second page. For each fit button, the
// fit chosen on page 1 must be recomputed on page 2, and again on the way back, rather than
// carried over as a number.
TEST_F(ViewerTest, AFittingZoomRefitsEachPageToItsOwnSize) {
    fixture::ReportWriter writer;
    writer.Header({});
    writer.BeginPage().EndPage();
    writer.BeginPage({.width = 11.0f, .height = 8.5f}).EndPage();
    writer.SaveTo(Path("mixed.rpt"));
    TPreviewForm& form = Open({Path("mixed.rpt")});
    TFilePreview& preview = *form.FilePreview1;
    for (QToolButton* fit : {form.SBZoomPage, form.SBZoomPageWidth}) {
        SCOPED_TRACE(fit->objectName().toStdString());
        // Each round starts on page 1 so that the fit is first taken on the portrait page.
        preview.PrintPage(1);
        QTest::mouseClick(fit, Qt::LeftButton);
        const double portrait = preview.GetZoomFactor();
        QTest::mouseClick(form.SBNextPage, Qt::LeftButton);
        ASSERT_EQ(preview.CurrentPage, 2);
        const double landscape =
            fit == form.SBZoomPage ? preview.ZoomPageFactor() : preview.ZoomPageWidthFactor();
        EXPECT_NE(landscape, portrait);
        EXPECT_DOUBLE_EQ(preview.GetZoomFactor(), landscape);
        EXPECT_EQ(ZoomText(), FloatToStrFixed(landscape, 1));
        // The landscape page is drawn at its own fit.
        ASSERT_NE(preview.PageImage(), nullptr);
        // The drawn width is expected to scale linearly with the zoom, within one pixel; at a zoom
        // of 50 it would be 528.
        EXPECT_NEAR(preview.PageImage()->Width(), 1056 * landscape / 100, 1);
        QTest::mouseClick(form.SBPrevPage, Qt::LeftButton);
        EXPECT_DOUBLE_EQ(preview.GetZoomFactor(), portrait);
    }
    // A zoom chosen by hand stays from page to page.
    Type(form.ZoomEdit, "150");
    QTest::mouseClick(form.SBNextPage, Qt::LeftButton);
    EXPECT_EQ(ZoomText(), "150.0");
    EXPECT_TRUE(Record->Errors.empty());
}

// Without a report, each fit button reports one error, so two clicks give two identical messages.
// The zoom stays at 100 and the window stays open.
TEST_F(ViewerTest, FitButtonsWithoutAReportShowTheNotPrintingError) {
    TPreviewForm& form = Open();
    QTest::mouseClick(form.SBZoomPageWidth, Qt::LeftButton);
    QTest::mouseClick(form.SBZoomPage, Qt::LeftButton);
    EXPECT_EQ(Record->Errors,
              (std::vector<std::string>(2, "Invalid method call.  Quillet is not printing.")));
    EXPECT_EQ(form.FilePreview1->GetZoomFactor(), 100.0);
    EXPECT_TRUE(form.isVisible());
}

// The zoom buttons step by 10: one step in takes 100 to 110, and two steps out take it to 90.
TEST_F(ViewerTest, ZoomButtonsStepTheZoomAndRewriteTheField) {
    TPreviewForm& form = Open({WriteReport("ten.rpt", 10)});
    QTest::mouseClick(form.SBZoomIn, Qt::LeftButton);
    EXPECT_EQ(ZoomText(), "110.0");
    QTest::mouseClick(form.SBZoomOut, Qt::LeftButton);
    QTest::mouseClick(form.SBZoomOut, Qt::LeftButton);
    EXPECT_EQ(ZoomText(), "90.0");
    QTest::mouseClick(form.SBZoomPage, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(form.FilePreview1->GetZoomFactor(), form.FilePreview1->ZoomPageFactor());
    // The page drawn is the page at the new zoom.
    const auto* image = form.FilePreview1->PageImage();
    ASSERT_NE(image, nullptr);
    // (To a logical pixel: on a scaled screen the sheet is rounded to device pixels.)
    EXPECT_NEAR(image->Width(), 816 * form.FilePreview1->GetZoomFactor() / 100, 1);
}

// Focus is put on the scroll box so the keys reach the form rather than the page field. PageDown
// and PageUp step one page, Ctrl+End and Ctrl+Home jump to the last and first page, and Ctrl+= and
// Ctrl+- step the zoom by 10.
TEST_F(ViewerTest, KeysStepPagesAndZoom) {
    TPreviewForm& form = Open({WriteReport("ten.rpt", 10)});
    form.ScrollBox1->setFocus();
    QTest::keyClick(&form, Qt::Key_PageDown);
    QTest::keyClick(&form, Qt::Key_PageDown);
    EXPECT_EQ(form.FilePreview1->CurrentPage, 3);
    EXPECT_EQ(ShownPage(), 3);
    QTest::keyClick(&form, Qt::Key_PageUp);
    EXPECT_EQ(form.FilePreview1->CurrentPage, 2);
    EXPECT_EQ(ShownPage(), 2);
    QTest::keyClick(&form, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(PageLabelText(), "Página 10 de 10");
    EXPECT_EQ(ShownPage(), 10);
    QTest::keyClick(&form, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(form.FilePreview1->CurrentPage, 1);
    EXPECT_EQ(ShownPage(), 1);
    QTest::keyClick(&form, Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_EQ(ZoomText(), "110.0");
    QTest::keyClick(&form, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(ZoomText(), "100.0");
}

// A delta of 120 is one notch. With Ctrl, +120 zooms 100 to 110 and -240 zooms down two steps to
// 90 without scrolling. Without a modifier, -120 scrolls down and leaves the zoom alone.
TEST_F(ViewerTest, CtrlWheelZoomsAndThePlainWheelScrolls) {
    TPreviewForm& form = Open({WriteReport("ten.rpt", 10)});
    QWidget* viewport = form.ScrollBox1->viewport();
    // The event is built at viewport point (50,50), with its global position mapped from that
    // point, and sent straight to the viewport instead of being queued.
    auto wheel = [&](int delta, Qt::KeyboardModifiers modifiers) {
        QWheelEvent event(QPointF(50, 50), viewport->mapToGlobal(QPointF(50, 50)), QPoint(),
                          QPoint(0, delta), Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(viewport, &event);
    };
    wheel(120, Qt::ControlModifier);
    EXPECT_EQ(ZoomText(), "110.0");
    wheel(-240, Qt::ControlModifier);
    EXPECT_EQ(ZoomText(), "90.0");
    EXPECT_EQ(form.ScrollBox1->VertScrollBar().Position, 0);
    wheel(-120, Qt::NoModifier);
    EXPECT_GT(form.ScrollBox1->VertScrollBar().Position, 0);
    EXPECT_EQ(ZoomText(), "90.0");
}

} // namespace
} // namespace rpt::test

namespace rpt::test {
namespace {

// Sends one unmodified vertical wheel event straight to the viewport; a negative delta scrolls
// down.
void Wheel(QWidget* viewport, int delta) {
    QWheelEvent event(QPointF(50, 50), viewport->mapToGlobal(QPointF(50, 50)), QPoint(),
                      QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(viewport, &event);
}

// Page 1 is scrolled to its bottom, and the wheel must turn the page only after a full notch of
// 120 has been pushed past the end, landing at the top of page 2. Scrolling up from the top of
// page 2 returns to the bottom of page 1. The last page never turns forward.
TEST_F(ViewerTest, WheelGoesOnFromTheBottomOfAPageToTheTopOfTheNextAndBack) {
    TPreviewForm& form = Open({WriteReport("three.rpt", 3)});
    ScrollBoxWidget& box = *form.ScrollBox1;
    // The bottom is the largest scroll position: the scroll range minus the visible height.
    const auto bottom = [&] { return box.VertScrollBar().Range - box.ClientHeight(); };
    // Capped at 200 notches, so a box that never reaches its bottom fails the assert below instead
    // of looping forever.
    for (int step = 0; step < 200 && box.VertScrollBar().Position < bottom(); ++step)
        Wheel(box.viewport(), -120);
    ASSERT_EQ(box.VertScrollBar().Position, bottom());
    EXPECT_EQ(form.FilePreview1->CurrentPage, 1) << "reaching the bottom stays on the page";
    // Two half notches of -60 are sent: the first alone must not turn the page, so the overshoot
    // is added up across events.
    Wheel(box.viewport(), -60);
    EXPECT_EQ(form.FilePreview1->CurrentPage, 1) << "half a step past the end is not a turn";
    Wheel(box.viewport(), -60);
    EXPECT_EQ(form.FilePreview1->CurrentPage, 2);
    EXPECT_EQ(box.VertScrollBar().Position, 0);
    EXPECT_EQ(PageLabelText(), "Página 2 de 3");
    EXPECT_EQ(ShownPage(), 2);

    Wheel(box.viewport(), 120);
    EXPECT_EQ(form.FilePreview1->CurrentPage, 1);
    EXPECT_EQ(ShownPage(), 1);
    EXPECT_EQ(box.VertScrollBar().Position, bottom());
    // At the bottom of page 1, a further notch up is an ordinary scroll because the page is not at
    // its top.
    Wheel(box.viewport(), 120);
    EXPECT_EQ(form.FilePreview1->CurrentPage, 1);
    EXPECT_LT(box.VertScrollBar().Position, bottom()) << "an ordinary scroll up";

    // Jumps to the last page and places it at its bottom before scrolling down; the position must
    // stay at the bottom.
    form.LastPageClick();
    box.SetVertPosition(bottom());
    Wheel(box.viewport(), -120);
    EXPECT_EQ(form.FilePreview1->CurrentPage, 3) << "nothing after the last page";
    EXPECT_EQ(ShownPage(), 3);
    EXPECT_EQ(box.VertScrollBar().Position, bottom());
    EXPECT_TRUE(Record->Errors.empty());
}

// A fit chosen by button, or by typing -2, stays a fit: after each resize the zoom is recomputed
// for the new width or page. Any other zoom, here one step in, ends the fitting, and later resizes
// leave the zoom as it was.
TEST_F(ViewerTest, FittingZoomsStayInForceWhileTheWindowIsResizedUntilAnotherZoomIsChosen) {
    TPreviewForm& form = Open({WriteReport("ten.rpt", 10)});
    TFilePreview& preview = *form.FilePreview1;
    // Events are processed twice, so events posted while the first batch runs are also handled
    // before the checks.
    const auto resize = [&](int width, int height) {
        form.resize(width, height);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    };
    // Formats the current zoom with one decimal, the form the zoom field is expected to hold.
    const auto shown = [&] {
        return QString::number(preview.GetZoomFactor(), 'f', 1).toStdString();
    };

    QTest::mouseClick(form.SBZoomPageWidth, Qt::LeftButton);
    const double narrow = preview.GetZoomFactor();
    resize(900, 500);
    EXPECT_GT(preview.GetZoomFactor(), narrow);
    EXPECT_DOUBLE_EQ(preview.GetZoomFactor(), preview.ZoomPageWidthFactor());
    EXPECT_EQ(ZoomText(), shown());

    QTest::mouseClick(form.SBZoomPage, Qt::LeftButton);
    const double whole = preview.GetZoomFactor();
    resize(900, 800);
    EXPECT_GT(preview.GetZoomFactor(), whole);
    EXPECT_DOUBLE_EQ(preview.GetZoomFactor(), preview.ZoomPageFactor());
    EXPECT_EQ(ZoomText(), shown());

    Type(form.ZoomEdit, "-2");
    resize(700, 800);
    EXPECT_DOUBLE_EQ(preview.GetZoomFactor(), preview.ZoomPageWidthFactor()) << "typed -2 fits too";

    QTest::mouseClick(form.SBZoomIn, Qt::LeftButton);
    const double chosen = preview.GetZoomFactor();
    resize(620, 450);
    EXPECT_DOUBLE_EQ(preview.GetZoomFactor(), chosen) << "another zoom ends the fitting";
    EXPECT_TRUE(Record->Errors.empty());
}

} // namespace
} // namespace rpt::test
