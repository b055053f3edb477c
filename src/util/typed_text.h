// Text typed at a search prompt, made into the code page 437 of the packets'
// names: the one place where typed text is converted before it is
// compared, shown or logged.
//
// A terminal sends the characters in its own encoding (the locale's
// codeset; UTF-8 on every current system). A pipe or a file is read as
// UTF-8 when a line is valid UTF-8 and holds bytes above 127; any other
// line is taken byte for byte as code page 437, so a script that feeds
// code page 437 keeps working.
#pragma once

#include <string>
#include <string_view>

namespace brental {

enum class TypedEncoding {
  stream,  // a pipe or a file, or a terminal of no known codeset: see above
  utf8,    // a terminal in UTF-8
  latin1,  // a terminal in ISO 8859-1
};

struct SearchText {
  std::string cp437;  // the text as the comparison and the screen take it
  // False when a character has no code page 437 form: the search then finds
  // nothing, and its heading shows typed_utf8.
  bool fits_cp437 = true;
  std::string typed_utf8;  // the text as typed, in UTF-8
};

SearchText search_text_of(std::string_view typed, TypedEncoding encoding);

// The code page 437 byte of a Unicode character: ASCII as it is, the rest
// (the glyphs of the control bytes too) by the code page's table. False when
// the code page has none.
bool cp437_of(char32_t code_point, unsigned char* byte);

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
// Returns false, and leaves *out undefined, for anything else.
bool decode_utf8(std::string_view text, std::u32string* out);
void append_utf8(std::string& out, char32_t code_point);

// UTF-8 text in code page 437, '?' for a character it lacks (for a screen
// that has nothing but code page 437).
std::string cp437_or_question_marks(std::string_view utf8);

}  // namespace brental
