/*
 * Chooses an output picture format from the text after a file name's last dot, in any letter case,
 * and gives the accepted extensions for messages.
 */
#include "image/ImageFileFormat.h"

#include "base/Convert.h"

namespace rpt {

std::optional<ImageFileFormat> ImageFileFormatForName(std::string_view fileName) {
    const size_t dot = fileName.rfind('.');
    const size_t slash = fileName.rfind('/');
    // A dot before the last slash belongs to a directory, so "out.v2/page" has no extension and
    // gets no format.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && slash > dot))
        return std::nullopt;
    const std::string extension = UpperCaseAscii(fileName.substr(dot + 1));
    if (extension == "PNG")
        return ImageFileFormat::Png;
    if (extension == "PPM" || extension == "PNM")
        return ImageFileFormat::Ppm;
    if (extension == "BMP")
        return ImageFileFormat::Bmp;
    if (extension == "JPG" || extension == "JPEG")
        return ImageFileFormat::Jpeg;
    return std::nullopt;
}

const char* ImageFileExtensions() {
    return ".png, .ppm, .pnm, .bmp or .jpg";
}

} // namespace rpt
