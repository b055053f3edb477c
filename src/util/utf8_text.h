// UTF-8 text as the program keeps full names (option --full-names): always
// valid, never holding a control character. What is shown (the screen, the
// log, the list file, the page) holds no bidirectional control either,
// since an override (U+202E) reorders the rest of a line; the names keep
// them, so that the JSON document can give the value exactly, escaped.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace brental {

// The embeddings, overrides and isolates (U+202A-U+202E, U+2066-U+2069),
// whose effect lasts to the end of the line. The marks (U+200E, U+200F,
// U+061C) act only as an invisible letter of their direction would, and
// are left alone.
bool is_bidi_control(char32_t c);

enum class BidiControls { replaced, kept };

// Appends bytes read as UTF-8, made clean: a byte that starts no valid
// sequence (a stray continuation byte, an overlong form, a surrogate, a
// value beyond U+10FFFF, a sequence cut short) becomes U+FFFD; a control
// character (C0 or DEL) becomes its code page 437 glyph and a C1 control
// U+FFFD, so that no value can send an escape sequence. A bidirectional
// control becomes U+FFFD too, unless kept (for names, not for showing).
void append_clean_utf8(std::string& out, std::string_view bytes,
                       BidiControls bidi = BidiControls::replaced);

// The first character of non-empty UTF-8 text: its length in bytes and its
// columns; a byte that starts no valid sequence is one U+FFFD.
struct Utf8Character {
  char32_t value;
  size_t length;
  int width;
};
Utf8Character first_character(std::string_view utf8);

// The columns a terminal gives clean UTF-8 text: two for a wide (East
// Asian) character, none for a combining mark, one for any other.
int display_width(std::string_view utf8);

// Appends clean UTF-8 text in exactly columns columns: cut where the next
// character would pass them (never inside a character; a wide character
// that does not fit leaves a blank), padded with blanks.
void append_in_columns(std::string& out, std::string_view utf8, int columns);

}  // namespace brental
