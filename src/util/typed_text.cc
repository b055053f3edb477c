/*
 * Converts between Unicode, UTF-8 and code page 437. search_text_of turns the typed bytes into
 * code points as the encoding asks, then builds both forms of the result from them in one pass;
 * bytes that were not decoded bypass that pass and are kept as code page 437. The table behind
 * cp437_of is built on first use, by running the screen's glyphs through decode_utf8.
 */
#include "util/typed_text.h"

#include <array>
#include <unordered_map>

#include "util/cp437.h"

namespace brental {
namespace {

// Unicode to code page 437, built from the glyph table the screen uses, so
// that what the screen shows can be typed back.
const std::unordered_map<char32_t, unsigned char>& cp437_bytes() {
  static const std::unordered_map<char32_t, unsigned char> table = [] {
    std::unordered_map<char32_t, unsigned char> bytes;
    // Counting down lets the lowest byte win where several share a glyph, because a later
    // assignment overwrites an earlier one. Byte 0 gets its entry from the ASCII loop below.
    for (int c = 255; c >= 1; --c) {
      std::u32string code_points;
      if (decode_utf8(cp437_glyph(static_cast<unsigned char>(c)), &code_points) &&
          code_points.size() == 1) {
        bytes[code_points[0]] = static_cast<unsigned char>(c);
      }
    }
    // ASCII stands for itself, control characters included.
    for (int c = 0; c < 0x80; ++c) bytes[static_cast<char32_t>(c)] = static_cast<unsigned char>(c);
    return bytes;
  }();
  return table;
}

bool has_high_byte(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  }
  return false;
}

}  // namespace

bool cp437_of(char32_t code_point, unsigned char* byte) {
  const auto& table = cp437_bytes();
  const auto found = table.find(code_point);
  if (found == table.end()) return false;
  *byte = found->second;
  return true;
}

bool decode_utf8(std::string_view text, std::u32string* out) {
  out->clear();
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t length = 0;
    char32_t code_point = 0;
    // The least value that needs a sequence of this length; anything lower is an overlong form. E0
    // 80 80 comes to 0, below 0x800, and is refused.
    char32_t smallest = 0;
    if (lead < 0x80) {
      length = 1;
      code_point = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      code_point = lead & 0x1F;
      smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      code_point = lead & 0x0F;
      smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      code_point = lead & 0x07;
      smallest = 0x10000;
    } else {
      return false;
    }
    // Must come before the loop, which reads length - 1 bytes past the lead without a check of its
    // own.
    if (text.size() - i < length) return false;
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
      code_point = (code_point << 6) | (next & 0x3F);
    }
    if (code_point < smallest || code_point > 0x10FFFF ||
        (code_point >= 0xD800 && code_point <= 0xDFFF)) {
      return false;
    }
    out->push_back(code_point);
    i += length;
  }
  return true;
}

// The limits are the same as the minimums in decode_utf8, so a valid code point always gets its
// shortest form and decodes back to itself.
void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

SearchText search_text_of(std::string_view typed, TypedEncoding encoding) {
  SearchText result;
  std::u32string code_points;
  bool decoded = false;
  if (encoding == TypedEncoding::latin1) {
    // A Latin-1 byte is its own code point. The cast matters where char is signed: 0xE9 must
    // become U+00E9, not a huge value.
    for (char c : typed) code_points.push_back(static_cast<unsigned char>(c));
    decoded = true;
  } else if (encoding == TypedEncoding::utf8 || has_high_byte(typed)) {
    // On failure code_points may hold the characters before the bad byte; decoded stays false, so
    // they are not used.
    decoded = decode_utf8(typed, &code_points);
  }
  if (!decoded) {
    // Code page 437 as it stands (ASCII is the same either way).
    result.cp437 = std::string(typed);
    append_cp437_as_utf8(result.typed_utf8, typed);
    return result;
  }
  for (char32_t code_point : code_points) {
    unsigned char byte = 0;
    if (cp437_of(code_point, &byte)) {
      result.cp437.push_back(static_cast<char>(byte));
    } else {
      result.fits_cp437 = false;
      // One '?' per character keeps the two forms in step; fits_cp437 tells it from a '?' that was
      // typed.
      result.cp437.push_back('?');
    }
    append_utf8(result.typed_utf8, code_point);
  }
  return result;
}

std::string cp437_or_question_marks(std::string_view utf8) {
  std::u32string code_points;
  if (!decode_utf8(utf8, &code_points)) return std::string(utf8);
  std::string text;
  for (char32_t code_point : code_points) {
    // cp437_of leaves byte alone when it finds nothing, so the '?' set here stays.
    unsigned char byte = '?';
    cp437_of(code_point, &byte);
    text.push_back(static_cast<char>(byte));
  }
  return text;
}

}  // namespace brental
