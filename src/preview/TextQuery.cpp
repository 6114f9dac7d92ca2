/*
 * Folds the query once and compares it with folded texts. On walks a page's texts in LayoutOrder
 * and maps each folded match back through FoldedText::Source to bytes, then through
 * CharacterOffsets to characters.
 */
#include "preview/TextQuery.h"

#include "base/TextFolding.h"
#include "preview/TextLayout.h"

#include <algorithm>

namespace rpt {

namespace {

// The character of the text that starts at or holds the byte `offset`.
size_t CharacterAt(const PositionedText& text, uint32_t offset) {
    const auto& offsets = text.CharacterOffsets;
    // With offsets {0, 1, 3} and offset 2, upper_bound stops at 3, so the character is 1.
    const auto after = std::upper_bound(offsets.begin(), offsets.end(), offset);
    return after == offsets.begin() ? 0 : static_cast<size_t>(after - offsets.begin() - 1);
}

} // namespace

TextQuery::TextQuery(std::string_view utf8) : folded_(WithoutCaseAndAccents(utf8)) {}

bool TextQuery::In(std::string_view utf8) const {
    return !folded_.empty() && WithoutCaseAndAccents(utf8).find(folded_) != std::string::npos;
}

std::vector<TextRun> TextQuery::On(std::span<const PositionedText> texts) const {
    std::vector<TextRun> runs;
    if (folded_.empty())
        return runs;
    for (const std::vector<size_t>& line : LayoutOrder(texts))
        for (const size_t i : line) {
            const PositionedText& text = texts[i];
            if (text.CharacterOffsets.empty())
                continue;
            const FoldedText folded = FoldCaseAndAccents(text.Text);
            // Searching again after the whole match keeps matches from overlapping.
            for (size_t at = folded.Text.find(folded_); at != std::string::npos;
                 at = folded.Text.find(folded_, at + folded_.size())) {
                const size_t first = CharacterAt(text, folded.Source[at]);
                // The last character is the one holding the match's final folded byte, so End is
                // one past it.
                const size_t last = CharacterAt(text, folded.Source[at + folded_.size() - 1]);
                runs.push_back({i, first, last + 1});
            }
        }
    return runs;
}

} // namespace rpt
