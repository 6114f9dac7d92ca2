#pragma once
// The Qt side of a realised font, for the platform's drawing backends only.
//
// Text is placed by one rule on every device: each glyph stands at its
// design advance scaled to the font's exact size in device pixels (a height
// that is not a whole number of pixels stays fractional), rounded from the
// accumulated exact position; the text's width is its exact width rounded.
// Advances are measured at the design size, where the font system's 64ths
// of a pixel hold the face's own units, and scaled down from there: measured
// at the small size a screen uses, each advance would lose up to a 64th of a
// pixel, a loss that grows along a line and that paper's large sizes do not
// share. So a line is as wide on a 96-dpi screen as on 600-dpi paper, and
// the width layout measures (alignment, justification, tab cells, the next
// position) is the width drawn.
//
// A font is used on the thread that realised it.
#include "gdi/ByteGlyphTable.h"
#include "gdi/Font.h"
#include "gdi/SymbolFaces.h"

#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QRawFont>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QPainter;

namespace rpt {

struct Font::Impl {
    // Realised at a whole pixel size (the exact em rounded) for its metrics
    // and ink, drawn at the exact size.
    QFont Qt;
    QFontMetrics Metrics;
    // The exact em in device pixels.
    double Em = 1;
    // The exact em over the em Qt realises.
    double Scale = 1;
    // The same font at the design size, where text is shaped and measured.
    QFont Design;
    // The exact em over the design size.
    double DesignScale = 1;
    TextMetric Text;
    // The character set its 8-bit text is decoded with.
    uint8_t CharSet = 0;
    // A symbol face decodes its text with its own characters instead.
    SymbolFace Symbols = SymbolFace::None;

    // The font realised at a whole pixel size, and its exact em.
    Impl(const QFont& font, double em);
    QString Decode(std::string_view bytes) const;
    // The same characters in UTF-8.
    std::string DecodeUtf8(std::string_view bytes) const;

    // Whether the text is of a code page whose every character is a spacing
    // glyph of a script that never changes shape with its neighbours
    // (unkerned, as the font is).
    bool Unshaped() const;
    // Takes the table of the bytes' glyphs that every font of the same face,
    // whole pixel size and code page shares (once the rest is set).
    void ShareByteGlyphs();
    // The byte's glyph, or nothing where measuring it alone may differ from
    // measuring the text it is in (contextual scripts, marks, controls,
    // double-byte code pages). Learnt as each byte is first measured.
    const ByteGlyph* GlyphOfByte(uint8_t byte) const {
        // Asked for every byte placed: what is known is answered here.
        const ByteGlyphTable::Learnt known = Bytes->Known[byte];
        if (known == ByteGlyphTable::Learnt::Advance || known == ByteGlyphTable::Learnt::Bearings)
            return &Bytes->Glyphs[byte];
        return known == ByteGlyphTable::Learnt::NotAlone ? nullptr : LearnGlyphOfByte(byte);
    }
    // How far the ink of a byte that has a glyph reaches past its start (left
    // bearing) and its advance (right bearing, negative where the ink
    // overhangs), in pixels at the exact size.
    struct Ink {
        int32_t Left = 0;
        int32_t Right = 0;
    };
    Ink InkOfByte(uint8_t byte) const;
    // Device pixels at the exact size of advances in 64ths at the design size.
    double Pixels(int64_t sixtyFourths) const {
        return static_cast<double>(sixtyFourths) / 64 * DesignScale;
    }
    // The exact width of the bytes from the advance of each character, or
    // nothing where that may differ from measuring the decoded string as a
    // whole.
    std::optional<double> SumOfAdvances(std::string_view bytes) const;

    // The exact width of the text in device pixels.
    double ExactWidth(const QString& text) const;
    double ExactWidth(std::string_view bytes) const;
    // The width drawn and measured: the exact width rounded.
    int32_t Width(std::string_view bytes) const;

    // The glyphs of the text at the exact size, each at its rounded place
    // from `origin` (the start of the baseline, in the painter's pixels),
    // without lines (Draw draws those).
    std::vector<QGlyphRun> Place(const QString& text, QPointF origin) const;
    // The same for the font's bytes: the glyph of each byte from the table,
    // each at its advance, where the code page is unshaped and the font's
    // own face draws every character; else shaped.
    std::vector<QGlyphRun> PlaceBytes(std::string_view bytes, QPointF origin) const;
    // The run PlaceBytes takes from the table, or nothing where the text is
    // shaped instead (a character a fallback face draws, a shaped code page).
    std::optional<QGlyphRun> TabledRun(std::string_view bytes, QPointF origin) const;
    // Draws the text in the painter's pen colour, with the font's underline
    // and strike-out as wide as the text (nothing for an empty text).
    void Draw(QPainter& painter, QPointF origin, const QString& text) const;
    void DrawBytes(QPainter& painter, QPointF origin, std::string_view bytes) const;

private:
    struct Shaped {
        std::vector<QGlyphRun> Runs; // at the design size, baseline at y 0
        double Advance = 0;          // at the design size
    };
    Shaped Shape(const QString& text) const;
    // The run's font at the exact size (made once per font).
    QRawFont AtExactSize(const QRawFont& font) const;
    // The face the font draws with at the design size, when a character has
    // no fallback.
    const QRawFont& OwnFace() const;
    const ByteGlyph* LearnGlyphOfByte(uint8_t byte) const;
    void DrawLines(QPainter& painter, QPointF origin, double width) const;

    std::shared_ptr<ByteGlyphTable> Bytes;
    mutable std::optional<QRawFont> Own;
    mutable std::optional<QRawFont> OwnAtWholeSize;
    mutable std::vector<std::pair<QRawFont, QRawFont>> ExactFonts;
};

} // namespace rpt
