#include "gdi/FontImpl.h"

#include "base/Rounding.h"
#include "base/TextCodec.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace rpt {

namespace {

// Text laid out on one line as it is given: no wrapping, no tab stops, left
// to right as the painter draws it, trailing blanks counted.
QTextOption OneLine() {
    QTextOption option;
    option.setUseDesignMetrics(true);
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(Qt::LeftToRight);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    return option;
}

// Most outline faces are drawn on a grid of 2,048 units to the em: at this
// size the font system's 64ths of a pixel hold their advances exactly, and
// any other face's within a 131,072th of its em.
constexpr int kDesignPixelSize = 2048;

QFont AtDesignSize(const QFont& whole) {
    QFont design = whole;
    design.setPixelSize(kDesignPixelSize);
    // A face drawn from bitmaps of a few sizes has no design size to scale
    // from: it is measured as realised.
    return QFontInfo(design).pixelSize() == kDesignPixelSize ? design : whole;
}

QString CharacterOfByte(const Font::Impl& font, uint8_t byte) {
    const char c = static_cast<char>(byte);
    return font.Decode(std::string_view(&c, 1));
}

} // namespace

Font::Impl::Impl(const QFont& font, double em)
    : Qt(font), Metrics(font), Em(em), Scale(em / font.pixelSize()), Design(AtDesignSize(font)),
      DesignScale(em / Design.pixelSize()) {}

QString Font::Impl::Decode(std::string_view bytes) const {
    return QString::fromStdString(DecodeUtf8(bytes));
}

std::string Font::Impl::DecodeUtf8(std::string_view bytes) const {
    if (Symbols != SymbolFace::None)
        return SymbolTextToUtf8(bytes, Symbols);
    return DecodeToUtf8(bytes, CharSet);
}

bool Font::Impl::Unshaped() const {
    if (Symbols != SymbolFace::None)
        return false;
    switch (CharSet) {
    case ANSI_CHARSET:
    case EASTEUROPE_CHARSET:
    case RUSSIAN_CHARSET:
    case GREEK_CHARSET:
    case TURKISH_CHARSET:
    case BALTIC_CHARSET:
        return true;
    default:
        return false;
    }
}

void Font::Impl::ShareByteGlyphs() {
    // The face, whole size and every other attribute shaping sees, and how
    // bytes become characters.
    Bytes = SharedByteGlyphTable(Qt.key().toStdString() + '\n' + std::to_string(CharSet) + '\n' +
                                 std::to_string(static_cast<int>(Symbols)));
}

const QRawFont& Font::Impl::OwnFace() const {
    if (!Own)
        Own = QRawFont::fromFont(Design);
    return *Own;
}

const ByteGlyph* Font::Impl::LearnGlyphOfByte(uint8_t byte) const {
    bool alone = false;
    if (Unshaped()) {
        const QString character = CharacterOfByte(*this, byte);
        alone = character.size() == 1 && character[0].isPrint() && !character[0].isMark();
        if (alone) {
            const Shaped shaped = Shape(character);
            ByteGlyph& glyph = Bytes->Glyphs[byte];
            glyph.Advance = std::llround(shaped.Advance * 64);
            // Drawn from the table only where the font's own face draws it,
            // as one glyph at the start.
            const bool own = shaped.Runs.size() == 1 && shaped.Runs[0].glyphIndexes().size() == 1 &&
                             shaped.Runs[0].positions().value(0) == QPointF(0, 0) &&
                             shaped.Runs[0].rawFont() == OwnFace();
            glyph.Index = own ? shaped.Runs[0].glyphIndexes()[0] : 0;
        }
    }
    Bytes->Known[byte] = alone ? ByteGlyphTable::Learnt::Advance : ByteGlyphTable::Learnt::NotAlone;
    return alone ? &Bytes->Glyphs[byte] : nullptr;
}

Font::Impl::Ink Font::Impl::InkOfByte(uint8_t byte) const {
    const ByteGlyph* glyph = GlyphOfByte(byte);
    if (!glyph)
        return Ink{};
    if (Bytes->Known[byte] != ByteGlyphTable::Learnt::Bearings) {
        const QChar character = CharacterOfByte(*this, byte)[0];
        Bytes->Glyphs[byte].LeftBearing = Metrics.leftBearing(character);
        Bytes->Glyphs[byte].RightBearing = Metrics.rightBearing(character);
        Bytes->Known[byte] = ByteGlyphTable::Learnt::Bearings;
    }
    return Ink{Round(glyph->LeftBearing * Scale), Round(glyph->RightBearing * Scale)};
}

std::optional<double> Font::Impl::SumOfAdvances(std::string_view bytes) const {
    if (!Unshaped())
        return std::nullopt;
    int64_t width = 0;
    for (const char byte : bytes) {
        const ByteGlyph* glyph = GlyphOfByte(static_cast<uint8_t>(byte));
        if (!glyph)
            return std::nullopt;
        width += glyph->Advance;
    }
    return Pixels(width);
}

Font::Impl::Shaped Font::Impl::Shape(const QString& text) const {
    Shaped shaped;
    if (text.isEmpty())
        return shaped;
    QTextLayout layout(text, Design);
    layout.setTextOption(OneLine());
    layout.setCacheEnabled(false);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) {
        layout.endLayout();
        return shaped;
    }
    line.setLineWidth(0);
    // A line separator in the text still ends the first line: the rest
    // follows on the same baseline.
    double along = 0;
    const double ascent = line.ascent();
    std::vector<QTextLine> lines{line};
    while (true) {
        QTextLine next = layout.createLine();
        if (!next.isValid())
            break;
        next.setLineWidth(0);
        lines.push_back(next);
    }
    layout.endLayout();
    for (const QTextLine& each : lines) {
        for (QGlyphRun run : each.glyphRuns()) {
            QList<QPointF> positions = run.positions();
            for (QPointF& position : positions)
                position =
                    QPointF(position.x() - each.x() + along, position.y() - each.y() - ascent);
            run.setPositions(positions);
            shaped.Runs.push_back(std::move(run));
        }
        along += each.horizontalAdvance();
    }
    shaped.Advance = along;
    return shaped;
}

double Font::Impl::ExactWidth(const QString& text) const {
    return Shape(text).Advance * DesignScale;
}

double Font::Impl::ExactWidth(std::string_view bytes) const {
    if (bytes.empty())
        return 0;
    const std::optional<double> summed = SumOfAdvances(bytes);
    return summed ? *summed : ExactWidth(Decode(bytes));
}

int32_t Font::Impl::Width(std::string_view bytes) const {
    return Round(ExactWidth(bytes));
}

QRawFont Font::Impl::AtExactSize(const QRawFont& font) const {
    if (!font.isValid() || font.pixelSize() == Em)
        return font;
    // At a whole size the own face is the one the font system keeps for
    // the font, whose glyphs stay rendered from page to page, where the
    // engine realises its fonts anew.
    if (Scale == 1 && font == OwnFace()) {
        if (!OwnAtWholeSize)
            OwnAtWholeSize = QRawFont::fromFont(Qt);
        return *OwnAtWholeSize;
    }
    for (const auto& [shaped, exact] : ExactFonts)
        if (shaped == font)
            return exact;
    // Fallback faces are few; a font system that made new ones for every
    // text would only refill the list.
    if (ExactFonts.size() >= 16)
        ExactFonts.clear();
    QRawFont exact = font;
    exact.setPixelSize(Em);
    ExactFonts.emplace_back(font, exact);
    return exact;
}

std::vector<QGlyphRun> Font::Impl::Place(const QString& text, QPointF origin) const {
    Shaped shaped = Shape(text);
    for (QGlyphRun& run : shaped.Runs) {
        QList<QPointF> positions = run.positions();
        for (QPointF& position : positions)
            position = QPointF(Round(origin.x() + position.x() * DesignScale),
                               Round(origin.y() + position.y() * DesignScale));
        run.setPositions(positions);
        run.setRawFont(AtExactSize(run.rawFont()));
        run.setUnderline(false);
        run.setOverline(false);
        run.setStrikeOut(false);
    }
    return std::move(shaped.Runs);
}

std::optional<QGlyphRun> Font::Impl::TabledRun(std::string_view bytes, QPointF origin) const {
    // Each character is drawn as its own glyph, as the text is measured: no
    // ligature joins two (the fallback face would join "fi", narrower than
    // the f and the i it is measured as), and no line is shaped again.
    bool tabled = Unshaped() && !bytes.empty();
    for (size_t i = 0; tabled && i < bytes.size(); ++i) {
        const ByteGlyph* glyph = GlyphOfByte(static_cast<uint8_t>(bytes[i]));
        tabled = glyph && glyph->Index != 0;
    }
    if (!tabled)
        return std::nullopt;
    QList<quint32> indexes;
    QList<QPointF> positions;
    indexes.reserve(static_cast<qsizetype>(bytes.size()));
    positions.reserve(static_cast<qsizetype>(bytes.size()));
    const double y = Round(origin.y());
    int64_t along = 0;
    for (const char byte : bytes) {
        const ByteGlyph& glyph = Bytes->Glyphs[static_cast<uint8_t>(byte)];
        indexes.push_back(glyph.Index);
        positions.push_back(QPointF(Round(origin.x() + Pixels(along)), y));
        along += glyph.Advance;
    }
    QGlyphRun run;
    run.setRawFont(AtExactSize(OwnFace()));
    run.setGlyphIndexes(indexes);
    run.setPositions(positions);
    return run;
}

std::vector<QGlyphRun> Font::Impl::PlaceBytes(std::string_view bytes, QPointF origin) const {
    if (std::optional<QGlyphRun> run = TabledRun(bytes, origin))
        return {std::move(*run)};
    return Place(Decode(bytes), origin);
}

void Font::Impl::Draw(QPainter& painter, QPointF origin, const QString& text) const {
    for (const QGlyphRun& run : Place(text, origin))
        painter.drawGlyphRun(QPointF(0, 0), run);
    if (Qt.underline() || Qt.strikeOut())
        DrawLines(painter, origin, ExactWidth(text));
}

void Font::Impl::DrawBytes(QPainter& painter, QPointF origin, std::string_view bytes) const {
    const std::optional<QGlyphRun> run = TabledRun(bytes, origin);
    if (!run) {
        const QString text = Decode(bytes);
        if (!text.isEmpty())
            Draw(painter, origin, text);
        return;
    }
    painter.drawGlyphRun(QPointF(0, 0), *run);
    if (Qt.underline() || Qt.strikeOut())
        DrawLines(painter, origin, ExactWidth(bytes));
}

void Font::Impl::DrawLines(QPainter& painter, QPointF origin, double exactWidth) const {
    // The lines are drawn here, as wide as the text is measured: Qt would
    // move a glyph run's lines by the painter's translation a second time.
    const QFontMetricsF metrics(Qt);
    const double thickness = std::max(1.0, std::round(metrics.lineWidth() * Scale));
    const double width = Round(exactWidth);
    auto line = [&](double below) {
        painter.fillRect(
            QRectF(origin.x(), origin.y() + Round(below - thickness / 2), width, thickness),
            painter.pen().color());
    };
    if (Qt.underline())
        line(metrics.underlinePos() * Scale);
    if (Qt.strikeOut())
        line(-metrics.strikeOutPos() * Scale);
}

} // namespace rpt
