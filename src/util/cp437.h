// Code page 437, the program's own character set, shown as UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace brental {

// The UTF-8 form of one CP437 byte. Control bytes give their glyphs
// (0x1B is an arrow, never an escape), 0x00 a blank.
std::string_view cp437_glyph(unsigned char c);

// Appends text as UTF-8. Carriage return and line feed stay control
// characters; every other byte, control bytes from packet text included,
// becomes its glyph, so no text can send escape sequences.
void append_cp437_as_utf8(std::string& out, std::string_view text);

// Appends text as UTF-8 with every byte shown as its glyph, line ends
// included: for packet text written into a page or a document as data.
void append_cp437_glyphs(std::string& out, std::string_view text);

}  // namespace brental
