#pragma once
// A run of characters of one of a page's placed texts: what a find matched
// or a selection took.
#include <cstddef>

namespace rpt {

struct TextRun {
    size_t Text = 0;  // the text's index among the page's texts, in playback order
    size_t First = 0; // its characters First to End - 1
    size_t End = 0;
    bool operator==(const TextRun&) const = default;
};

} // namespace rpt
