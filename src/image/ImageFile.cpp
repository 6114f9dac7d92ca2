#include "image/ImageFile.h"

#include "base/Exceptions.h"
#include "base/Stream.h"
#include "base/TextCodec.h"
#include "gdi/PdfJpegImages.h"
#include "image/ImageFileFormat.h"
#include "image/PngWriter.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include <unistd.h>

namespace rpt {

namespace {

QImage ToQImage(const Dib& pixels) {
    QImage image(pixels.Width, pixels.Height,
                 pixels.HasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int32_t y = 0; y < pixels.Height; ++y)
        std::memcpy(image.scanLine(y), &pixels.Pixels[static_cast<size_t>(y) * pixels.Width],
                    static_cast<size_t>(pixels.Width) * 4);
    return image;
}

// Binary PPM: a header and the RGB bytes of each row.
bool WritePpm(const Dib& pixels, std::FILE* file) {
    if (std::fprintf(file, "P6\n%d %d\n255\n", pixels.Width, pixels.Height) < 0)
        return false;
    std::vector<unsigned char> row(static_cast<size_t>(pixels.Width) * 3);
    for (int32_t y = 0; y < pixels.Height; ++y) {
        const uint32_t* in = &pixels.Pixels[static_cast<size_t>(y) * pixels.Width];
        for (int32_t x = 0; x < pixels.Width; ++x) {
            row[size_t(x) * 3] = static_cast<unsigned char>(in[x] >> 16);
            row[size_t(x) * 3 + 1] = static_cast<unsigned char>(in[x] >> 8);
            row[size_t(x) * 3 + 2] = static_cast<unsigned char>(in[x]);
        }
        if (std::fwrite(row.data(), 1, row.size(), file) != row.size())
            return false;
    }
    return true;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Writes the picture into the open file; false when a write fails.
bool WriteImageFile(const Dib& pixels, QFileDevice& file, ImageFileFormat format) {
    if (format == ImageFileFormat::Bmp || format == ImageFileFormat::Jpeg) {
        QImageWriter writer(&file, format == ImageFileFormat::Bmp ? "bmp" : "jpeg");
        writer.setQuality(90);
        return writer.write(ToQImage(pixels)) && file.flush();
    }
    // The PNG and PPM writers write a C stream: one over a copy of the
    // file's descriptor, closed (and so flushed) before the file is.
    const int descriptor = dup(file.handle());
    std::unique_ptr<std::FILE, FileCloser> stream(descriptor >= 0 ? fdopen(descriptor, "wb")
                                                                  : nullptr);
    if (!stream) {
        if (descriptor >= 0)
            close(descriptor);
        return false;
    }
    const bool written = format == ImageFileFormat::Png ? WritePng(pixels, stream.get())
                                                        : WritePpm(pixels, stream.get());
    return std::fclose(stream.release()) == 0 && written;
}

} // namespace

void SaveImage(const Dib& pixels, const std::string& fileName) {
    const std::optional<ImageFileFormat> format = ImageFileFormatForName(fileName);
    if (!format)
        throw EStreamError("Cannot write \"" + SystemTextInMessage(fileName) +
                           "\": the name must end in " + ImageFileExtensions());
    // A picture that cannot be written whole leaves what the name held: a
    // file as it was, a symbolic link pointing where it did.
    const QString name = QString::fromStdString(fileName);
    std::unique_ptr<QFileDevice> file;
    if (WrittenInPlace(fileName))
        file = std::make_unique<QFile>(name);
    else
        file = std::make_unique<QSaveFile>(name);
    auto* saveFile = dynamic_cast<QSaveFile*>(file.get());
    const bool written = !pixels.Empty() && file->open(QIODevice::WriteOnly) &&
                         WriteImageFile(pixels, *file, *format) &&
                         (!saveFile || saveFile->commit());
    if (!written)
        throw EStreamError("Cannot write \"" + SystemTextInMessage(fileName) + "\"");
}

namespace {

// The formats recognised by their first bytes; the image type a report
// records is free text and is not trusted.
const char* SniffFormat(std::string_view b) {
    auto starts = [&](const char* magic, size_t n) {
        return b.size() >= n && std::memcmp(b.data(), magic, n) == 0;
    };
    if (starts("\xFF\xD8\xFF", 3))
        return "jpeg";
    if (starts("\x89PNG\r\n\x1A\n", 8))
        return "png";
    if (starts("GIF87a", 6) || starts("GIF89a", 6))
        return "gif";
    if (starts("BM", 2))
        return "bmp";
    return nullptr;
}

// Whether a BMP's uncompressed pixel rows reach past its bytes. The decoder
// would make the missing rows up, so a few bytes could claim a picture of
// any size; the report's own bitmaps are refused the same way.
bool RowsMissing(std::string_view b) {
    auto byte = [&](size_t at) { return static_cast<uint32_t>(static_cast<uint8_t>(b[at])); };
    auto u16 = [&](size_t at) { return byte(at) | byte(at + 1) << 8; };
    auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    if (b.size() < 26)
        return false;
    const uint32_t pixelsAt = u32(10), headerSize = u32(14);
    int64_t width, height;
    uint32_t bits, compression = 0;
    if (headerSize == 12) {
        width = u16(18);
        height = static_cast<int16_t>(u16(20));
        bits = u16(24);
    } else if (headerSize >= 40 && b.size() >= 34) {
        width = static_cast<int32_t>(u32(18));
        height = static_cast<int32_t>(u32(22));
        bits = u16(28);
        compression = u32(30);
    } else {
        return false;
    }
    // Run-length and embedded JPEG or PNG pixels may rightly be short.
    constexpr uint32_t kPlain = 0, kBitFields = 3, kAlphaBitFields = 6;
    if ((compression != kPlain && compression != kBitFields && compression != kAlphaBitFields) ||
        width <= 0 || height == 0)
        return false;
    const uint64_t stride = (static_cast<uint64_t>(width) * bits + 31) / 32 * 4;
    const uint64_t rows = static_cast<uint64_t>(height < 0 ? -height : height);
    if (pixelsAt > b.size())
        return true;
    const uint64_t available = b.size() - pixelsAt;
    return stride != 0 && rows > available / stride;
}

} // namespace

bool DecodeImage(std::string_view bytes, Dib& pixels) {
    const char* format = SniffFormat(bytes);
    if (!format || (std::strcmp(format, "bmp") == 0 && RowsMissing(bytes)))
        return false;
    QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    QSize size = reader.size();
    // Refuse before decoding what would be larger than any page bitmap.
    if (size.isValid() && int64_t(size.width()) * size.height() > kMaxBitmapPixels)
        return false;
    QImage image = reader.read();
    if (image.isNull() || int64_t(image.width()) * image.height() > kMaxBitmapPixels)
        return false;
    Dib out(image.width(), image.height());
    if (std::strcmp(format, "jpeg") == 0)
        if (const std::optional<JpegLayout> layout = ReadJpegLayout(bytes);
            layout && layout->Width == out.Width && layout->Height == out.Height)
            out.Jpeg = std::make_shared<const std::string>(bytes);
    // Converted a band of rows at a time: a converted copy of the whole
    // picture beside the decoded one and the Dib would hold it three times
    // (a one-bit picture 32 times over).
    const int width = image.width();
    const int band =
        std::max(1, static_cast<int>((size_t{4} << 20) / (static_cast<size_t>(width) * 4)));
    const bool plain = image.format() == QImage::Format_RGB32; // copied as it is
    for (int top = 0; top < image.height(); top += band) {
        const int rows = std::min(band, image.height() - top);
        const QImage converted =
            plain ? image : image.copy(0, top, width, rows).convertToFormat(QImage::Format_RGB32);
        const int from = plain ? top : 0;
        for (int y = 0; y < rows; ++y)
            std::memcpy(&out.Pixels[static_cast<size_t>(top + y) * out.Width],
                        converted.constScanLine(from + y), static_cast<size_t>(width) * 4);
    }
    pixels = std::move(out);
    return true;
}

} // namespace rpt
