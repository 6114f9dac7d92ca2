#pragma once
// A text as one text operation put it on the page: what it says (macros
// expanded, formatting codes applied, decoded to UTF-8) and where it lies,
// in inches from the page's top left corner.
#include "gdi/TextCollectorDeviceContext.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rpt {

struct PagePoint {
    double X = 0; // inches
    double Y = 0;
};

struct PositionedText {
    int32_t Page = 0;
    std::string Text;
    // The upright box holding every character cell and glyph.
    double Left = 0, Top = 0, Right = 0, Bottom = 0;
    PagePoint BaselineStart; // where the first character starts on the baseline
    PagePoint BaselineEnd;   // where the last one ends
    double Escapement = 0;   // degrees, counter-clockwise
    double Ascent = 0;       // inches above and below the baseline
    double Descent = 0;
    std::string Font;
    double Size = 0; // points
    // Byte offset in Text and baseline start point of each character.
    std::vector<uint32_t> CharacterOffsets;
    std::vector<PagePoint> CharacterStarts;

    double Width() const { return Right - Left; }
    double Height() const { return Bottom - Top; }
};

// Joins what one text operation drew (the pieces, in call order, at `dpi`
// pixels per inch) into its text. `line` is the operation's text: where the
// pieces draw its words apart (a justified block, formatted runs), its blanks
// say how the words are spaced; each word is taken as the pieces decoded it.
// With CharacterPlaces::Dropped a text drawn as one upright piece in
// reading order leaves CharacterOffsets and CharacterStarts empty (all else
// the same); others keep them.
enum class CharacterPlaces { Kept, Dropped };
PositionedText JoinPieces(std::string_view line, std::span<const CollectedText> pieces, double dpi,
                          CharacterPlaces places = CharacterPlaces::Kept);

} // namespace rpt
