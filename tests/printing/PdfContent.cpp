/*
 * Counts how a PDF draws. Each content stream named by a /Contents reference is found by its
 * object number, inflated when Flate-compressed, and split into bare words, and the path-painting
 * operators among them are tallied. Images are counted by their subtype.
 */
#include "printing/PdfContent.h"

#include <QByteArray>

#include <algorithm>
#include <cctype>
#include <regex>
#include <set>

namespace rpt::test {

namespace {

// The stream of object `number`, inflated when it is compressed.
std::string StreamOf(const std::string& pdf, const std::string& number) {
    // The header must start the file or follow a line break, so "12 0 obj" is not found inside
    // "112 0 obj".
    const std::regex header("(^|[\\r\\n])" + number + " 0 obj");
    std::smatch found;
    if (!std::regex_search(pdf, found, header))
        return {};
    const size_t object = static_cast<size_t>(found.position(0));
    const size_t stream = pdf.find("stream", object);
    const size_t end = pdf.find("endstream", stream);
    if (stream == std::string::npos || end == std::string::npos)
        return {};
    // Skips the keyword's six letters and the end of line after it (CRLF, CR or LF), which is not
    // part of the data.
    size_t start = stream + 6;
    if (pdf.compare(start, 2, "\r\n") == 0)
        start += 2;
    else if (pdf[start] == '\n' || pdf[start] == '\r')
        ++start;
    // The text between the header and the keyword is the object's dictionary, where a filter is
    // named.
    const std::string dictionary = pdf.substr(object, stream - object);
    std::string body = pdf.substr(start, end - start);
    if (dictionary.find("/FlateDecode") == std::string::npos)
        return body;
    // qUncompress reads zlib data after the expected size (big-endian),
    // and grows its buffer when the guess is short.
    QByteArray zipped(4, '\0');
    // Eight times the compressed size plus 1024: a 2,000-byte body guesses 17,024 bytes.
    const uint32_t guess = static_cast<uint32_t>(body.size() * 8 + 1024);
    for (int i = 0; i < 4; ++i)
        zipped[i] = static_cast<char>((guess >> (24 - 8 * i)) & 0xFF);
    zipped.append(body.data(), static_cast<qsizetype>(body.size()));
    const QByteArray inflated = qUncompress(zipped);
    return std::string(inflated.constData(), static_cast<size_t>(inflated.size()));
}

} // namespace

PdfDrawing CountDrawing(const std::string& pdf) {
    PdfDrawing drawing;
    // Stroking, filling, fill-and-stroke and no-paint operators, each of which ends a path.
    static const std::set<std::string> painting = {"S", "s",  "f", "F",  "f*",
                                                   "B", "B*", "b", "b*", "n"};
    const std::regex contents("/Contents (\\d+) 0 R");
    for (auto it = std::sregex_iterator(pdf.begin(), pdf.end(), contents);
         it != std::sregex_iterator(); ++it) {
        const std::string content = StreamOf(pdf, (*it)[1].str());
        // Operators are the bare words outside strings, names and numbers.
        std::string word;
        // Counts the gathered word when it is a painting operator, then starts afresh; called at
        // every delimiter and at the stream's end.
        auto finish = [&] {
            if (!word.empty() && painting.count(word))
                ++drawing.PathPaintings;
            word.clear();
        };
        // In "0 0 10 10 re f" the words are 0, 0, 10, 10, re and f, and only f counts.
        for (size_t i = 0; i < content.size(); ++i) {
            const char c = content[i];
            if (c == '(') {
                finish();
                // Skips a literal string to its matching close bracket, counting nested brackets
                // and stepping over escaped characters, so letters in text are not taken as
                // operators.
                for (int depth = 0; i < content.size(); ++i) {
                    if (content[i] == '\\')
                        ++i;
                    else if (content[i] == '(')
                        ++depth;
                    else if (content[i] == ')' && --depth == 0)
                        break;
                }
            } else if (c == '<' || c == '/' || c == '[' || c == ']' || c == '>') {
                finish();
                if (c == '<' && i + 1 < content.size() && content[i + 1] != '<')
                    i = std::min(content.find('>', i), content.size());
                // A name runs to whitespace or a delimiter, so /F1 is not read as the operator F.
                if (c == '/')
                    while (i + 1 < content.size() &&
                           !std::isspace(static_cast<unsigned char>(content[i + 1])) &&
                           std::string_view("/[]<>()").find(content[i + 1]) ==
                               std::string_view::npos)
                        ++i;
            } else if (std::isspace(static_cast<unsigned char>(c))) {
                finish();
            } else {
                word += c;
            }
        }
        finish();
    }
    // Counted over the whole file, not only the page streams.
    for (size_t at = pdf.find("/Subtype /Image"); at != std::string::npos;
         at = pdf.find("/Subtype /Image", at + 1))
        ++drawing.Images;
    return drawing;
}

} // namespace rpt::test
