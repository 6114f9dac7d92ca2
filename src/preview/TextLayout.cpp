/*
 * Lays a page's placed texts out as columned plain text. LayoutOrder sorts texts by baseline,
 * groups them into lines and orders each line by left edge. CommonCharacterWidth picks the
 * per-character width shared by the most characters. LayoutLines uses that width as a column grid
 * measured from the leftmost text.
 */
#include "preview/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace rpt {

namespace {

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx): "é" is two bytes but one
// character.
size_t CharacterCount(const std::string& utf8) {
    return static_cast<size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

double LineHeight(const PositionedText& text) {
    const double height = text.Ascent + text.Descent;
    return height > 0 ? height : text.Height();
}

} // namespace

// Each text adds its character count under its baseline length per character, so a 1.2-inch run of
// 10 characters adds 10 under key 120. Ties go to the smallest width, because the map is walked
// upward and only a larger count replaces the best.
double CommonCharacterWidth(std::span<const PositionedText> texts) {
    // Widths counted per character, to a thousandth of an inch.
    std::map<long, size_t> counts;
    for (const PositionedText& text : texts) {
        const size_t characters = CharacterCount(text.Text);
        const double run = std::hypot(text.BaselineEnd.X - text.BaselineStart.X,
                                      text.BaselineEnd.Y - text.BaselineStart.Y);
        // !(run > 0) also rejects a NaN length.
        if (characters == 0 || !(run > 0) || !std::isfinite(run))
            continue;
        counts[std::lround(run / static_cast<double>(characters) * 1000)] += characters;
    }
    long best = 0;
    size_t most = 0;
    for (const auto& [width, count] : counts)
        if (count > most && width > 0) {
            best = width;
            most = count;
        }
    return best > 0 ? static_cast<double>(best) / 1000 : 0.1;
}

std::vector<std::vector<size_t>> LayoutOrder(std::span<const PositionedText> texts) {
    std::vector<size_t> order;
    for (size_t i = 0; i < texts.size(); ++i)
        if (!texts[i].Text.empty() && std::isfinite(texts[i].BaselineStart.Y) &&
            std::isfinite(texts[i].Left))
            order.push_back(i);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return texts[a].BaselineStart.Y < texts[b].BaselineStart.Y;
    });

    // Lines: each gathers the texts whose baselines lie within half a line
    // of its first text's baseline.
    std::vector<std::vector<size_t>> lines;
    for (const size_t i : order) {
        const PositionedText& text = texts[i];
        if (!lines.empty()) {
            const PositionedText& first = texts[lines.back().front()];
            const double half = std::max(LineHeight(first), LineHeight(text)) / 2;
            // Each text is compared with the line's first text, not its last, so a line cannot
            // drift down. With a first baseline at 1.00 and half a line of 0.1, a text at 1.08
            // joins the line and one at 1.12 starts a new line.
            if (text.BaselineStart.Y - first.BaselineStart.Y <= half) {
                lines.back().push_back(i);
                continue;
            }
        }
        lines.push_back({i});
    }
    for (auto& line : lines)
        std::stable_sort(line.begin(), line.end(),
                         [&](size_t a, size_t b) { return texts[a].Left < texts[b].Left; });
    return lines;
}

std::vector<std::string> LayoutLines(std::span<const PositionedText> texts) {
    const std::vector<std::vector<size_t>> lines = LayoutOrder(texts);
    const double width = CommonCharacterWidth(texts);
    double margin = 0;
    bool first = true;
    for (const auto& line : lines)
        for (const size_t i : line) {
            margin = first ? texts[i].Left : std::min(margin, texts[i].Left);
            first = false;
        }
    std::vector<std::string> result;
    for (const auto& line : lines) {
        std::string out;
        size_t column = 0;
        for (const size_t i : line) {
            const PositionedText& text = texts[i];
            // The column is counted from the margin, rounded and capped at 10000: with a width of
            // 0.1, a text 1.26 inches in goes to column 13.
            const double at = std::clamp(std::round((text.Left - margin) / width), 0.0, 10000.0);
            size_t wanted = static_cast<size_t>(at);
            // Texts that would touch or overlap keep a blank between them.
            if (column > 0 && wanted <= column)
                wanted = column + 1;
            // wanted is never below column here, so the padding count cannot wrap. column then
            // advances in characters, not bytes.
            out.append(wanted - column, ' ');
            out += text.Text;
            column = wanted + CharacterCount(text.Text);
        }
        result.push_back(std::move(out));
    }
    return result;
}

} // namespace rpt
