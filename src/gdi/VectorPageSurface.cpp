#include "gdi/VectorPageSurface.h"

#include "gdi/Dib.h"
#include "gdi/PdfJpegImages.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <map>
#include <set>

namespace rpt {

namespace {

constexpr uint32_t kPaper = 0x00FFFFFFu;
// A band of more colours than this goes to the page as an image.
constexpr size_t kMaxFilledColours = 8;

bool Written(uint32_t pixel) {
    return (pixel >> 24) != 0;
}

} // namespace

VectorPageSurface::VectorPageSurface(QPainter& painter, const QRect& printable, bool imageMasks,
                                     PdfJpegImages* jpegs)
    : painter_(painter), printable_(printable), imageMasks_(imageMasks), jpegs_(jpegs) {}

VectorPageSurface::~VectorPageSurface() = default;

void VectorPageSurface::BeginStep(const QRect& box) {
    step_ = box & QRect(0, 0, Width(), Height());
    bandRows_ = 0;
    if (!step_.isEmpty())
        StartBand(step_.top());
}

void VectorPageSurface::StartBand(int top) {
    bandTop_ = top;
    bandRows_ = std::min(kBandRows, step_.bottom() + 1 - top);
    band_.assign(static_cast<size_t>(step_.width()) * static_cast<size_t>(bandRows_), kPaper);
}

uint32_t& VectorPageSurface::Pixel(int x, int y) {
    if (bandRows_ == 0 || !step_.contains(x, y) || y < bandTop_) {
        discard_ = kPaper;
        return discard_;
    }
    while (y >= bandTop_ + bandRows_) {
        FlushBand();
        StartBand(bandTop_ + bandRows_);
    }
    return band_[static_cast<size_t>(y - bandTop_) * step_.width() + (x - step_.left())];
}

void VectorPageSurface::EndStep() {
    if (bandRows_ > 0)
        FlushBand();
    bandRows_ = 0;
    band_.clear();
    step_ = QRect();
}

void VectorPageSurface::FillRuns(QRgb colour) {
    // Runs of the colour on each row; a run that repeats the one above it
    // grows that rectangle instead of starting another. The rectangles are
    // filled at once, as one path.
    const int width = step_.width();
    std::map<std::pair<int, int>, QRect> open;
    std::vector<QRectF> rects;
    auto close = [&](const QRect& rect) { rects.push_back(rect.translated(printable_.topLeft())); };
    for (int row = 0; row < bandRows_; ++row) {
        std::map<std::pair<int, int>, QRect> next;
        const uint32_t* line = band_.data() + static_cast<size_t>(row) * width;
        for (int x = 0; x < width;) {
            if (!Written(line[x]) || (line[x] | 0xFF000000u) != colour) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < width && Written(line[x]) && (line[x] | 0xFF000000u) == colour)
                ++x;
            const std::pair<int, int> key{start, x};
            const int y = bandTop_ + row;
            auto above = open.find(key);
            if (above != open.end()) {
                QRect grown = above->second;
                grown.setBottom(y);
                next.emplace(key, grown);
                open.erase(above);
            } else {
                next.emplace(key, QRect(step_.left() + start, y, x - start, 1));
            }
        }
        for (const auto& [key, rect] : open)
            close(rect);
        open = std::move(next);
    }
    for (const auto& [key, rect] : open)
        close(rect);
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(QColor::fromRgb(colour));
    painter_.drawRects(rects.data(), static_cast<int>(rects.size()));
}

void VectorPageSurface::FlushBand() {
    std::set<uint32_t> colours;
    for (uint32_t pixel : band_)
        if (Written(pixel)) {
            colours.insert(pixel | 0xFF000000u);
            if (colours.size() > kMaxFilledColours)
                break;
        }
    if (colours.empty())
        return;
    // Text and transformed images leave the painter translated to the
    // printable area and clipped: bands are placed from the paper's corner.
    // The band lies inside the printable area, which is clip enough.
    painter_.resetTransform();
    ClipTo(printable_);
    if (colours.size() <= kMaxFilledColours) {
        for (uint32_t colour : colours)
            FillRuns(colour);
        return;
    }
    // Unwritten pixels have no alpha and leave the page as it is, through
    // the image's mask or, where masks are not allowed, a clip.
    const bool whole = std::all_of(band_.begin(), band_.end(), Written);
    const QImage image(reinterpret_cast<const uchar*>(band_.data()), step_.width(), bandRows_,
                       static_cast<qsizetype>(step_.width()) * 4,
                       whole ? QImage::Format_RGB32 : QImage::Format_ARGB32);
    if (!whole && !imageMasks_) {
        painter_.setClipRegion(WrittenRegion(), Qt::IntersectClip);
        clip_.reset();
    }
    painter_.drawImage(QPoint(printable_.left() + step_.left(), printable_.top() + bandTop_),
                       image);
}

void VectorPageSurface::ClipTo(const QRect& rect) {
    if (clip_ == rect)
        return;
    painter_.setClipRect(rect);
    clip_ = rect;
}

QRegion VectorPageSurface::WrittenRegion() const {
    QRegion region;
    const int width = step_.width();
    for (int row = 0; row < bandRows_; ++row) {
        const uint32_t* line = band_.data() + static_cast<size_t>(row) * width;
        for (int x = 0; x < width;) {
            if (!Written(line[x])) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < width && Written(line[x]))
                ++x;
            region += QRect(printable_.left() + step_.left() + start,
                            printable_.top() + bandTop_ + row, x - start, 1);
        }
    }
    return region;
}

QPainter& VectorPageSurface::Painter(const QRect& clip, const std::vector<QPainterPath>& paths) {
    painter_.resetTransform();
    ClipTo(clip.translated(printable_.topLeft()) & printable_);
    painter_.translate(printable_.topLeft());
    if (!paths.empty()) {
        for (const QPainterPath& path : paths)
            painter_.setClipPath(path, Qt::IntersectClip);
        clip_.reset();
    }
    return painter_;
}

void VectorPageSurface::IntersectClip(const QRectF& rect) {
    painter_.setClipRect(rect, Qt::IntersectClip);
    clip_.reset();
}

void VectorPageSurface::IntersectClip(const QPainterPath& path) {
    painter_.setClipPath(path, Qt::IntersectClip);
    clip_.reset();
}

} // namespace rpt

namespace rpt {

QTransform VectorPageSurface::Origin() const {
    return QTransform::fromTranslate(printable_.left(), printable_.top());
}

void VectorPageSurface::DrawImage(const QRectF& target, const QImage& image) {
    if (imageMasks_ || !image.hasAlphaChannel() || image.isNull()) {
        painter_.drawImage(target, image);
        return;
    }
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QRegion opaque;
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width();) {
            if (qAlpha(line[x]) < 128) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < argb.width() && qAlpha(line[x]) >= 128)
                ++x;
            opaque += QRect(start, y, x - start, 1);
        }
    }
    QPainterPath shape;
    shape.addRegion(opaque);
    QTransform toTarget;
    toTarget.translate(target.left(), target.top());
    toTarget.scale(target.width() / argb.width(), target.height() / argb.height());
    painter_.save();
    painter_.setClipPath(toTarget.map(shape), Qt::IntersectClip);
    painter_.drawImage(target, argb);
    painter_.restore();
}

} // namespace rpt

namespace rpt {

bool VectorPageSurface::DrawJpeg(const QRectF& target, const Dib& pixels) {
    if (!jpegs_ || !pixels.Jpeg)
        return false;
    const std::optional<JpegLayout> layout = ReadJpegLayout(*pixels.Jpeg);
    if (!layout)
        return false;
    painter_.drawImage(target, jpegs_->Placeholder(pixels.Jpeg, *layout));
    return true;
}

} // namespace rpt
