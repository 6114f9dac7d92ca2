/*
 * Exercises the report engine's job lifecycle through TestReport: the guards that refuse drawing
 * outside a job and settings inside one, aborting a job or a page, output suppression by
 * destination, the page-selection text, the Execute loop, NewPage and the printer settings.
 * NoPrinterTest cases set flags such as Printing directly, while PrinterTest cases work against
 * SharedDevice, whose job state and call log the assertions read. TestReport records the engine's
 * Start, Finish and print calls in Calls, so call sequences are compared as lists of strings.
 */
#include "EngineFixture.h"

#include "base/Exceptions.h"
#include "device/EQuillet.h"

namespace rpt {
namespace {

using test::NoPrinterTest;
using test::PrinterTest;
using test::TestReport;
using Calls = std::vector<std::string>;

using JobGuards = NoPrinterTest;

TEST_F(JobGuards, DrawingOutsideAJobAndSettingsInsideOneAreRefusedWithTheirMessages) {
    TestReport report(nullptr);
    try {
        // With Printing false, CheckPrinting throws EQuillet with the exact message checked below;
        // reaching FAIL means nothing was thrown.
        report.CheckPrinting();
        FAIL() << "not refused";
    } catch (const EQuillet& e) {
        EXPECT_EQ(e.Message(), "Invalid method call.  Quillet is not printing.");
    }
    EXPECT_NO_THROW(report.CheckNotPrinting());
    // Setting the flag directly puts the engine in its printing state without starting a device
    // job.
    report.Printing = true;
    EXPECT_NO_THROW(report.CheckPrinting());
    try {
        report.SetCopies(3);
        FAIL() << "not refused";
    } catch (const EQuillet& e) {
        EXPECT_EQ(e.Message(), "Invalid method call.  Quillet already printing.");
    }
    // The refused SetCopies leaves the earlier count of 1 in place.
    EXPECT_EQ(report.Copies, 1);
    // Selecting a printer, by index or by name, is refused the same way while printing.
    EXPECT_THROW(report.SelectPrinterIndex(0), EQuillet);
    EXPECT_THROW(report.SelectPrinter("Laser"), EQuillet);
}

TEST_F(JobGuards, AfterAbortJobGuardedOperationsAbortSilently) {
    TestReport report(nullptr);
    report.Printing = true;
    // AbortJob marks both the job and the current page as abandoned; from then on guarded calls
    // throw EAbort rather than EQuillet.
    report.AbortJob();
    EXPECT_TRUE(report.Aborted);
    EXPECT_TRUE(report.SkipPage);
    EXPECT_THROW(report.CheckPrinting(), EAbort);
    EXPECT_THROW(report.TextWidth("x"), EAbort);
    EXPECT_THROW(report.SetBackColor(clWhite), EAbort);
}

TEST_F(JobGuards, AbortPageTwiceOnOnePageGivesBackItsNumberOnce) {
    TestReport report(nullptr);
    report.Printing = true;
    report.CurrentPage = 5;
    // The second AbortPage on the same page must not give the number back again: page 5 becomes 4
    // once, not 3.
    report.AbortPage();
    report.AbortPage();
    EXPECT_EQ(report.CurrentPage, 4);
    EXPECT_TRUE(report.SkipPage);
}

TEST_F(JobGuards, OutputIsSuppressedForSkippedPagesAndForeignDestinations) {
    TestReport report(nullptr);
    EXPECT_FALSE(report.OutputSuppressed());
    // The three destination setters store the masks compared below, and OutputSuppressed weighs
    // the engine's Kind against that mask, so with the default Kind a preview-only mask suppresses
    // output.
    report.OutputToPreviewOnly();
    EXPECT_EQ(report.OutputKinds, 0x1E);
    EXPECT_TRUE(report.OutputSuppressed());
    report.Kind = kOutputPreview;
    EXPECT_FALSE(report.OutputSuppressed());
    report.OutputToPrinterOnly();
    EXPECT_EQ(report.OutputKinds, 0x1D);
    EXPECT_TRUE(report.OutputSuppressed());
    report.OutputToBoth();
    EXPECT_EQ(report.OutputKinds, 0x1F);
    EXPECT_FALSE(report.OutputSuppressed());
    // Even the widest mask set here does not cover a Kind of 8.
    report.Kind = 8;
    EXPECT_TRUE(report.OutputSuppressed());
    report.Kind = kOutputPrinter;
    // A skipped page suppresses output whatever the destination mask allows.
    report.SkipPage = true;
    EXPECT_TRUE(report.OutputSuppressed());
}

// One row of the selection table: the PageSelection text, pages that must be selected and pages
// that must not.
struct SelectionCase {
    const char* selection;
    std::vector<int32_t> selected;
    std::vector<int32_t> notSelected;
};

class PageSelectionTable : public NoPrinterTest,
                           public testing::WithParamInterface<SelectionCase> {};

TEST_P(PageSelectionTable, SelectsThePagesTheTextNames) {
    TestReport report(nullptr);
    report.PageSelection = GetParam().selection;
    for (int32_t page : GetParam().selected)
        EXPECT_TRUE(report.PageSelected(page)) << GetParam().selection << " page " << page;
    for (int32_t page : GetParam().notSelected)
        EXPECT_FALSE(report.PageSelected(page)) << GetParam().selection << " page " << page;
}

// The rows show the rules: an empty text selects pages 1 to 9999 but not 0 or 10000, words match
// regardless of case and by their first letter as "EVEN" and "e" show, "3-" and "-4" are open at
// one end, a reversed range such as "4-2" selects nothing, and in "5,bad" page 5 is accepted
// before the unparsable token is reached.
INSTANTIATE_TEST_SUITE_P(
    Selections, PageSelectionTable,
    testing::Values(SelectionCase{"", {1, 9999}, {0, 10000}},
                    SelectionCase{"1-3,7", {1, 2, 3, 7}, {4, 6, 8}},
                    SelectionCase{"EVEN", {2, 4, 100}, {1, 3}}, SelectionCase{"e", {2, 4}, {1, 3}},
                    SelectionCase{"odd,R", {1, 3, 5}, {2, 4}}, SelectionCase{"a", {1, 77}, {}},
                    SelectionCase{"-4", {1, 2, 4}, {5}}, SelectionCase{"3-", {3, 4, 5000}, {1, 2}},
                    SelectionCase{"7-", {7}, {3}}, SelectionCase{"2-2", {2}, {1, 3}},
                    SelectionCase{"4-2", {}, {2, 3, 4}}, SelectionCase{",", {}, {1, 2}},
                    SelectionCase{"R", {}, {1, 2}}, SelectionCase{"5,bad", {5}, {}}));

TEST_F(JobGuards, ASelectionTokenThatIsNoNumberOrWordIsAConversionError) {
    TestReport report(nullptr);
    // Tokens are not trimmed, so " 4" with its space fails to convert and PageSelected throws
    // EConvertError instead of answering false.
    report.PageSelection = "2, 4";
    EXPECT_THROW(report.PageSelected(4), EConvertError);
    report.PageSelection = "x-3";
    EXPECT_THROW(report.PageSelected(1), EConvertError);
    // Page 6 matches no earlier token, so the scan reaches "bad" and throws, while page 5 is
    // answered true in the table above.
    report.PageSelection = "5,bad";
    EXPECT_THROW(report.PageSelected(6), EConvertError);
}

TEST_F(JobGuards, TheRangeFromCreationSelectsTheFirstAndLastPageOnly) {
    TestReport report(nullptr);
    // With no PageSelection text, FirstPage and LastPage bound the selection and both ends are
    // included.
    report.FirstPage = 3;
    report.LastPage = 5;
    EXPECT_FALSE(report.PageSelected(2));
    EXPECT_TRUE(report.PageSelected(3));
    EXPECT_TRUE(report.PageSelected(5));
    EXPECT_FALSE(report.PageSelected(6));
}

using JobSequence = PrinterTest;

TEST_F(JobSequence, ExecuteWithoutHandlersStartsPrintsNothingAndFinishes) {
    TestReport report(nullptr);
    // Without an OnPrintPage handler the engine still brackets the job with Start and Finish and
    // prints no page.
    report.Execute();
    EXPECT_EQ(report.Calls, (Calls{"Start()", "Finish()"}));
}

TEST_F(JobSequence, ExecuteRunsPagesWhileTheHandlerAsksForMore) {
    TestReport report(nullptr);
    report.UsesDevice = true;
    std::vector<int32_t> pages;
    // The handler gets the page by reference and its return value asks for another page; returning
    // false at 3 ends a run that saw pages 0, 1, 2 and 3.
    report.OnPrintPage = [&](TBaseReport& sender, int32_t& page) {
        pages.push_back(page);
        EXPECT_EQ(&sender, &report);
        return page < 3;
    };
    report.Execute();
    EXPECT_EQ(pages, (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(report.CurrentPage, 3);
    // Printing is cleared again once Execute returns.
    EXPECT_FALSE(report.Printing);
}

TEST_F(JobSequence, ExecuteStopsPagingOnceTheJobIsAborted) {
    TestReport report(nullptr);
    report.UsesDevice = true;
    int calls = 0;
    report.OnPrintPage = [&](TBaseReport& sender, int32_t&) {
        // The handler keeps answering true, so only the abort it requests on its second call ends
        // the loop.
        if (++calls == 2)
            sender.AbortJob();
        return true;
    };
    report.Execute();
    EXPECT_EQ(calls, 2);
}

TEST_F(JobSequence, AFailingStartStillFinishes) {
    TestReport report(nullptr);
    // StartFails makes the test report's Start throw; Execute must still call Finish before the
    // exception leaves it.
    report.StartFails = true;
    EXPECT_THROW(report.Execute(), std::runtime_error);
    EXPECT_EQ(report.Calls, (Calls{"Start()", "Finish()"}));
}

TEST_F(JobSequence, NewPageCountsDecidesSelectionAndGoesHome) {
    TestReport report(nullptr);
    // Only page 2 is selected, so the first NewPage, which makes page 1, marks it skipped.
    report.PageSelection = "2";
    BeginJob(report);
    report.SetMarginTop(1);
    report.SetOriginX(3);
    report.CursorX = 4;
    report.NewPage();
    EXPECT_EQ(report.CurrentPage, 1);
    EXPECT_TRUE(report.SkipPage);
    EXPECT_EQ(report.OriginX, 0);
    EXPECT_EQ(report.LineNumber, 1);
    EXPECT_EQ(report.AreaTop, 1);
    report.NewPage();
    EXPECT_FALSE(report.SkipPage);
    int columns = 0;
    report.OnNewColumn = [&](TBaseReport&) { ++columns; };
    // With two columns set, the next NewPage also fires OnNewColumn once.
    report.ColumnCount = 2;
    report.NewPage();
    EXPECT_EQ(columns, 1);
}

using JobSettings = PrinterTest;

TEST_F(JobSettings, CopiesOfZeroAreStoredButNotSentToThePrinter) {
    TestReport report(nullptr);
    TDevMode* record = report.DevMode();
    ASSERT_NE(record, nullptr);
    // A count of 0 is kept on the engine while dmCopies keeps its previous value of 1; a positive
    // count such as 3 reaches the record.
    report.SetCopies(0);
    EXPECT_EQ(report.Copies, 0);
    EXPECT_EQ(record->dmCopies, 1);
    report.SetCopies(3);
    EXPECT_EQ(record->dmCopies, 3);
}

TEST_F(JobSettings, OrientationTwoIsStoredWithoutTouchingThePrinter) {
    TestReport report(nullptr);
    // Orientation 2 changes only the stored value; the record stays portrait and MarginRight stays
    // 8.5.
    report.SetOrientation(2);
    EXPECT_EQ(report.Orientation, 2);
    EXPECT_EQ(report.DevMode()->dmOrientation, DMORIENT_PORTRAIT);
    EXPECT_EQ(report.MarginRight, 8.5);
    // The test expects 1 to give landscape, after which the unprintable right edge comes from the
    // reread metrics as (3300 - 3225) / 300 = 0.25.
    report.SetOrientation(1);
    EXPECT_EQ(report.Orientation, 1);
    EXPECT_EQ(report.DevMode()->dmOrientation, DMORIENT_LANDSCAPE);
    // The metrics were read again from the landscape page.
    EXPECT_EQ(report.UnprintableRight, (3300.0 - (3150 + 75)) / 300);
}

TEST_F(JobSettings, PrinterIndexBelowMinusOneIsIgnoredAndMinusOneIsTheDefault) {
    TestReport report(nullptr);
    report.SelectPrinterIndex(1);
    EXPECT_EQ(report.DeviceName(), "Mono Laser");
    // An index below -1 leaves the previous printer selected, while -1 selects "Laser 1".
    report.SelectPrinterIndex(-2);
    EXPECT_EQ(report.DeviceName(), "Mono Laser");
    report.SelectPrinterIndex(-1);
    EXPECT_EQ(report.DeviceName(), "Laser 1");
}

TEST_F(JobSettings, SelectPrinterTriesTheExactNameFirstThenContainedText) {
    TestReport report(nullptr);
    // The full "name on port" form matches exactly and also sets the port.
    EXPECT_TRUE(report.SelectPrinter("Mono Laser on LPT2:"));
    EXPECT_EQ(report.PortName(), "LPT2:");
    // "laser 1" has no exact match, so a case-insensitive contained-text search finds "Laser 1"; a
    // name matching neither way returns false.
    EXPECT_TRUE(report.SelectPrinter("laser 1"));
    EXPECT_EQ(report.DeviceName(), "Laser 1");
    EXPECT_FALSE(report.SelectPrinter("Plotter"));
}

TEST_F(JobSettings, ThePreviewNamesItsOwnDevice) {
    TestReport report(nullptr);
    // In preview the device, driver and port names are the preview's own, not the selected
    // printer's.
    report.Kind = kOutputPreview;
    EXPECT_EQ(report.DeviceName(), "Preview");
    EXPECT_EQ(report.DriverName(), "Preview");
    EXPECT_EQ(report.PortName(), "Screen");
    report.Kind = kOutputPrinter;
    EXPECT_EQ(report.DriverName(), "winspool");
}

TEST_F(JobSettings, AnOutputFileIsRefusedDuringAJob) {
    TestReport report(nullptr);
    // Outside a job the file name is passed on to the shared device.
    report.SetOutputFileName("out.prn");
    EXPECT_EQ(SharedDevice().OutputFileName(), std::optional<std::string>("out.prn"));
    report.Printing = true;
    EXPECT_THROW(report.SetOutputFileName("other.prn"), EQuillet);
}

TEST_F(JobSettings, DestroyingAnEngineDuringADeviceJobCancelsTheJob) {
    {
        // The report is destroyed at the end of this block while the shared device is in a job;
        // its destructor must end that job with exactly one AbortDoc.
        TestReport report(nullptr);
        SharedDevice().BeginJob();
    }
    EXPECT_FALSE(SharedDevice().Printing());
    EXPECT_EQ(Log->Starting("AbortDoc").size(), 1u);
}

} // namespace
} // namespace rpt
