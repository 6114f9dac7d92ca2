#pragma once
// Text folded for matching the way a person types it: without case and
// without accents, so "sao paulo" finds "São Paulo" and "SÃO PAULO".
// rpt grep -i and the viewer's find both match through it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rpt {

struct FoldedText {
    std::string Text; // UTF-8
    // For each byte of Text, the byte offset in the source of the character
    // it was folded from, so a match found in Text can be shown in the source.
    std::vector<uint32_t> Source;
};

// Each character decomposed (compatibility decomposition), its marks
// dropped and the rest case-folded.
FoldedText FoldCaseAndAccents(std::string_view utf8);
std::string WithoutCaseAndAccents(std::string_view utf8);

} // namespace rpt
