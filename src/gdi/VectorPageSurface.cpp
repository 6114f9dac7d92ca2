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
// The most rectangles a drawing collects before they are filled: a drawing
// as large as a page of fine patterns goes out in parts, memory bounded.
constexpr size_t kMaxCollectedRects = 1 << 16;
// A band of more runs than this, a fine pattern over a wide area, goes to
// the page as an image: as fills it would be a rectangle for every few
// pixels, many times the size of the picture.
constexpr size_t kMaxBandRuns = 1 << 14;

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
    FillCollected();
    bandRows_ = 0;
    band_.clear();
    step_ = QRect();
}

size_t VectorPageSurface::BandRuns() const {
    const int width = step_.width();
    size_t runs = 0;
    for (int row = 0; row < bandRows_; ++row) {
        const uint32_t* line = band_.data() + static_cast<size_t>(row) * width;
        for (int x = 0; x < width; ++x)
            if (Written(line[x]) && (x == 0 || line[x] != line[x - 1]))
                ++runs;
    }
    return runs;
}

size_t VectorPageSurface::RimPixels(int row, int start, int end) const {
    const int width = step_.width();
    const uint32_t* line = band_.data() + static_cast<size_t>(row) * width;
    const uint32_t* above = row > 0 ? line - width : nullptr;
    const uint32_t* below = row + 1 < bandRows_ ? line + width : nullptr;
    size_t rim = 0;
    for (int x = start; x < end; ++x) {
        const bool beside = (x == start && (x == 0 || !Written(line[x - 1]))) ||
                            (x + 1 == end && (end == width || !Written(line[end])));
        if (beside || (above && !Written(above[x])) || (below && !Written(below[x])))
            ++rim;
    }
    return rim;
}

void VectorPageSurface::CollectRuns() {
    // Runs of a colour on each row; a run that repeats the one above it,
    // in this band or the one before, grows that rectangle instead of
    // starting another.
    const int width = step_.width();
    for (auto& [colour, runs] : runs_) {
        for (int row = 0; row < bandRows_; ++row) {
            std::map<std::pair<int, int>, QRect> next;
            const uint32_t* line = band_.data() + static_cast<size_t>(row) * width;
            const int y = bandTop_ + row;
            for (int x = 0; x < width;) {
                if (!Written(line[x]) || (line[x] | 0xFF000000u) != colour) {
                    ++x;
                    continue;
                }
                const int start = x;
                while (x < width && Written(line[x]) && (line[x] | 0xFF000000u) == colour)
                    ++x;
                runs.Rim += RimPixels(row, start, x);
                const std::pair<int, int> key{start, x};
                auto above = runs.Open.find(key);
                if (above != runs.Open.end() && above->second.bottom() == y - 1) {
                    QRect grown = above->second;
                    grown.setBottom(y);
                    next.emplace(key, grown);
                    runs.Open.erase(above);
                } else {
                    next.emplace(key, QRect(step_.left() + start, y, x - start, 1));
                }
            }
            for (const auto& [key, rect] : runs.Open)
                runs.Done.push_back(rect.translated(printable_.topLeft()));
            runs.Open = std::move(next);
        }
    }
}

void VectorPageSurface::FillCollected() {
    if (runs_.empty())
        return;
    // Each colour is filled over its own pixels and those of every colour
    // filled after it, the colours of most of the rim first: where two
    // colours meet inside a pixel of a viewer showing the page coarser than
    // the device, the pixel is a mix of the two, never of paper showing
    // through between them, and along the rim the colours beneath are
    // mostly the rim's own. One fill per colour for the whole step, bands
    // and all, leaves no seam between bands either. On the device itself
    // every pixel ends in its own colour.
    std::vector<std::pair<uint32_t, ColourRuns*>> order;
    for (auto& [colour, runs] : runs_) {
        for (const auto& [key, rect] : runs.Open)
            runs.Done.push_back(rect.translated(printable_.topLeft()));
        runs.Open.clear();
        order.emplace_back(colour, &runs);
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.second->Rim > b.second->Rim; });
    std::vector<std::vector<QRectF>> areas(order.size());
    std::vector<QRectF> after;
    for (size_t k = order.size(); k-- > 0;) {
        after.insert(after.end(), order[k].second->Done.begin(), order[k].second->Done.end());
        areas[k] = after;
    }
    painter_.resetTransform();
    ClipTo(printable_);
    painter_.setPen(Qt::NoPen);
    for (size_t k = 0; k < order.size(); ++k) {
        painter_.setBrush(QColor::fromRgb(order[k].first));
        painter_.drawRects(areas[k].data(), static_cast<int>(areas[k].size()));
    }
    runs_.clear();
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
    const bool fills = colours.size() <= kMaxFilledColours && BandRuns() <= kMaxBandRuns;
    // What the drawing collected is filled before a band it cannot take
    // in: one that goes as an image, or one whose colours would make too
    // many for fills.
    std::set<uint32_t> together = colours;
    for (const auto& [colour, runs] : runs_)
        together.insert(colour);
    if (!fills || together.size() > kMaxFilledColours)
        FillCollected();
    if (fills) {
        for (uint32_t colour : colours)
            runs_[colour];
        CollectRuns();
        size_t collected = 0;
        for (const auto& [colour, runs] : runs_)
            collected += runs.Done.size() + runs.Open.size();
        if (collected > kMaxCollectedRects)
            FillCollected();
        return;
    }
    // Text and transformed images leave the painter translated to the
    // printable area and clipped: bands are placed from the paper's corner.
    // The band lies inside the printable area, which is clip enough.
    painter_.resetTransform();
    ClipTo(printable_);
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
