#pragma once
// What the bytes of a single-byte code page are in one face at one whole
// pixel size: each byte's glyph and advance. A font learns them as it first
// meets each byte, shaping its character alone, and every font realised in
// the same face, size and code page on the same thread shares what was
// learnt: the engine realises its fonts anew for every page, and a report's
// pages use a few fonts over and over.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace rpt {

struct ByteGlyph {
    // In 64ths of a pixel at the font's design size, as the shaper measures
    // it there, so that sums are exact.
    int64_t Advance = 0;
    // How far the ink reaches past the start and short of the advance, in
    // pixels at the whole pixel size.
    int32_t LeftBearing = 0;
    int32_t RightBearing = 0;
    // The glyph in the font's own face; 0 where a fallback face draws it.
    uint32_t Index = 0;
};

struct ByteGlyphTable {
    enum class Learnt : uint8_t { Nothing, NotAlone, Advance, Bearings };
    std::array<Learnt, 256> Known{};
    std::array<ByteGlyph, 256> Glyphs{};
};

// The table of the key (naming face, size and code page); a new key starts
// an empty one.
std::shared_ptr<ByteGlyphTable> SharedByteGlyphTable(const std::string& key);

} // namespace rpt
