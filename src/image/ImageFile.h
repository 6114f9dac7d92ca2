#pragma once
// Image files in and out of the platform's pixel format.
#include "gdi/Dib.h"

#include <string>
#include <string_view>

namespace rpt {

// Writes the pixels in the format the file name's extension chooses
// (ImageFileFormatForName); raises EStreamError for any other name and when
// the file cannot be written, leaving no partial file behind.
void SaveImage(const Dib& pixels, const std::string& fileName);

// Decodes image bytes whose format the content itself shows (JPEG, PNG, GIF,
// BMP); answers false and leaves `pixels` alone for anything else.
bool DecodeImage(std::string_view bytes, Dib& pixels);

} // namespace rpt
