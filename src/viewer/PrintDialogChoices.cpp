/*
 * Turns the print dialog's choices into a report print job, and puts a report's own settings into
 * the dialog beforehand. ProposeReportSettings runs before the dialog opens and returns what the
 * printer holds afterwards. JobFromDialog then compares the printer's state after the dialog with
 * that proposal, so it records only the collation, duplex and colour the user changed. It reads
 * the odd or even page set from the print engine's CUPS options, because the printer has no
 * accessor of its own for it.
 */
#include "viewer/PrintDialogChoices.h"

#include <QPageRanges>
#include <QPrintEngine>
#include <QPrinterInfo>

namespace rpt {

namespace {

// The print engine's CUPS options (key, value, key, value, ...), where the
// dialog puts its page set.
constexpr auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// Returns the value that follows the "page-set" key, or an empty string when there is no engine or
// no such key.
QString PageSet(const QPrinter& printer) {
    // printEngine is not a const member, but the engine is only read here.
    QPrintEngine* engine = const_cast<QPrinter&>(printer).printEngine();
    const QStringList options =
        engine ? engine->property(kCupsOptions).toStringList() : QStringList();
    // Keys and values alternate, so the loop steps by two; an unpaired trailing key is skipped.
    for (qsizetype i = 0; i + 1 < options.size(); i += 2)
        if (options[i] == QStringLiteral("page-set"))
            return options[i + 1];
    return {};
}

// Joins with commas, for example {"1", "3-5", "r"} gives "1,3-5,r"; no tokens give an empty
// string.
std::string Join(const std::vector<std::string>& tokens) {
    std::string text;
    for (const std::string& token : tokens)
        text += (text.empty() ? "" : ",") + token;
    return text;
}

} // namespace

DialogProposal ProposeReportSettings(QPrinter& printer, const TFileHeader& header) {
    DialogProposal proposal;
    // Only headers of format 2000 or later are read for collation and duplex. Their duplex codes
    // are 1 for long side, 2 for short side, and anything else for none.
    if (header.FormatVersion >= 2000) {
        printer.setCollateCopies(header.Collate != 0);
        printer.setDuplex(header.Duplex == 1   ? QPrinter::DuplexLongSide
                          : header.Duplex == 2 ? QPrinter::DuplexShortSide
                                               : QPrinter::DuplexNone);
    } else {
        // Older reports carry no collation or duplex: the printer's own, as
        // the job starts from them, not what was proposed or chosen for a
        // report before.
        const QPrinter fresh(QPrinterInfo::printerInfo(printer.printerName()));
        printer.setCollateCopies(fresh.collateCopies());
        printer.setDuplex(fresh.duplex());
    }
    // Read back from the printer, so the proposal also holds the colour mode, which nothing here
    // sets.
    proposal.Collate = printer.collateCopies();
    proposal.Duplex = printer.duplex();
    proposal.Color = printer.colorMode();
    return proposal;
}

// Copies and a page range are taken only for PageRange; other ranges keep AllPages and zero
// copies, and can carry just an odd or even token.
DialogPrintJob JobFromDialog(const QPrinter& printer, QPrinter::PrintRange range,
                             const DialogProposal& proposed) {
    DialogPrintJob job;
    const QString pageSet = PageSet(printer);
    const bool odd = pageSet == QStringLiteral("odd");
    const bool even = pageSet == QStringLiteral("even");
    std::vector<std::string> tokens;
    if (range == QPrinter::PageRange) {
        job.AllPages = false;
        job.Copies = printer.copyCount();
        const QList<QPageRanges::Range> ranges = printer.pageRanges().toRangeList();
        // A single range keeps First and Last, and odd or even is added as a token that filters
        // it.
        if (ranges.size() == 1) {
            job.First = ranges.front().from;
            job.Last = ranges.front().to;
            if (odd || even)
                tokens.push_back(odd ? "odd" : "even");
        } else if (!ranges.isEmpty()) {
            // Pages picked one by one, odd or even ones among them.
            for (const QPageRanges::Range& part : ranges) {
                if (!odd && !even) {
                    tokens.push_back(part.from == part.to ? std::to_string(part.from)
                                                          : std::to_string(part.from) + "-" +
                                                                std::to_string(part.to));
                    continue;
                }
                // With odd or even, a multi-part range is expanded page by page. For example,
                // parts 1-4 and 7 with "odd" give "1,3,7", with "even" give "2,4", and with
                // neither give "1-4,7". First and Last are then 1 and 7.
                for (int page = part.from; page <= part.to; ++page)
                    if ((page % 2 != 0) == odd)
                        tokens.push_back(std::to_string(page));
            }
            job.First = ranges.front().from;
            job.Last = ranges.back().to;
        } else {
            // An empty range list falls back to the printer's from and to pages.
            job.First = printer.fromPage();
            job.Last = printer.toPage();
        }
    } else if (odd || even) {
        tokens.push_back(odd ? "odd" : "even");
    }
    // Reverse order adds "r" to the tokens; with nothing before it, "all" is added first, giving
    // "all,r".
    if (printer.pageOrder() == QPrinter::LastPageFirst) {
        if (tokens.empty())
            tokens.push_back("all");
        tokens.push_back("r");
    }
    job.PageSelection = Join(tokens);
    if (printer.collateCopies() != proposed.Collate)
        job.Choices.Collate = printer.collateCopies();
    // Encoded back as the header codes: 2 for short side, 0 for none, and 1 for any other mode.
    if (printer.duplex() != proposed.Duplex)
        job.Choices.Duplex = printer.duplex() == QPrinter::DuplexShortSide ? 2
                             : printer.duplex() == QPrinter::DuplexNone    ? 0
                                                                           : 1;
    if (printer.colorMode() != proposed.Color)
        job.Choices.Monochrome = printer.colorMode() == QPrinter::GrayScale;
    return job;
}

} // namespace rpt
