#pragma once
// The print dialog's choices as a print job of the report: the page list
// ("1,3"), odd or even pages and reverse order as a page selection, and
// collation, duplex and colour as the job's choices over the report's own.
#include "reader/TFilePrinter.h"

#include <QPrinter>

#include <string>

namespace rpt {

struct DialogPrintJob {
    bool AllPages = true;
    // PrintRange's page range (0 0: every page) and copies (0: the report's).
    int32_t First = 0, Last = 0, Copies = 0;
    // A page selection as reports write them; empty: the range as it is.
    std::string PageSelection;
    TJobChoices Choices;
};

// What the dialog shows before the user changes anything: the report's own
// collation and duplex.
struct DialogProposal {
    bool Collate = true;
    QPrinter::DuplexMode Duplex = QPrinter::DuplexNone;
    QPrinter::ColorMode Color = QPrinter::Color;
};

// Puts the report's settings into the dialog's printer (the printer's own
// for a report that records none) and answers them.
DialogProposal ProposeReportSettings(QPrinter& printer, const TFileHeader& header);

// The job the dialog's printer asks for, on a report of `pageCount` pages;
// a choice left as proposed keeps the report's or the printer's setting.
DialogPrintJob JobFromDialog(const QPrinter& printer, QPrinter::PrintRange range,
                             const DialogProposal& proposed);

} // namespace rpt
