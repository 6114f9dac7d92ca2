#pragma once
// What the pages of a PDF document draw with: its path-painting operators
// (the PDF reference's S, s, f, F, f*, B, B*, b, b* and n) in the pages'
// content streams, and its images.
#include <string>

namespace rpt::test {

struct PdfDrawing {
    int PathPaintings = 0;
    int Images = 0;
};
PdfDrawing CountDrawing(const std::string& pdf);

} // namespace rpt::test
