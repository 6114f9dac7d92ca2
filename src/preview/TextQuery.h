#pragma once
// What a person looks for in a report's texts, matched without regard to
// case and accents.
#include "preview/PositionedText.h"
#include "preview/TextRun.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rpt {

class TextQuery {
public:
    explicit TextQuery(std::string_view utf8);
    // True when nothing is left to look for (no text, or accents alone).
    bool Empty() const { return folded_.empty(); }
    // Whether the text holds it somewhere.
    bool In(std::string_view utf8) const;
    // Every place a page's texts hold it, in reading order (the page's
    // lines from the top, each from the left); matches do not overlap.
    std::vector<TextRun> On(std::span<const PositionedText> texts) const;

private:
    std::string folded_;
};

} // namespace rpt
