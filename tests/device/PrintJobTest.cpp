/*
 * Tests the print-job cycle of TQLDevice against the logging fake: the order of driver calls from
 * BeginJob through PageBreak to EndJob or CancelJob, the device state along the way, and the
 * canvas following the current context. Each test starts with Laser 1 on LPT1: selected and an
 * empty log. JobCalls drops the information-context entries, so only context, document and page
 * calls are compared. Calls made outside a job must throw EQuillet and log nothing.
 */
#include "DeviceFixture.h"

#include "base/UserInterface.h"
#include "device/EQuillet.h"
#include "fixture/RecordingUserInterface.h"

#include <gtest/gtest.h>

namespace rpt {
namespace {

using test::FakeDevice;
using Calls = std::vector<std::string>;

class PrintJob : public testing::Test {
protected:
    void SetUp() override {
        fake.Device->SelectPrinterIndex(0); // Laser 1 on LPT1:
        // Selecting a printer logs calls of its own, so the log is cleared afterwards to leave
        // only the test's calls.
        fake.Log->Calls.clear();
    }
    Calls JobCalls() const {
        Calls calls;
        for (const std::string& call : fake.Log->Calls)
            if (call.rfind("CreateIC", 0) != 0)
                calls.push_back(call);
        return calls;
    }
    FakeDevice fake;
};

TEST_F(PrintJob, BeginAndEndWithoutPagesMakesAnEmptyDocument) {
    fake.Device->Title = "Monthly sales";
    fake.Device->BeginJob();
    EXPECT_TRUE(fake.Device->Printing());
    EXPECT_EQ(fake.Device->State(), dsDC);
    EXPECT_FALSE(fake.Device->PageOpen());
    fake.Device->EndJob();
    EXPECT_FALSE(fake.Device->Printing());
    EXPECT_EQ(fake.Device->State(), dsNone);
    EXPECT_EQ(JobCalls(), (Calls{"CreateDC(Laser 1, LPT1:, orientation 1, copies 1)",
                                 "SetAbortProc", "StartDoc(\"Monthly sales\", port)", "EndDoc"}));
}

// Three PageBreak(true) calls give three StartPage/EndPage pairs, while the PageBreak(false) calls
// log nothing.
TEST_F(PrintJob, PagesAreBracketedAndASkippedPageStartsNothing) {
    fake.Device->BeginJob();
    fake.Device->PageBreak(false);
    fake.Device->PageBreak(true);
    fake.Device->PageBreak(false);
    fake.Device->PageBreak(true);
    fake.Device->PageBreak(true);
    fake.Device->EndJob();
    const Calls calls = JobCalls();
    // This skips CreateDC, SetAbortProc and StartDoc, the three calls that BeginJob logs, as the
    // first test shows.
    const Calls pages(calls.begin() + 3, calls.end());
    EXPECT_EQ(pages, (Calls{"StartPage", "EndPage", "StartPage", "EndPage", "StartPage", "EndPage",
                            "EndDoc"}));
}

TEST_F(PrintJob, AnEmptyTitleGivesAnEmptyDocumentNameAndAnOutputFileIsPassedOn) {
    fake.Device->Title = "";
    fake.Device->SetOutputFileName("/tmp/job.prn");
    fake.Device->BeginJob();
    // An empty title gives an empty document name, and the output file name takes the place of
    // "port".
    EXPECT_EQ(fake.Log->Starting("StartDoc"), (Calls{"StartDoc(\"\", \"/tmp/job.prn\")"}));
    fake.Device->EndJob();
}

// An orientation change between pages shows up as one ResetDC at the next page break. The pen,
// brush and font set before the change must survive it. The canvas still uses the device's handle,
// which now reports a width of 3150 instead of the 2400 seen before the change.
TEST_F(PrintJob, AnOrientationChangeBetweenPagesResetsTheContextAndKeepsTheCanvasState) {
    fake.Device->BeginJob();
    TQLCanvas& canvas = fake.Device->Canvas();
    canvas.Pen().SetColor(RGB(0, 0, 255));
    canvas.Pen().SetWidth(7);
    canvas.Brush().SetStyle(bsCross);
    canvas.Font().SetName("Courier New");
    fake.Device->PageBreak(true);
    fake.Device->SetOrientation(1);
    fake.Device->PageBreak(true);
    EXPECT_EQ(fake.Log->Starting("ResetDC"), (Calls{"ResetDC(orientation 2, copies 1)"}));
    EXPECT_FALSE(fake.Device->SettingsChanged());
    EXPECT_EQ(canvas.Pen().Color(), RGB(0, 0, 255));
    EXPECT_EQ(canvas.Pen().Width(), 7);
    EXPECT_EQ(canvas.Brush().Style(), bsCross);
    EXPECT_EQ(canvas.Font().Name(), "Courier New");
    EXPECT_EQ(&canvas.Handle(), fake.Device->Handle());
    EXPECT_EQ(fake.Device->Handle()->GetDeviceCaps(HORZRES), 3150);
    fake.Device->EndJob();
}

// Outside a job, a pending orientation is applied to the information context through a single
// ResetDC. Width and height then swap: 2400 becomes the height and 3150 the width.
TEST_F(PrintJob, PrintableSizeFollowsAPendingOrientationChangeOnTheInformationContext) {
    EXPECT_EQ(fake.Device->PrintableWidth(), 2400);
    fake.Device->SetOrientation(1);
    EXPECT_EQ(fake.Device->PrintableWidth(), 3150);
    EXPECT_EQ(fake.Device->PrintableHeight(), 2400);
    EXPECT_EQ(fake.Log->Starting("ResetDC").size(), 1u);
}

TEST_F(PrintJob, CancelAbortsTheDocumentWithoutEndingIt) {
    fake.Device->BeginJob();
    fake.Device->PageBreak(true);
    fake.Device->CancelJob();
    EXPECT_FALSE(fake.Device->Printing());
    EXPECT_FALSE(fake.Device->Aborted());
    const Calls calls = JobCalls();
    // The last three calls are StartPage, AbortDoc, EndPage, and no EndDoc follows. Aborted()
    // stays false after a cancel.
    EXPECT_EQ(Calls(calls.end() - 3, calls.end()), (Calls{"StartPage", "AbortDoc", "EndPage"}));
}

TEST_F(PrintJob, JobCallsOutsideAJobAreRefused) {
    // The unary plus turns each capture-less lambda into a plain function pointer, so the braced
    // list has a single element type.
    for (auto call : {+[](TQLDevice& d) { d.PageBreak(true); }, +[](TQLDevice& d) { d.EndJob(); },
                      +[](TQLDevice& d) { d.CancelJob(); }}) {
        try {
            call(*fake.Device);
            ADD_FAILURE() << "not refused";
        } catch (const EQuillet& e) {
            EXPECT_EQ(e.Message(), "Invalid method call.  Device is not printing.");
        }
    }
    // Since SetUp cleared the log, an empty log shows that none of the refused calls reached the
    // driver.
    EXPECT_TRUE(fake.Log->Calls.empty());
}

TEST_F(PrintJob, TheInstalledAbortProcedureLetsMessagesRunAndContinuesTheJob) {
    int processed = 0;
    // The counter records each time the abort procedure lets pending messages run. AbortProc(0)
    // must run them once and return true so the job goes on.
    const fixture::ScopedUserInterface ui([&] { ++processed; });
    fake.Device->BeginJob();
    ASSERT_TRUE(fake.Driver->AbortProc);
    EXPECT_TRUE(fake.Driver->AbortProc(0));
    EXPECT_EQ(processed, 1);
    fake.Device->EndJob();
}

TEST_F(PrintJob, TheCanvasDrawsOnTheInformationContextOutsideAJob) {
    TQLCanvas& canvas = fake.Device->Canvas();
    EXPECT_EQ(fake.Device->State(), dsIC);
    EXPECT_EQ(&canvas.Handle(), fake.Device->Handle());
    EXPECT_EQ(canvas.Font().PixelsPerInch(), 300);
    fake.Device->BeginJob();
    EXPECT_EQ(&canvas.Handle(), fake.Device->Handle());
    fake.Device->EndJob();
    // After EndJob the canvas no longer holds a handle.
    EXPECT_FALSE(canvas.HandleAllocated());
}

} // namespace
} // namespace rpt
