#pragma once
// Which of a printer's own media a page goes on when the printer may lack
// the report's paper: the medium of the same size, else the smallest that
// holds the page (turned if need be), else the printer's default with the
// page scaled to fit, as a driver substitutes paper.
#include "print/PageGeometry.h"

#include <vector>

namespace rpt {

enum class TMediaFit {
    mfSame,   // the printer has the paper
    mfLarger, // a larger medium, the page at its full size
    mfScaled, // the default medium, the page scaled to fit
};

struct MediaChoice {
    PrinterMedia Media; // the printer's medium, as the printer names it
    TMediaFit Fit = TMediaFit::mfSame;
};

// Sizes in hundredths of a millimetre, portrait or not.
MediaChoice ChooseMedia(const std::vector<PrinterMedia>& available,
                        const PrinterMedia& printerDefault, int32_t width, int32_t length);

} // namespace rpt
