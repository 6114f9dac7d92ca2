#pragma once
// A page's placed texts as lines of plain text that keep their columns:
// texts whose baselines lie within half a line of each other share a line,
// in order of their left edges, each starting at the column its left edge
// falls on, on a grid of the page's most common character width.
#include "preview/PositionedText.h"

#include <span>
#include <string>
#include <vector>

namespace rpt {

// The width in inches of most of the page's characters (0.1 for a page
// without text).
double CommonCharacterWidth(std::span<const PositionedText> texts);

// The page's texts in reading order: lines from top to bottom, each the
// indices of its texts from left to right. Texts without text are left out.
std::vector<std::vector<size_t>> LayoutOrder(std::span<const PositionedText> texts);

// The page's lines from top to bottom, without line ends. The grid starts at
// the leftmost text's column, so a page's margin does not indent every line.
std::vector<std::string> LayoutLines(std::span<const PositionedText> texts);

} // namespace rpt
