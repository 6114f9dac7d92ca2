#pragma once
// The picture formats a page bitmap is written in, chosen by the output
// file's extension, so a name ending in ".bmp" never holds PNG bytes.
#include <optional>
#include <string_view>

namespace rpt {

enum class ImageFileFormat { Png, Ppm, Bmp, Jpeg };

// The format named by the extension (".png", ".ppm" or ".pnm", ".bmp",
// ".jpg" or ".jpeg", in any letter case), or none for any other name.
std::optional<ImageFileFormat> ImageFileFormatForName(std::string_view fileName);

// The extensions accepted, for messages: ".png, .ppm, .pnm, .bmp or .jpg".
const char* ImageFileExtensions();

} // namespace rpt
