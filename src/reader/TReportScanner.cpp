/*
 * Lists a report by walking its next-page links with a TPageChainWalk. It copies each record's
 * fields from the printer into a TPageInfo for the page visitor, then leaves command reading to
 * the printer.
 */
#include "reader/TReportScanner.h"

#include "reader/TFilePrinter.h"
#include "reader/TPageChainWalk.h"

namespace rpt {

void TReportScanner::Scan(const PageVisitor& onPage, const CommandVisitor& onCommand) {
    printer_.ResetPagePosition();
    TPageChainWalk chain(printer_, &TFilePrinter::NextPagePos);
    while (chain.Next()) {
        TPageInfo page;
        page.Number = printer_.CurrentPage;
        page.Offset = printer_.CurPagePos;
        page.Prev = printer_.PrevPagePos;
        page.Next = printer_.NextPagePos;
        page.Width = printer_.PageWidth;
        page.Height = printer_.PageHeight;
        onPage(page);
        // With no command visitor, a page's commands are never read.
        if (onCommand)
            ScanCommands(onCommand);
    }
}

void TReportScanner::ScanCommands(const CommandVisitor& onCommand) {
    printer_.ForEachCommand(onCommand);
}

} // namespace rpt
