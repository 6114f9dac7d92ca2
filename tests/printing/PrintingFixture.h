#pragma once
// Report files, temporary folders and PDF inspection for the printing tests.
#include "fixture/ReportWriter.h"

#include <QTemporaryDir>

#include <string>
#include <string_view>
#include <vector>

namespace rpt::test {

struct ReportSpec {
    int Pages = 5;
    fixture::ReportHeader Header{};
    // Page whose command 87 turns the pages after it to landscape (0: none).
    int LandscapeAfterPage = 0;
    // Raw printer data on every page.
    bool RawData = false;
    // A paper bin page 1 chooses before drawing (command 88), if any.
    std::string FirstPageBin{};
    // The records of the pages after the turn give their size turned (11 by
    // 8.5 in), as a report writer records each page's own size.
    bool TurnedRecords = false;
};

// Every page n says "Page n of the sample" in Arial and frames a box.
fixture::Bytes MultiPageReport(const ReportSpec& contents);

// A folder removed with the object.
class ScratchDir {
public:
    ScratchDir();
    std::string Path(const std::string& name) const;
    std::string Write(const std::string& name, const fixture::Bytes& bytes) const;

private:
    QTemporaryDir dir_;
};

// What pdfinfo and pdffonts tell of a PDF file.
struct PdfFacts {
    int Pages = 0;
    // "612 x 792" per page, in points rounded to whole numbers.
    std::vector<std::string> PageSizes;
    // Font names with "yes" in pdffonts' emb column, and the others.
    std::vector<std::string> EmbeddedFonts;
    std::vector<std::string> UnembeddedFonts;
    std::string Text; // pdftotext of the whole document
};
PdfFacts InspectPdf(const std::string& path);

// The name a PDF gives the face that "Arial" resolves to here, without the
// style: "LiberationSans" where fontconfig substitutes Liberation Sans,
// "Arial" (of "ArialMT") where the real face is installed.
std::string ArialFontNamePrefix();

// Output and exit status of a program.
struct ProgramResult {
    int Status = -1;
    std::string Out;
    std::string Err;
};
// The number at the start of `text` as a tool writes it, "." as decimal
// point in every locale; 0 when none is there.
double LeadingNumber(std::string_view text);

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::pair<std::string, std::string>>& env = {},
                         const std::string& workingDirectory = {});

} // namespace rpt::test
