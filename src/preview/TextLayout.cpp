#include "preview/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace rpt {

namespace {

size_t CharacterCount(const std::string& utf8) {
    return static_cast<size_t>(std::count_if(utf8.begin(), utf8.end(),
                                             [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

double LineHeight(const PositionedText& text) {
    const double height = text.Ascent + text.Descent;
    return height > 0 ? height : text.Height();
}

} // namespace

double CommonCharacterWidth(std::span<const PositionedText> texts) {
    // Widths counted per character, to a thousandth of an inch.
    std::map<long, size_t> counts;
    for (const PositionedText& text : texts) {
        const size_t characters = CharacterCount(text.Text);
        const double run = std::hypot(text.BaselineEnd.X - text.BaselineStart.X,
                                      text.BaselineEnd.Y - text.BaselineStart.Y);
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

std::vector<std::string> LayoutLines(std::span<const PositionedText> texts) {
    std::vector<const PositionedText*> order;
    for (const PositionedText& text : texts)
        if (!text.Text.empty() && std::isfinite(text.BaselineStart.Y) && std::isfinite(text.Left))
            order.push_back(&text);
    std::stable_sort(order.begin(), order.end(), [](const PositionedText* a, const PositionedText* b) {
        return a->BaselineStart.Y < b->BaselineStart.Y;
    });

    // Lines: each gathers the texts whose baselines lie within half a line
    // of its first text's baseline.
    std::vector<std::vector<const PositionedText*>> lines;
    for (const PositionedText* text : order) {
        if (!lines.empty()) {
            const PositionedText* first = lines.back().front();
            const double half = std::max(LineHeight(*first), LineHeight(*text)) / 2;
            if (text->BaselineStart.Y - first->BaselineStart.Y <= half) {
                lines.back().push_back(text);
                continue;
            }
        }
        lines.push_back({text});
    }

    const double width = CommonCharacterWidth(texts);
    double margin = 0;
    if (!order.empty())
        margin = (*std::min_element(order.begin(), order.end(), [](auto* a, auto* b) {
                     return a->Left < b->Left;
                 }))->Left;
    std::vector<std::string> result;
    for (auto& line : lines) {
        std::stable_sort(line.begin(), line.end(),
                         [](const PositionedText* a, const PositionedText* b) { return a->Left < b->Left; });
        std::string out;
        size_t column = 0;
        for (const PositionedText* text : line) {
            const double at = std::clamp(std::round((text->Left - margin) / width), 0.0, 10000.0);
            size_t wanted = static_cast<size_t>(at);
            // Texts that would touch or overlap keep a blank between them.
            if (column > 0 && wanted <= column)
                wanted = column + 1;
            out.append(wanted - column, ' ');
            out += text->Text;
            column = wanted + CharacterCount(text->Text);
        }
        result.push_back(std::move(out));
    }
    return result;
}

} // namespace rpt
