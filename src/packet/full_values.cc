#include "packet/full_values.h"

#include "util/cp437.h"
#include "util/utf8_text.h"

namespace brental {
namespace {

void append_utf8_form(std::string& out, std::string_view bytes, bool utf8, BidiControls bidi) {
  if (utf8) {
    append_clean_utf8(out, bytes, bidi);
  } else {
    append_cp437_glyphs(out, bytes);  // code page 437 holds no bidirectional control
  }
}

}  // namespace

std::string_view trim_value(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

void append_inner_form(std::string& out, std::string_view bytes, bool utf8) {
  append_utf8_form(out, bytes, utf8, BidiControls::kept);
}

void append_shown_form(std::string& out, std::string_view bytes, bool utf8) {
  append_utf8_form(out, bytes, utf8, BidiControls::replaced);
}

std::string inner_form(std::string_view bytes, bool utf8) {
  std::string out;
  append_inner_form(out, bytes, utf8);
  return out;
}

}  // namespace brental
