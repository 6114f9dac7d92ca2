/*
 * Formats placed texts for the --layout and --json outputs. A layout page is the lines LayoutLines
 * builds, each followed by a newline, then a form feed. JsonPagesWriter writes "[" when made, one
 * inner array per Page call with firstPage_ choosing whether a comma leads, and the closing
 * bracket in Finish, so Finish comes last and once. Numbers go through JsonNumber and strings
 * through JsonUtf8String.
 */
#include "cli/PlacedTextOutput.h"

#include "cli/TextFormat.h"

#include "preview/TextLayout.h"

#include <charconv>
#include <cmath>

namespace rpt::cli {

void WriteLayoutPage(std::span<const PositionedText> texts, std::FILE* out) {
    for (const std::string& line : LayoutLines(texts))
        std::fprintf(out, "%s\n", line.c_str());
    std::fputc('\f', out);
}

std::string JsonNumber(double value) {
    if (!std::isfinite(value))
        return "null";
    // A ten-thousandth of an inch is far below a printer's dot.
    double rounded = std::round(value * 10000) / 10000;
    // Rounding can leave a negative zero, as -0.00003 gives round(-0.3)/10000 = -0; that compares
    // equal to 0, and assigning 0 makes it +0.
    if (rounded == 0)
        rounded = 0; // no "-0"
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, rounded);
    return std::string(buffer, result.ptr);
}

JsonPagesWriter::JsonPagesWriter(std::FILE* out) : out_(out) {
    std::fputc('[', out_);
}

void JsonPagesWriter::Page(std::span<const PositionedText> texts) {
    std::fputs(firstPage_ ? "\n  [" : ",\n  [", out_);
    firstPage_ = false;
    bool first = true;
    for (const PositionedText& t : texts) {
        std::string object = first ? "\n    {" : ",\n    {";
        first = false;
        object += "\"page\": " + std::to_string(t.Page);
        object += ", \"x\": " + JsonNumber(t.Left);
        object += ", \"y\": " + JsonNumber(t.Top);
        object += ", \"width\": " + JsonNumber(t.Width());
        object += ", \"height\": " + JsonNumber(t.Height());
        object += ", \"baseline\": " + JsonNumber(t.BaselineStart.Y);
        object += ", \"font\": " + JsonUtf8String(t.Font);
        object += ", \"size\": " + JsonNumber(t.Size);
        object += ", \"text\": " + JsonUtf8String(t.Text) + "}";
        std::fputs(object.c_str(), out_);
    }
    // An empty page stays on one line as "[]", while a filled one closes on a line of its own.
    std::fputs(first ? "]" : "\n  ]", out_);
}

void JsonPagesWriter::Finish() {
    std::fputs(firstPage_ ? "]\n" : "\n]\n", out_);
}

} // namespace rpt::cli
