#pragma once
// The geometry of runs of a page's placed texts: where a run lies on the
// page (to highlight it), which characters a rectangle takes (to select
// them), and the selected characters as lines of text (to copy them).
#include "preview/PositionedText.h"
#include "preview/TextRun.h"

#include <array>
#include <span>
#include <string>
#include <vector>

namespace rpt {

// The run's character cells, in inches: from its first character's start
// to where its last one ends along the baseline, from the font's ascent
// above it to its descent below, turned with the text. Corners in order
// round the outline.
std::array<PagePoint, 4> RunOutline(const PositionedText& text, size_t first, size_t end);

// The characters whose cell centre lies in the rectangle (inches, edges
// in any order), one run per text, in the texts' playback order.
std::vector<TextRun> RunsInRectangle(std::span<const PositionedText> texts, PagePoint corner,
                                     PagePoint opposite);

// Every character of the page.
std::vector<TextRun> WholePage(std::span<const PositionedText> texts);

// The runs as the page's lines lay them out (TextLayout), trailing blanks
// dropped, joined by line ends.
std::string RunsAsText(std::span<const PositionedText> texts, std::span<const TextRun> runs);

} // namespace rpt
