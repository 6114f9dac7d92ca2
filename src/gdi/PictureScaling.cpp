#include "gdi/PictureScaling.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace rpt {

Dib ScaledToFit(const Dib& pixels, const TRect& area, int32_t size) {
    const int32_t width = area.Width(), height = area.Height();
    if (width <= 0 || height <= 0 || size <= 0)
        return Dib();
    // The longer side is `size`; the other one keeps the proportion.
    const double scale = double(size) / std::max(width, height);
    const int32_t outWidth = std::max(1, int32_t(std::lround(width * scale)));
    const int32_t outHeight = std::max(1, int32_t(std::lround(height * scale)));

    // Qt reads the pixels in place: the DIB's rows are 32-bit XRGB.
    const QImage whole(reinterpret_cast<const uchar*>(pixels.Pixels.data()), pixels.Width,
                       pixels.Height, qsizetype(pixels.Width) * 4, QImage::Format_RGB32);
    const QImage scaled =
        whole.copy(area.Left, area.Top, width, height)
            .scaled(outWidth, outHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_RGB32);
    Dib out(outWidth, outHeight);
    for (int32_t y = 0; y < outHeight; ++y)
        std::memcpy(&out.Pixels[size_t(y) * outWidth], scaled.constScanLine(y),
                    size_t(outWidth) * 4);
    return out;
}

} // namespace rpt
