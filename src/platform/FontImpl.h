#pragma once
// The Qt side of a realised font, for the platform's drawing backends only.
#include "platform/Font.h"
#include "platform/SymbolFaces.h"

#include <QFont>
#include <QFontMetrics>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rpt {

struct Font::Impl {
    QFont Qt;
    QFontMetrics Metrics;
    TextMetric Text;
    // The character set its 8-bit text is decoded with.
    uint8_t CharSet = 0;
    // A symbol face decodes its text with its own characters instead.
    SymbolFace Symbols = SymbolFace::None;

    explicit Impl(const QFont& font) : Qt(font), Metrics(font) {}
    QString Decode(std::string_view bytes) const;
    // The same characters in UTF-8.
    std::string DecodeUtf8(std::string_view bytes) const;

    // Whether the text is of a code page whose every character is a spacing
    // glyph of a script that never changes shape with its neighbours
    // (unkerned, as the font is).
    bool Unshaped() const;
    // How a byte's character of such a code page is drawn: its advance, and
    // how far its ink reaches past the start (left bearing) and the advance
    // (right bearing, negative where the ink overhangs).
    struct ByteGlyph {
        int32_t Advance = 0;
        int32_t LeftBearing = 0;
        int32_t RightBearing = 0;
    };
    // The byte's glyph, or nothing where measuring it alone may differ from
    // measuring the text it is in (contextual scripts, marks, controls,
    // double-byte code pages). Learnt as each byte is first measured.
    const ByteGlyph* GlyphOfByte(uint8_t byte) const;
    // As GlyphOfByte, with the bearings as well.
    const ByteGlyph* InkOfByte(uint8_t byte) const;
    // The width of the bytes from the advance of each character, or nothing
    // where that may differ from measuring the decoded string as a whole.
    std::optional<int64_t> SumOfAdvances(std::string_view bytes) const;

private:
    enum class Learnt : uint8_t { Nothing, NotAlone, Advance, Bearings };
    mutable std::array<Learnt, 256> Known{};
    mutable std::array<ByteGlyph, 256> Glyphs{};
};

} // namespace rpt
