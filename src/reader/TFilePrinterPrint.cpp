#include "reader/TFilePrinter.h"

#include "base/Convert.h"
#include "base/DateTime.h"
#include "base/Exceptions.h"
#include "base/UserInterface.h"
#include "device/SharedDevice.h"
#include "device/TQLDevice.h"
#include "device/Translate.h"
#include "engine/TPageCaches.h"

#include <algorithm>

namespace rpt {

namespace {

// Ends the device job, empties the caches and closes the file however the
// job ends. On the normal path Close runs in full and may raise (a spooler
// that refuses the document); while a job error is already on its way out,
// that first error is the one the caller sees.
class PrintJobGuard {
public:
    explicit PrintJobGuard(TFilePrinter& printer) : printer_(printer) {}
    ~PrintJobGuard() {
        if (!open_)
            return;
        try {
            Close();
        } catch (const std::exception&) {
        }
    }
    PrintJobGuard(const PrintJobGuard&) = delete;
    PrintJobGuard& operator=(const PrintJobGuard&) = delete;

    void Close() {
        open_ = false;
        // The engine's half of the cleanup runs even when ending the
        // device job raises.
        struct EngineCleanup {
            TFilePrinter& printer;
            ~EngineCleanup() {
                printer.CloseStream();
                printer.Printing = false;
            }
        } engine{printer_};
        const TPageCaches caches(printer_);
        if (SharedDevice().Printing())
            SharedDevice().EndJob();
    }

private:
    TFilePrinter& printer_;
    bool open_ = true;
};

} // namespace

void TFilePrinter::Start() {
    PrintRange(0, 0, 0);
}

void TFilePrinter::Finish() {}

void TFilePrinter::Execute() {
    PrintRange(0, 0, 0);
}

void TFilePrinter::PrintRange(int32_t first, int32_t last, int32_t copies) {
    if (NoPrinters()) {
        UI().ShowError(Translate("No printers are defined, aborting print job."));
        return;
    }
    CheckNotPrinting();
    JobDateTime = Now();
    NextOrientation = 2;
    BusyCursor busy;
    // Each job starts from the printer's own settings, which its header then
    // changes: an orientation, bin, duplex or colour that a report before
    // left (a header that leaves the orientation alone, an older format
    // without bin or duplex, a choice made for one job) is not this one's.
    Device().RestorePrinterDefaults();
    if (!OpenReportFile())
        return;
    PrintJobGuard job(*this);

    if (copies > 0)
        SetCopies(copies);
    if (JobChoices.Collate)
        SetCollate(*JobChoices.Collate);
    if (JobChoices.Duplex)
        SetDuplex(*JobChoices.Duplex);
    if (JobChoices.Monochrome)
        Device().SetMonochrome(*JobChoices.Monochrome);
    Device().Title = JobTitle;
    Device().BeginJob();
    // The job's context may differ from the one measured before: another
    // printer chosen, or the paper the header asked for.
    ReadDeviceMetrics();
    BeginJobState();

    // Page numbers below 1 are never selected: the range starts at page 1.
    const int32_t from = std::max(first, 1);
    const int32_t to = (last < 1 || last >= TotalPages) ? TotalPages : last;
    const bool reverse = UpperCaseAscii(PageSelection).find('R') != std::string::npos;
    int32_t total = 0;
    if (OnPrintProgress)
        for (int32_t page = from; page <= to; ++page)
            total += PageSelected(page) ? 1 : 0;
    int32_t printed = 0;
    // Each page starts from the state pages 1 to page - 1 leave, in
    // whatever order and from whichever page the range runs.
    auto playPage = [&](int32_t page) {
        // The user stopped the job (the viewer's progress window): it ends
        // here, and nothing more reaches the printer.
        if (Device().Aborted())
            Abort();
        EnterPage(page);
        SkipPage = !(PageSelected(page) && !Aborted);
        // The page record gives the page's size, which a printer that has
        // any paper (the built-in PDF printer) takes for its sheet.
        GotoPage(page);
        Device().FitPaperToPage(PageWidth, PageHeight);
        if (!SkipPage && OnPrintProgress)
            OnPrintProgress(++printed, total);
        Device().PageBreak(!SkipPage);
        // A page break applies changed settings (command 87's orientation):
        // the page is laid out on the paper as it now lies.
        ReadDeviceMetrics();
        UI().ProcessMessages();
        PlayPageCommands();
        CurrentPage = page;
        UI().ProcessMessages();
    };
    if (reverse)
        for (int32_t page = to; page >= from; --page)
            playPage(page);
    else
        for (int32_t page = from; page <= to; ++page)
            playPage(page);
    job.Close();
}

} // namespace rpt
