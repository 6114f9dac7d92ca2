#pragma once
// JPEG images a PDF document keeps as they came. The PDF writer encodes
// every image itself, so a JPEG photo would be stored again as pixels at
// the page's resolution, many times its size. Instead the page draws a
// small placeholder image where the photo goes, and the finished document
// has each placeholder's image object replaced by the JPEG file itself
// (DCTDecode), byte for byte.
#include <QImage>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rpt {

// What a PDF reader needs to know of a JPEG file to show it: baseline or
// progressive, 8 bits, grey or colour (one or three components).
struct JpegLayout {
    int32_t Width = 0;
    int32_t Height = 0;
    int Components = 0;
};
// Nothing for a file a PDF cannot take as it is (lossless, 12-bit,
// arithmetic-coded or CMYK JPEG, or no JPEG at all).
std::optional<JpegLayout> ReadJpegLayout(std::string_view bytes);

class PdfJpegImages {
public:
    // The placeholder to draw for the JPEG, scaled to where it goes; the
    // same file drawn again (on any page) has the same placeholder, so the
    // document holds it once.
    QImage Placeholder(std::shared_ptr<const std::string> jpeg, const JpegLayout& layout);
    // The document with each placeholder's image object holding its JPEG.
    // A document that holds no placeholder is answered as it is.
    std::string Substitute(std::string document) const;

private:
    struct Kept {
        std::shared_ptr<const std::string> Jpeg;
        JpegLayout Layout;
        QByteArray Pixels; // the placeholder's RGB bytes, as the writer stores them
    };
    std::vector<Kept> kept_;
    // Each file's placeholder, by the file's bytes (held by kept_).
    std::map<std::string_view, QImage> placeholders_;
};

} // namespace rpt
