#include "console/console.h"

#include "util/utf8_text.h"

namespace brental {

void Console::write_utf8(std::string_view text) {
  std::string shown;
  while (!text.empty()) {
    const Utf8Character c = first_character(text);
    shown.append(static_cast<size_t>(c.value < 0x80 ? 1 : c.width),
                 c.value < 0x80 ? static_cast<char>(c.value) : '?');
    text.remove_prefix(c.length);
  }
  write(shown);
}

}  // namespace brental
