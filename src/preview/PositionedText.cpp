#include "preview/PositionedText.h"

#include "base/TextCodec.h"

#include <algorithm>
#include <cmath>

namespace rpt {

namespace {

bool IsBlank(std::string_view character) {
    return character == " " || character == "\t" || character == "\xC2\xA0";
}

size_t CharacterLength(unsigned char lead) {
    return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

struct Glyph {
    std::string_view Character;
    DevicePoint Start;
    DevicePoint End;
};

// The characters of the pieces that are not blanks, into `glyphs`.
void InkedGlyphs(std::span<const CollectedText> pieces, std::vector<Glyph>& glyphs) {
    glyphs.clear();
    for (const CollectedText& piece : pieces) {
        const auto& characters = piece.Characters;
        for (size_t i = 0; i < characters.size(); ++i) {
            const uint32_t end = i + 1 < characters.size()
                                     ? characters[i + 1].Offset
                                     : static_cast<uint32_t>(piece.Utf8.size());
            std::string_view character(piece.Utf8.data() + characters[i].Offset,
                                       end - characters[i].Offset);
            if (IsBlank(character))
                continue;
            glyphs.push_back(
                {character, characters[i].Start,
                 i + 1 < characters.size() ? characters[i + 1].Start : piece.BaselineEnd});
        }
    }
}

// The face's name in UTF-8; a page names the same face text after text.
const std::string& FaceName(const std::string& face) {
    thread_local std::string lastFace, lastName;
    if (face != lastFace || lastName.empty()) {
        lastFace = face;
        lastName = Windows1252ToUtf8(face);
    }
    return lastName;
}

// Blanks share the gap between the glyphs around them: the starts of
// blanks [from, from + count) of `starts`, spread from `end` to `to`.
void SpreadBlanks(std::vector<PagePoint>& starts, size_t from, size_t count, DevicePoint end,
                  DevicePoint to, double dpi) {
    for (size_t i = 0; i < count; ++i) {
        const double share = static_cast<double>(i) / static_cast<double>(count);
        starts[from + i] = PagePoint{(end.X + (to.X - end.X) * share) / dpi,
                                     (end.Y + (to.Y - end.Y) * share) / dpi};
    }
}

// Most operations draw their text as one piece, characters in reading order:
// the text is then the piece's, each character starting where it was drawn.
// Gives what joining the glyphs gives, without gathering them; false (and
// nothing of the text set) for anything else.
bool JoinedAsDrawn(std::string_view line, const CollectedText& piece, double runX, double runY,
                   DevicePoint last, double dpi, PositionedText& text) {
    if (piece.Utf8 != line)
        return false;
    const auto& characters = piece.Characters;
    std::vector<uint32_t>& offsets = text.CharacterOffsets;
    std::vector<PagePoint>& starts = text.CharacterStarts;
    offsets.reserve(characters.size());
    starts.reserve(characters.size());
    DevicePoint end = piece.BaselineStart;
    size_t blanksFrom = 0, blanks = 0;
    double along = 0;
    bool inked = false;
    size_t at = 0, i = 0;
    for (; at < line.size() && i < characters.size(); ++i) {
        const size_t length =
            std::min(CharacterLength(static_cast<unsigned char>(line[at])), line.size() - at);
        if (characters[i].Offset != at)
            break;
        const std::string_view character = line.substr(at, length);
        at += length;
        offsets.push_back(static_cast<uint32_t>(at - length));
        if (IsBlank(character)) {
            if (blanks++ == 0)
                blanksFrom = starts.size();
            starts.push_back({});
            continue;
        }
        const DevicePoint start = characters[i].Start;
        const double here = start.X * runX + start.Y * runY;
        if (inked && here < along)
            break; // drawn out of reading order
        inked = true;
        along = here;
        SpreadBlanks(starts, blanksFrom, blanks, end, start, dpi);
        blanks = 0;
        starts.push_back(PagePoint{start.X / dpi, start.Y / dpi});
        end = i + 1 < characters.size() ? characters[i + 1].Start : piece.BaselineEnd;
    }
    if (at != line.size() || i != characters.size()) {
        offsets.clear();
        starts.clear();
        return false;
    }
    SpreadBlanks(starts, blanksFrom, blanks, end, last, dpi);
    text.Text = line;
    text.BaselineStart = starts.empty()
                             ? PagePoint{piece.BaselineStart.X / dpi, piece.BaselineStart.Y / dpi}
                             : starts.front();
    text.BaselineEnd = PagePoint{last.X / dpi, last.Y / dpi};
    return true;
}

} // namespace

PositionedText JoinPieces(std::string_view line, std::span<const CollectedText> pieces, double dpi,
                          CharacterPlaces places) {
    PositionedText text;
    if (pieces.empty() || dpi <= 0)
        return text;
    auto inches = [dpi](DevicePoint p) { return PagePoint{p.X / dpi, p.Y / dpi}; };
    const CollectedText& first = pieces.front();
    text.Left = first.Left;
    text.Top = first.Top;
    text.Right = first.Right;
    text.Bottom = first.Bottom;
    for (const CollectedText& piece : pieces) {
        text.Left = std::min(text.Left, piece.Left);
        text.Top = std::min(text.Top, piece.Top);
        text.Right = std::max(text.Right, piece.Right);
        text.Bottom = std::max(text.Bottom, piece.Bottom);
    }
    text.Left /= dpi;
    text.Top /= dpi;
    text.Right /= dpi;
    text.Bottom /= dpi;
    text.Escapement = first.Escapement;
    text.Ascent = first.Ascent / dpi;
    text.Descent = first.Descent / dpi;
    text.Font = FaceName(first.Face);

    const double angle = first.Escapement * std::acos(-1.0) / 180.0;
    const double runX = std::cos(angle), runY = -std::sin(angle);
    // The farthest any piece reaches along the run: where trailing blanks end.
    DevicePoint last = pieces.front().BaselineEnd;
    for (const CollectedText& piece : pieces)
        if (piece.BaselineEnd.X * runX + piece.BaselineEnd.Y * runY > last.X * runX + last.Y * runY)
            last = piece.BaselineEnd;

    // A piece that runs left to right on the page, as its text reads, has its
    // characters in reading order: where each starts is all joining would
    // find out.
    if (places == CharacterPlaces::Dropped && pieces.size() == 1 && first.Utf8 == line &&
        first.Escapement == 0 && std::isfinite(first.BaselineStart.X) &&
        std::isfinite(first.BaselineStart.Y) && std::isfinite(last.X) && std::isfinite(last.Y) &&
        first.BaselineStart.X <= last.X) {
        text.Text = line;
        text.BaselineStart = inches(first.BaselineStart);
        text.BaselineEnd = inches(last);
        return text;
    }
    if (pieces.size() == 1 && JoinedAsDrawn(line, pieces.front(), runX, runY, last, dpi, text))
        return text;

    // The glyphs in reading order: along the direction the text runs.
    // Kept from text to text, to save allocating.
    thread_local std::vector<Glyph> glyphs;
    InkedGlyphs(pieces, glyphs);
    const auto before = [&](const Glyph& a, const Glyph& b) {
        return a.Start.X * runX + a.Start.Y * runY < b.Start.X * runX + b.Start.Y * runY;
    };
    // Mostly drawn in that order already.
    if (!std::is_sorted(glyphs.begin(), glyphs.end(), before))
        std::stable_sort(glyphs.begin(), glyphs.end(), before);

    // The operation's text character by character: anything but a blank is
    // the next glyph drawn; the blanks between share the gap between glyphs.
    size_t next = 0;
    bool matched = true;
    DevicePoint end = first.BaselineStart;
    size_t blanksFrom = 0, blanks = 0;
    text.Text.reserve(line.size());
    text.CharacterOffsets.reserve(line.size());
    text.CharacterStarts.reserve(line.size());
    auto spreadBlanks = [&](DevicePoint to) {
        for (size_t i = 0; i < blanks; ++i) {
            const double share = static_cast<double>(i) / static_cast<double>(blanks);
            text.CharacterStarts[blanksFrom + i] =
                inches(DevicePoint{end.X + (to.X - end.X) * share, end.Y + (to.Y - end.Y) * share});
        }
        blanks = 0;
    };
    for (size_t at = 0; at < line.size();) {
        const size_t length =
            std::min(CharacterLength(static_cast<unsigned char>(line[at])), line.size() - at);
        const std::string_view character = line.substr(at, length);
        at += length;
        text.CharacterOffsets.push_back(static_cast<uint32_t>(text.Text.size()));
        if (IsBlank(character)) {
            if (blanks++ == 0)
                blanksFrom = text.CharacterStarts.size();
            text.CharacterStarts.push_back({});
            text.Text += character;
            continue;
        }
        if (next >= glyphs.size()) {
            matched = false;
            break;
        }
        spreadBlanks(glyphs[next].Start);
        text.CharacterStarts.push_back(inches(glyphs[next].Start));
        text.Text += glyphs[next].Character;
        end = glyphs[next].End;
        ++next;
    }
    if (matched && next == glyphs.size()) {
        spreadBlanks(last);
        text.BaselineStart = text.CharacterStarts.empty() ? inches(first.BaselineStart)
                                                          : text.CharacterStarts.front();
        text.BaselineEnd = inches(last);
        return text;
    }

    // The line and the pieces disagree (a code page that decodes to more or
    // fewer characters than it draws): the pieces as they were drawn.
    text.Text.clear();
    text.CharacterOffsets.clear();
    text.CharacterStarts.clear();
    for (const CollectedText& piece : pieces) {
        for (const CollectedText::Character& character : piece.Characters) {
            text.CharacterOffsets.push_back(
                static_cast<uint32_t>(text.Text.size() + character.Offset));
            text.CharacterStarts.push_back(inches(character.Start));
        }
        text.Text += piece.Utf8;
    }
    text.BaselineStart = inches(first.BaselineStart);
    text.BaselineEnd = inches(last);
    return text;
}

} // namespace rpt
