#pragma once
// The symbol faces ("Symbol", "Wingdings", "Wingdings 2", "Wingdings 3",
// "Webdings") have their own character sets: a byte names the same symbol
// whatever character set the text asks for. Their text is mapped to Unicode
// once, here, for drawing, for `rpt text` and for a PDF's text layer.
#include <cstdint>
#include <string>
#include <string_view>

namespace rpt {

enum class SymbolFace { None, Symbol, Wingdings, Wingdings2, Wingdings3, Webdings };

// The face named, compared as the font system compares names (ignoring case).
SymbolFace SymbolFaceOf(std::string_view faceName);

// Bytes of a symbol face as UTF-8. A byte the face leaves undefined keeps
// its private-use code point U+F000 + byte, as symbol fonts number it.
std::string SymbolTextToUtf8(std::string_view bytes, SymbolFace face);

// Text of a font as UTF-8: a symbol face's own characters, or the bytes
// decoded with the character set's code page.
std::string DecodeTextOfFace(std::string_view bytes, std::string_view faceName, uint8_t charset);

// The installed family that has a symbol face's characters.
const char* SymbolDrawingFamily(SymbolFace face);

} // namespace rpt
