#include "gdi/TextCollectorDeviceContext.h"

#include "base/Rounding.h"
#include "gdi/FontImpl.h"

#include <QRectF>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <utility>

namespace rpt {

TextCollectorDeviceContext::TextCollectorDeviceContext(int dpi, int width, int height)
    : dpi_(dpi), width_(width), height_(height) {
    state_.Font = StockSystemFont();
}

int TextCollectorDeviceContext::GetDeviceCaps(int index) const {
    switch (index) {
    case TECHNOLOGY:
        return DT_RASPRINTER;
    case HORZRES:
    case PHYSICALWIDTH:
        return width_;
    case VERTRES:
    case PHYSICALHEIGHT:
        return height_;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return dpi_;
    case HORZSIZE:
        return dpi_ > 0 ? static_cast<int>(width_ * 254LL / (dpi_ * 10LL)) : 0;
    case VERTSIZE:
        return dpi_ > 0 ? static_cast<int>(height_ * 254LL / (dpi_ * 10LL)) : 0;
    case BITSPIXEL:
        return 24;
    case PLANES:
        return 1;
    case NUMCOLORS:
        return -1;
    case RASTERCAPS:
        return RC_BITBLT | RC_STRETCHDIB;
    default:
        return 0;
    }
}

HFONT TextCollectorDeviceContext::SelectFont(HFONT font) {
    HFONT previous = state_.Font;
    state_.Font = font ? std::move(font) : StockSystemFont();
    return previous;
}

int TextCollectorDeviceContext::SetROP2(int rop2) {
    return std::exchange(state_.Rop2, rop2);
}
unsigned TextCollectorDeviceContext::SetTextAlign(unsigned align) {
    return std::exchange(state_.TextAlign, align);
}
int TextCollectorDeviceContext::SetBkMode(int mode) {
    return std::exchange(state_.BkMode, mode);
}
TColor TextCollectorDeviceContext::SetBkColor(TColor color) {
    return std::exchange(state_.BkColor, color);
}
TColor TextCollectorDeviceContext::SetTextColor(TColor color) {
    return std::exchange(state_.TextColor, color);
}
int TextCollectorDeviceContext::SetPolyFillMode(int mode) {
    return std::exchange(state_.PolyFillMode, mode);
}
int TextCollectorDeviceContext::SetArcDirection(int direction) {
    return std::exchange(state_.ArcDirection, direction);
}

void TextCollectorDeviceContext::IntersectClipRect(const TRect& rect) {
    state_.Clip.push_back(ClipRect{rect, state_.Transform});
}

TPoint TextCollectorDeviceContext::MoveTo(int32_t x, int32_t y) {
    return std::exchange(state_.Position, TPoint{x, y});
}

void TextCollectorDeviceContext::TextOut(int32_t x, int32_t y, std::string_view bytes) {
    Collect(x, y, nullptr, bytes);
}

void TextCollectorDeviceContext::ExtTextOut(int32_t x, int32_t y, unsigned options,
                                            const TRect* rect, std::string_view bytes) {
    Collect(x, y, (options & ETO_CLIPPED) ? rect : nullptr, bytes);
}

namespace {

size_t Utf8Length(unsigned char lead) {
    return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

} // namespace

// Places the text the way the raster context draws it: the reference point,
// moved for the alignment, turned by the escapement about the reference
// point, then through the world transform.
void TextCollectorDeviceContext::Collect(int32_t x, int32_t y, const TRect* clip,
                                         std::string_view bytes) {
    const Font::Impl& font = state_.Font->impl();
    const TextMetric& metrics = font.Text;
    CollectedText text;
    text.X = x;
    text.Y = y;
    // The characters drawn: a symbol face's own, or the code page's.
    text.Utf8 = font.DecodeUtf8(bytes);
    if (!placing_) {
        texts_.push_back(std::move(text));
        return;
    }
    // Texts of an unshaped code page are measured from each byte's cached
    // glyph, which is what measuring the whole gives; anything else is
    // decoded and measured as the raster context measures it.
    std::vector<double>& advances = advances_;
    advances.clear();
    bool byByte = font.Unshaped();
    int64_t summed = 0;
    for (size_t i = 0; byByte && i < bytes.size(); ++i) {
        const ByteGlyph* glyph = font.GlyphOfByte(static_cast<uint8_t>(bytes[i]));
        byByte = glyph != nullptr;
        summed += glyph ? glyph->Advance : 0;
        // One character a byte.
        advances.push_back(glyph ? font.Pixels(glyph->Advance) : 0);
    }
    const QString drawn = byByte ? QString() : font.Decode(bytes);
    // The width the text is drawn with: its exact width rounded.
    const double width = byByte            ? Round(font.Pixels(summed))
                         : drawn.isEmpty() ? 0
                                           : Round(font.ExactWidth(drawn));

    const unsigned align = state_.TextAlign;
    double originX = x, originY = y;
    if (align & TA_UPDATECP) {
        originX = state_.Position.X;
        originY = state_.Position.Y;
    }
    double dx = 0;
    if ((align & TA_CENTER) == TA_CENTER)
        dx = -std::floor(width / 2);
    else if (align & TA_RIGHT)
        dx = -width;
    double baseline = metrics.tmAscent;
    if ((align & TA_BASELINE) == TA_BASELINE)
        baseline = 0;
    else if (align & TA_BOTTOM)
        baseline = -metrics.tmDescent;

    const XForm& world = state_.Transform;
    QTransform place(world.eM11, world.eM12, world.eM21, world.eM22, world.eDx, world.eDy);
    place.translate(originX, originY);
    const int32_t escapement = state_.Font->Description().Escapement;
    text.Escapement = std::fmod(static_cast<double>(escapement), 3600.0) / 10.0;
    if (escapement % 3600 != 0)
        place.rotate(-text.Escapement);
    // Most texts are only moved: mapped as QTransform maps a move, without
    // asking it each character what kind of transform it is.
    const bool moved = place.type() <= QTransform::TxTranslate;
    const double moveX = place.dx(), moveY = place.dy();
    auto onPage = [&](double across, double down) {
        if (moved)
            return DevicePoint{across + moveX, down + moveY};
        const QPointF p = place.map(QPointF(across, down));
        return DevicePoint{p.x(), p.y()};
    };

    // Character cells, widened by the ink of an end glyph that overhangs
    // them (a j's tail, an italic f); the bearings are cached per glyph,
    // where the ink box of the whole text would shape it again.
    QRectF cell(dx, baseline - metrics.tmAscent, width, metrics.tmAscent + metrics.tmDescent);
    if (byByte && !bytes.empty()) {
        const double left = std::min(0, font.InkOfByte(static_cast<uint8_t>(bytes.front())).Left);
        const double right = std::max(0, -font.InkOfByte(static_cast<uint8_t>(bytes.back())).Right);
        cell.adjust(left, 0, right, 0);
    } else if (!drawn.isEmpty()) {
        const double left = std::min(0, font.Metrics.leftBearing(drawn.front()));
        const double right = std::max(0, -font.Metrics.rightBearing(drawn.back()));
        cell.adjust(left, 0, right, 0);
    }
    QRectF box = place.mapRect(cell);
    if (clip) {
        const QRectF clipBox =
            QTransform(world.eM11, world.eM12, world.eM21, world.eM22, world.eDx, world.eDy)
                .mapRect(QRectF(QPointF(clip->Left, clip->Top), QPointF(clip->Right, clip->Bottom))
                             .normalized());
        box = box.intersected(clipBox);
    }
    text.Left = box.left();
    text.Top = box.top();
    text.Right = box.right();
    text.Bottom = box.bottom();
    text.BaselineStart = onPage(dx, baseline);
    text.BaselineEnd = onPage(dx + width, baseline);
    text.Ascent = metrics.tmAscent;
    text.Descent = metrics.tmDescent;
    text.Face = state_.Font->Description().FaceName;

    // Each character starts where the advances of those before it end,
    // scaled so the last one ends where the whole text does.
    if (!byByte) {
        advances.clear();
        for (qsizetype i = 0; i < drawn.size();) {
            const qsizetype units = drawn[i].isHighSurrogate() && i + 1 < drawn.size() ? 2 : 1;
            advances.push_back(font.ExactWidth(drawn.mid(i, units)));
            i += units;
        }
    }
    size_t characters = 0;
    for (size_t at = 0; at < text.Utf8.size();
         at += Utf8Length(static_cast<unsigned char>(text.Utf8[at])))
        ++characters;
    double sum = 0;
    for (double advance : advances)
        sum += advance;
    const bool matched = advances.size() == characters && sum > 0;
    const double scale = matched ? width / sum : 0;
    double along = 0;
    text.Characters.reserve(characters);
    for (size_t at = 0, i = 0; at < text.Utf8.size();
         at += Utf8Length(static_cast<unsigned char>(text.Utf8[at])), ++i) {
        const double start =
            matched ? along : width * static_cast<double>(i) / static_cast<double>(characters);
        text.Characters.push_back({static_cast<uint32_t>(at), onPage(dx + start, baseline)});
        if (matched)
            along += advances[i] * scale;
    }

    if (align & TA_UPDATECP) {
        if ((align & TA_CENTER) == TA_CENTER)
            ;
        else if (align & TA_RIGHT)
            state_.Position.X =
                static_cast<int32_t>(std::clamp<double>(originX - width, INT32_MIN, INT32_MAX));
        else
            state_.Position.X =
                static_cast<int32_t>(std::clamp<double>(originX + width, INT32_MIN, INT32_MAX));
    }
    texts_.push_back(std::move(text));
}

TSize TextCollectorDeviceContext::GetTextExtentPoint(std::string_view bytes) {
    return state_.Font->TextExtent(bytes);
}

double TextCollectorDeviceContext::GetTextWidthExact(std::string_view bytes) {
    return state_.Font->ExactTextWidth(bytes);
}

TextMetric TextCollectorDeviceContext::GetTextMetrics() {
    return state_.Font->Metrics();
}

std::vector<uint8_t> TextCollectorDeviceContext::EnumFontCharsets(std::string_view faceName) {
    return rpt::EnumFontCharsets(faceName);
}

} // namespace rpt
