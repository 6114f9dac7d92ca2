/*
 * Reads every byte left in the image stream into a string and hands it to DecodeImage. On success
 * it sizes the bitmap to the decoded width and height, copies the pixels into it and moves any
 * JPEG data across; the report, image type and sender are not consulted.
 */
#include "reader/ImageBlockDecoder.h"

#include "base/Stream.h"
#include "gdi/Graphics.h"
#include "image/ImageFile.h"

#include <algorithm>

namespace rpt {

void DecodeImageBlock(TBaseReport&, TStream& image, const std::string&, TBitmap& bitmap) {
    std::string bytes(static_cast<size_t>(image.Remaining()), '\0');
    image.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    Dib decoded;
    if (!DecodeImage(bytes, decoded))
        return;
    bitmap.SetSize(decoded.Width, decoded.Height);
    std::copy(decoded.Pixels.begin(), decoded.Pixels.end(), bitmap.MutablePixels().Pixels.begin());
    bitmap.MutablePixels().Jpeg = std::move(decoded.Jpeg);
}

} // namespace rpt
