/*
 * Maps the platform's paper codes to standard media names and portrait sizes in hundredths of a
 * millimetre, and maps sizes back to codes. Both directions scan the table in order, so when
 * several codes share a size, the first listed wins. Letter size, for example, gives code 1, never
 * 2. A size not in the table maps to DMPAPER_USER and gets a custom media name built from its
 * millimetres.
 */
#include "print/PaperSizes.h"

#include "base/Convert.h"

#include <array>
#include <cstdlib>

namespace rpt {

namespace {

// Entries are in ascending code order. Codes 2, 4, 10 and 41 repeat the sizes of earlier entries,
// so PaperCodeForSize never returns them.
constexpr std::array kPapers{
    PaperSize{1, "na_letter_8.5x11in", 21590, 27940},
    PaperSize{2, "na_letter_8.5x11in", 21590, 27940}, // letter small
    PaperSize{3, "na_ledger_11x17in", 27940, 43180},  // tabloid
    PaperSize{4, "na_ledger_11x17in", 27940, 43180},  // ledger, printed landscape
    PaperSize{5, "na_legal_8.5x14in", 21590, 35560},
    PaperSize{6, "na_invoice_5.5x8.5in", 13970, 21590}, // statement
    PaperSize{7, "na_executive_7.25x10.5in", 18415, 26670},
    PaperSize{8, "iso_a3_297x420mm", 29700, 42000},
    PaperSize{9, "iso_a4_210x297mm", 21000, 29700},
    PaperSize{10, "iso_a4_210x297mm", 21000, 29700}, // A4 small
    PaperSize{11, "iso_a5_148x210mm", 14800, 21000},
    PaperSize{12, "jis_b4_257x364mm", 25700, 36400},
    PaperSize{13, "jis_b5_182x257mm", 18200, 25700},
    PaperSize{14, "na_foolscap_8.5x13in", 21590, 33020}, // folio
    PaperSize{20, "na_number-10_4.125x9.5in", 10478, 24130},
    PaperSize{27, "iso_dl_110x220mm", 11000, 22000},
    PaperSize{28, "iso_c5_162x229mm", 16200, 22900},
    PaperSize{37, "na_monarch_3.875x7.5in", 9843, 19050},
    PaperSize{39, "na_fanfold-us_11x14.875in", 27940, 37783}, // US standard fanfold
    PaperSize{40, "na_fanfold-eur_8.5x12in", 21590, 30480},   // German standard fanfold
    PaperSize{41, "na_foolscap_8.5x13in", 21590, 33020},      // German legal fanfold
    PaperSize{70, "iso_a6_105x148mm", 10500, 14800},
};

bool Near(int32_t a, int32_t b) {
    // The tolerance of 50 hundredths is half a millimetre: 21630 matches 21590, but 21650 does
    // not.
    return std::abs(a - b) <= 50;
}

} // namespace

// DMPAPER_USER (256) has no entry, so it answers nullopt.
std::optional<PaperSize> PaperByCode(int16_t code) {
    for (const PaperSize& paper : kPapers)
        if (paper.Code == code)
            return paper;
    return std::nullopt;
}

int16_t PaperCodeForSize(int32_t width, int32_t length) {
    for (const PaperSize& paper : kPapers)
        if (Near(paper.Width, width) && Near(paper.Length, length))
            return paper.Code;
    return DMPAPER_USER;
}

std::string MediaNameForSize(int32_t width, int32_t length) {
    // An unknown size gives DMPAPER_USER, which has no table entry, so execution falls through to
    // the custom name.
    if (const auto paper = PaperByCode(PaperCodeForSize(width, length)))
        return paper->MediaName;
    // CUPS reads the size with "." as decimal point, whatever the locale.
    const std::string size =
        FloatToStrFixed(width / 100.0, 2) + "x" + FloatToStrFixed(length / 100.0, 2) + "mm";
    // A 100 x 150 mm page (10000 x 15000) gives "custom_100.00x150.00mm_100.00x150.00mm", with the
    // same size written twice.
    return "custom_" + size + "_" + size;
}

} // namespace rpt
