#pragma once
// The forms of rpt text that know where texts lie: lines that keep their
// columns (--layout) and the placed texts as JSON (--json).
#include "preview/PositionedText.h"

#include <cstdio>
#include <span>
#include <string>

namespace rpt::cli {

// A page's lines in layout, then the form feed that ends every page.
void WriteLayoutPage(std::span<const PositionedText> texts, std::FILE* out);

// The JSON document of the pages: an array holding one array per page, each
// text an object with its page, box (x, y, width, height), baseline (inches
// from the top of the page), font, size (points) and text. Numbers are
// written with "." whatever the locale.
class JsonPagesWriter {
public:
    explicit JsonPagesWriter(std::FILE* out);
    void Page(std::span<const PositionedText> texts);
    // Closes the document.
    void Finish();

private:
    std::FILE* out_;
    bool firstPage_ = true;
};

// The number with at most four decimals, "." as the decimal point.
std::string JsonNumber(double value);

} // namespace rpt::cli
