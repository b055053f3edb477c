// The full sender, receiver and subject of a message (option --full-names)
// as the packet holds them: raw bytes with their encoding until they have
// been tidied as a field is; inner_form then makes them clean UTF-8. Each
// value comes from the message's HEADERS.DAT section (headers_dat.h), else
// from its QWKE lines (qwke_lines.h), else from its header field
// (full_name_reader.h).
#pragma once

#include <string>
#include <string_view>

namespace brental {

// One value as the packet holds it.
struct RawValue {
  std::string bytes;
  bool utf8 = false;  // otherwise code page 437
  bool present = false;

  // Takes the bytes unless a value is present already.
  void set_once(std::string_view value_bytes, bool value_utf8) {
    if (present) return;
    bytes.assign(value_bytes);
    utf8 = value_utf8;
    present = true;
  }
};

struct FullValues {
  RawValue from, to, subject;
};

// Appends bytes in the program's inner form of full names: clean UTF-8
// (util/utf8_text.h), from UTF-8 or from code page 437, bidirectional
// controls kept.
void append_inner_form(std::string& out, std::string_view bytes, bool utf8);
std::string inner_form(std::string_view bytes, bool utf8);
// The same with the bidirectional controls replaced, for a file that is
// shown as it stands (the list file).
void append_shown_form(std::string& out, std::string_view bytes, bool utf8);

// The value without the blanks and tabs around it.
std::string_view trim_value(std::string_view text);

}  // namespace brental
