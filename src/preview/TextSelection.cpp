/*
 * Works on a placed text's character starts. StartOf gives where a character begins, or the
 * baseline end for the position past the last one, and Up gives the unit normal for the text's
 * escapement. RunOutline and RunsInRectangle build character cells from these two. RunsAsText cuts
 * the runs into new PositionedTexts and hands them to LayoutLines.
 */
#include "preview/TextSelection.h"

#include "preview/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace rpt {

namespace {

size_t CharacterCount(const PositionedText& text) {
    // Takes the shorter of the two arrays, so any index below it is valid in both.
    return std::min(text.CharacterOffsets.size(), text.CharacterStarts.size());
}

// Where character i starts, and where the character before it ends.
PagePoint StartOf(const PositionedText& text, size_t i) {
    return i < CharacterCount(text) ? text.CharacterStarts[i] : text.BaselineEnd;
}

// One unit of height above the baseline, at the text's angle.
PagePoint Up(const PositionedText& text) {
    // Escapement is taken in degrees; at 0 the result is (0, -1), so up is toward smaller Y.
    const double angle = text.Escapement * std::acos(-1.0) / 180.0;
    return {-std::sin(angle), -std::cos(angle)};
}

} // namespace

std::array<PagePoint, 4> RunOutline(const PositionedText& text, size_t first, size_t end) {
    // std::max keeps an end before first from turning the outline round; such an outline has no
    // width.
    const PagePoint from = StartOf(text, first), to = StartOf(text, std::max(first, end));
    const PagePoint up = Up(text);
    auto at = [&](PagePoint p, double height) {
        return PagePoint{p.X + up.X * height, p.Y + up.Y * height};
    };
    return {at(from, text.Ascent), at(to, text.Ascent), at(to, -text.Descent),
            at(from, -text.Descent)};
}

std::vector<TextRun> RunsInRectangle(std::span<const PositionedText> texts, PagePoint corner,
                                     PagePoint opposite) {
    const double left = std::min(corner.X, opposite.X), right = std::max(corner.X, opposite.X);
    const double top = std::min(corner.Y, opposite.Y), bottom = std::max(corner.Y, opposite.Y);
    std::vector<TextRun> runs;
    for (size_t t = 0; t < texts.size(); ++t) {
        const PositionedText& text = texts[t];
        const PagePoint up = Up(text);
        // This is the height above the baseline of the cell's centre: ascent 0.12 and descent 0.04
        // give 0.04.
        const double middle = (text.Ascent - text.Descent) / 2;
        bool inRun = false;
        TextRun run{t, 0, 0};
        // A text's run spans from its first to its last character inside the rectangle, and any
        // characters between them are taken too.
        for (size_t i = 0; i < CharacterCount(text); ++i) {
            const PagePoint from = StartOf(text, i), to = StartOf(text, i + 1);
            const double x = (from.X + to.X) / 2 + up.X * middle;
            const double y = (from.Y + to.Y) / 2 + up.Y * middle;
            if (x < left || x > right || y < top || y > bottom)
                continue;
            if (!inRun)
                run.First = i;
            inRun = true;
            run.End = i + 1;
        }
        if (inRun)
            runs.push_back(run);
    }
    return runs;
}

std::vector<TextRun> WholePage(std::span<const PositionedText> texts) {
    std::vector<TextRun> runs;
    for (size_t t = 0; t < texts.size(); ++t)
        if (CharacterCount(texts[t]) > 0)
            runs.push_back({t, 0, CharacterCount(texts[t])});
    return runs;
}

std::string RunsAsText(std::span<const PositionedText> texts, std::span<const TextRun> runs) {
    std::vector<PositionedText> parts;
    for (const TextRun& run : runs) {
        if (run.Text >= texts.size())
            continue;
        const PositionedText& text = texts[run.Text];
        const size_t count = CharacterCount(text);
        // Runs are clamped to the text: {t, 3, 99} on a five-character text becomes characters 3
        // to 4.
        const size_t first = std::min(run.First, count), end = std::clamp(run.End, first, count);
        if (first == end)
            continue;
        PositionedText part;
        part.Page = text.Page;
        // This is the byte range of the cut; the part's offsets are then rebased so its first
        // character starts at 0.
        const uint32_t from = text.CharacterOffsets[first];
        const uint32_t to =
            end < count ? text.CharacterOffsets[end] : static_cast<uint32_t>(text.Text.size());
        part.Text = text.Text.substr(from, to - from);
        for (size_t i = first; i < end; ++i) {
            part.CharacterOffsets.push_back(text.CharacterOffsets[i] - from);
            part.CharacterStarts.push_back(text.CharacterStarts[i]);
        }
        part.BaselineStart = StartOf(text, first);
        part.BaselineEnd = StartOf(text, end);
        part.Escapement = text.Escapement;
        part.Ascent = text.Ascent;
        part.Descent = text.Descent;
        const auto outline = RunOutline(text, first, end);
        // The bounds come from the four outline corners, so a turned run gets a box that encloses
        // it.
        part.Left = part.Right = outline[0].X;
        part.Top = part.Bottom = outline[0].Y;
        for (const PagePoint& p : outline) {
            part.Left = std::min(part.Left, p.X);
            part.Right = std::max(part.Right, p.X);
            part.Top = std::min(part.Top, p.Y);
            part.Bottom = std::max(part.Bottom, p.Y);
        }
        parts.push_back(std::move(part));
    }
    std::string out;
    bool first = true;
    for (std::string line : LayoutLines(parts)) {
        // On an all-blank line find_last_not_of gives npos, and npos + 1 wraps to 0, which empties
        // the line.
        line.erase(line.find_last_not_of(" \t") + 1);
        if (!first)
            out += '\n';
        first = false;
        out += line;
    }
    return out;
}

} // namespace rpt
