/*
 * Checks that SymbolFaceOf maps the five symbol face names, in any letter case, to their
 * SymbolFace value and maps every other name to None.
 */
#include "gdi/SymbolFaces.h"

#include <gtest/gtest.h>

namespace rpt {
namespace {

// Face names are compared as the font system compares them, ignoring case.
TEST(SymbolFaceName, NamesTheSymbolFacesWhateverTheirCase) {
    // Near misses return None: a missing space, an extra letter, a prefix, the empty name, a plain
    // face, and a name with a non-ASCII byte.
    const struct {
        const char* Name;
        SymbolFace Face;
    } cases[] = {
        {"Symbol", SymbolFace::Symbol},
        {"SYMBOL", SymbolFace::Symbol},
        {"wingdings", SymbolFace::Wingdings},
        {"Wingdings 2", SymbolFace::Wingdings2},
        {"wINGDINGS 3", SymbolFace::Wingdings3},
        {"WebDings", SymbolFace::Webdings},
        {"Wingdings2", SymbolFace::None},
        {"Symbols", SymbolFace::None},
        {"Sym", SymbolFace::None},
        {"", SymbolFace::None},
        {"Arial", SymbolFace::None},
        {"S\xFDmbol", SymbolFace::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SymbolFaceOf(c.Name), c.Face) << c.Name;
}

} // namespace
} // namespace rpt
