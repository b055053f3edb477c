#include "util/line_editor.h"

#include "util/typed_text.h"
#include "util/utf8_text.h"

namespace brental {
namespace {

// The length of the UTF-8 character that byte starts; 0 when it starts none.
size_t utf8_length(unsigned char byte) {
  if (byte >= 0xC2 && byte <= 0xDF) return 2;
  if (byte >= 0xE0 && byte <= 0xEF) return 3;
  if (byte >= 0xF0 && byte <= 0xF4) return 4;
  return 0;
}

}  // namespace

void LineEditor::erase_last(std::string& echo) {
  if (text_.empty()) return;
  size_t start = text_.size() - 1;
  if (utf8_) {
    while (start > 0 && (static_cast<unsigned char>(text_[start]) & 0xC0) == 0x80) --start;
  }
  // As many columns as the character took: two for a wide one, none for
  // a combining mark.
  const int columns = utf8_ ? display_width(std::string_view(text_).substr(start)) : 1;
  text_.resize(start);
  echo += std::string(static_cast<size_t>(columns), '\b');
  echo += std::string(static_cast<size_t>(columns), ' ');
  echo += std::string(static_cast<size_t>(columns), '\b');
}

bool LineEditor::take(unsigned char byte, std::string& echo) {
  if (!partial_.empty()) {
    if ((byte & 0xC0) == 0x80) {
      partial_.push_back(static_cast<char>(byte));
      if (partial_.size() < partial_length_) return false;
      // A whole character: kept when it is one a screen may show.
      std::u32string code_points;
      if (decode_utf8(partial_, &code_points) && code_points.size() == 1 &&
          !(code_points[0] >= 0x80 && code_points[0] < 0xA0)) {
        text_ += partial_;
        echo += partial_;
      }
      partial_.clear();
      return false;
    }
    partial_.clear();  // a broken character is dropped; this byte counts alone
  }
  if (byte == '\r' || byte == '\n' || static_cast<int>(byte) == keys_.end) {
    echo += "\r\n";
    return true;
  }
  if (static_cast<int>(byte) == keys_.erase || byte == 0x08 || byte == 0x7F) {
    erase_last(echo);
    return false;
  }
  if (static_cast<int>(byte) == keys_.kill) {
    while (!text_.empty()) erase_last(echo);
    return false;
  }
  if (byte < 0x20) return false;  // other control keys
  if (byte >= 0x80 && utf8_) {
    partial_length_ = utf8_length(byte);
    if (partial_length_ != 0) partial_.push_back(static_cast<char>(byte));
    return false;
  }
  text_.push_back(static_cast<char>(byte));
  echo.push_back(static_cast<char>(byte));
  return false;
}

}  // namespace brental
