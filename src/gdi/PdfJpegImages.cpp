/*
 * Embeds JPEG files in a PDF as their own compressed bytes rather than as pixels. Placeholder
 * gives each distinct JPEG a 3 x 2 image whose pixels carry its index in kept_. Once the PDF has
 * been written, Substitute finds each image object of that size, reads its stream back, matches
 * the pixels to a kept JPEG and rewrites the object as a DCTDecode stream of that JPEG. Because
 * the objects change length, it then rewrites the in-use cross-reference offsets and the startxref
 * number. ReadJpegLayout supplies the size and colour count that the new dictionary states.
 */
#include "gdi/PdfJpegImages.h"

#include <QByteArray>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <map>

namespace rpt {

namespace {

// A placeholder is 3 x 2 pixels: the first holds a mark that no drawing
// of ours makes alone, the others the placeholder's number.
constexpr int kPlaceholderWidth = 3, kPlaceholderHeight = 2;

// Eighteen RGB bytes, three per pixel, row by row; Substitute compares a stream read back from the
// PDF with exactly these bytes.
QByteArray PlaceholderPixels(uint32_t number) {
    QByteArray rgb;
    const uint8_t bytes[kPlaceholderWidth * kPlaceholderHeight * 3] = {
        0x4A,
        0x50,
        0x47, // "JPG"
        0xD8,
        0x1F,
        0x07,
        static_cast<uint8_t>(number >> 24),
        static_cast<uint8_t>(number >> 16),
        static_cast<uint8_t>(number >> 8),
        static_cast<uint8_t>(number),
        0x5A,
        0xA5,
        0x3C,
        0xC3,
        0x96,
        0x69,
        0x0F,
        0xF0};
    rgb.append(reinterpret_cast<const char*>(bytes), sizeof bytes);
    return rgb;
}

// One object to replace: the original bytes from "N 0 obj" up to the "\nendstream\nendobj\n" that
// closes it, and the text that goes in their place.
struct Edit {
    qsizetype Start, End;
    QByteArray Replacement;
};

} // namespace

// Walks the marker segments after the start marker, skipping each one by its length, up to the
// first frame header; anything it cannot follow gives nullopt.
std::optional<JpegLayout> ReadJpegLayout(std::string_view bytes) {
    auto byte = [&](size_t at) { return static_cast<uint8_t>(bytes[at]); };
    if (bytes.size() < 4 || byte(0) != 0xFF || byte(1) != 0xD8)
        return std::nullopt;
    size_t at = 2;
    while (at + 4 <= bytes.size()) {
        if (byte(at) != 0xFF)
            return std::nullopt;
        const uint8_t marker = byte(at + 1);
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) // end of image or scan before any frame
            return std::nullopt;
        // The big-endian length counts its own two bytes, so the next marker is at at + 2 +
        // length; a length under 2 would not move forward.
        const size_t length = static_cast<size_t>(byte(at + 2)) << 8 | byte(at + 3);
        if (length < 2 || at + 2 + length > bytes.size())
            return std::nullopt;
        // Baseline, extended and progressive Huffman frames.
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
            if (length < 8)
                return std::nullopt;
            JpegLayout layout;
            const int precision = byte(at + 4);
            // Height and width are big-endian: bytes 0x01 0xE0 give 480.
            layout.Height = byte(at + 5) << 8 | byte(at + 6);
            layout.Width = byte(at + 7) << 8 | byte(at + 8);
            layout.Components = byte(at + 9);
            if (precision != 8 || layout.Width == 0 || layout.Height == 0 ||
                (layout.Components != 1 && layout.Components != 3))
                return std::nullopt;
            return layout;
        }
        // Any other frame kind is one a PDF reader need not know.
        if (marker >= 0xC3 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
            return std::nullopt;
        at += 2 + length;
    }
    return std::nullopt;
}

QImage PdfJpegImages::Placeholder(std::shared_ptr<const std::string> jpeg,
                                  const JpegLayout& layout) {
    // Keyed by the JPEG's bytes, so the same file drawn twice reuses one placeholder and one
    // entry; a new one is numbered with the next index into kept_.
    if (const auto found = placeholders_.find(*jpeg); found != placeholders_.end())
        return found->second;
    const QByteArray pixels = PlaceholderPixels(static_cast<uint32_t>(kept_.size()));
    QImage image(kPlaceholderWidth, kPlaceholderHeight, QImage::Format_RGB32);
    for (int y = 0; y < kPlaceholderHeight; ++y)
        for (int x = 0; x < kPlaceholderWidth; ++x) {
            const qsizetype at = (static_cast<qsizetype>(y) * kPlaceholderWidth + x) * 3;
            image.setPixel(x, y,
                           qRgb(static_cast<uint8_t>(pixels[at]),
                                static_cast<uint8_t>(pixels[at + 1]),
                                static_cast<uint8_t>(pixels[at + 2])));
        }
    placeholders_.emplace(*jpeg, image);
    kept_.push_back(Kept{std::move(jpeg), layout, pixels});
    return image;
}

std::string PdfJpegImages::Substitute(std::string document) const {
    if (kept_.empty())
        return document;
    // The numbers differ, so each entry's pixels form a distinct key.
    std::map<QByteArray, const Kept*> byPixels;
    for (const Kept& kept : kept_)
        byPixels.emplace(kept.Pixels, &kept);
    const QByteArray pdf = QByteArray::fromStdString(document);

    // The writer's image objects of the placeholder's size, with their
    // stream: "N 0 obj\n<<\n/Type /XObject\n/Subtype /Image\n/Width 3\n/Height 2\n ...".
    const QRegularExpression object(
        QStringLiteral(
            "(\\d+) 0 obj\\n<<\\n/Type /XObject\\n/Subtype /Image\\n/Width %1\\n/Height %2\\n")
            .arg(kPlaceholderWidth)
            .arg(kPlaceholderHeight));
    const QString text = QString::fromLatin1(pdf);
    std::vector<Edit> edits;
    for (auto it = object.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const qsizetype start = match.capturedStart();
        const qsizetype streamAt = pdf.indexOf(">>\nstream\n", start);
        // Skips the 10 bytes of ">>\nstream\n" to reach the data.
        const qsizetype dataAt = streamAt + 10;
        const qsizetype end = pdf.indexOf("\nendstream\nendobj\n", dataAt);
        if (streamAt < 0 || end < 0)
            continue;
        const QByteArray dictionary = pdf.mid(start, streamAt - start);
        QByteArray data = pdf.mid(dataAt, end - dataAt);
        // Flate data is inflated for comparison; qUncompress expects a 4-byte big-endian size
        // first, and 3 * 2 * 3 = 18 fits in the last byte. A stream under any other filter cannot
        // be compared and is left alone.
        if (dictionary.contains("/FlateDecode")) {
            // qUncompress wants the expected size first.
            const int size = kPlaceholderWidth * kPlaceholderHeight * 3;
            data.prepend(QByteArray("\0\0\0", 3) + char(size));
            data = qUncompress(data);
        } else if (dictionary.contains("/Filter")) {
            continue;
        }
        const auto found = byPixels.find(data);
        // A 3 x 2 image whose pixels match no entry stays as it was written.
        if (found == byPixels.end())
            continue;
        const Kept& kept = *found->second;
        QByteArray replacement = match.captured(1).toLatin1() + " 0 obj\n<<\n/Type /XObject\n"
                                                                "/Subtype /Image\n";
        replacement +=
            "/Width " + QByteArray::number(kept.Layout.Width) + "\n/Height " +
            QByteArray::number(kept.Layout.Height) + "\n/BitsPerComponent 8\n/ColorSpace " +
            (kept.Layout.Components == 1 ? "/DeviceGray" : "/DeviceRGB") + "\n/Length " +
            QByteArray::number(qsizetype(kept.Jpeg->size())) + "\n/Filter /DCTDecode\n>>\nstream\n";
        replacement += QByteArray::fromStdString(*kept.Jpeg);
        // The edit stops where the original "\nendstream" begins, so that text closes the new
        // stream, whose /Length is exactly the JPEG's size.
        edits.push_back(Edit{start, end, replacement});
    }
    if (edits.empty())
        return document;

    // The cross-reference table's offsets move with the objects behind each
    // replacement.
    auto moved = [&](qsizetype offset) {
        // Only edits ending at or before the offset move it: a 100-byte object replaced by 5100
        // bytes before offset 9000 moves that offset to 14000.
        qsizetype shift = 0;
        for (const Edit& edit : edits)
            if (edit.End <= offset)
                shift += edit.Replacement.size() - (edit.End - edit.Start);
        return offset + shift;
    };
    // Only the last cross-reference section and its trailer are rewritten.
    const qsizetype xref = pdf.lastIndexOf("\nxref\n");
    const qsizetype trailer = pdf.indexOf("trailer\n", xref);
    const qsizetype startxref = pdf.indexOf("startxref\n", trailer);
    if (xref < 0 || trailer < 0 || startxref < 0)
        return document;
    QByteArray table = pdf.mid(xref + 1, trailer - xref - 1);
    // Only in-use entries are matched and rewritten, as 10-digit zero-padded offsets; free entries
    // keep their text.
    const QRegularExpression entry(QStringLiteral("(\\d{10}) 00000 n"));
    QString tableText = QString::fromLatin1(table);
    QByteArray rebuilt;
    qsizetype from = 0;
    for (auto it = entry.globalMatch(tableText); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        rebuilt += table.mid(from, match.capturedStart() - from);
        char number[16];
        std::snprintf(number, sizeof number, "%010lld",
                      static_cast<long long>(moved(match.captured(1).toLongLong())));
        rebuilt += number;
        rebuilt += " 00000 n";
        from = match.capturedEnd();
    }
    rebuilt += table.mid(from);

    QByteArray out;
    out.reserve(pdf.size());
    qsizetype at = 0;
    // Edits are in document order, as the global match found them, so the text copied between them
    // rebuilds the body.
    for (const Edit& edit : edits) {
        out += pdf.mid(at, edit.Start - at);
        out += edit.Replacement;
        at = edit.End;
    }
    // The body runs up to the newline before "xref", and the rebuilt table follows it.
    out += pdf.mid(at, xref + 1 - at);
    out += rebuilt;
    // Skips the 10 bytes of "startxref\n"; the number that follows is replaced by the table's
    // moved offset, and the rest of the file is copied unchanged.
    const qsizetype numberAt = startxref + 10;
    const qsizetype numberEnd = pdf.indexOf('\n', numberAt);
    out += pdf.mid(trailer, numberAt - trailer);
    out += QByteArray::number(moved(xref + 1));
    out += pdf.mid(numberEnd);
    return out.toStdString();
}

} // namespace rpt
