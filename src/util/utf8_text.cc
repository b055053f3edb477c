#include "util/utf8_text.h"

#include <cstdint>

#include "util/cp437.h"

namespace brental {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

struct Range {
  char32_t first, last;
};

// Wide characters: the East Asian Wide and Fullwidth blocks and the
// emoji that terminals show in two columns.
constexpr Range kWide[] = {
    {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},
    {0x23F0, 0x23F0},   {0x23F3, 0x23F3},   {0x25FD, 0x25FE},   {0x2614, 0x2615},
    {0x2648, 0x2653},   {0x267F, 0x267F},   {0x2693, 0x2693},   {0x26A1, 0x26A1},
    {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},   {0x26CE, 0x26CE},
    {0x26D4, 0x26D4},   {0x26EA, 0x26EA},   {0x26F2, 0x26F3},   {0x26F5, 0x26F5},
    {0x26FA, 0x26FA},   {0x26FD, 0x26FD},   {0x2705, 0x2705},   {0x270A, 0x270B},
    {0x2728, 0x2728},   {0x274C, 0x274C},   {0x274E, 0x274E},   {0x2753, 0x2755},
    {0x2757, 0x2757},   {0x2795, 0x2797},   {0x27B0, 0x27B0},   {0x27BF, 0x27BF},
    {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},   {0x2E80, 0x303E},
    {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},
    {0xA960, 0xA97F},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE19},
    {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x16FE0, 0x16FE4},
    {0x17000, 0x18AFF}, {0x1B000, 0x1B2FF}, {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF},
    {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A}, {0x1F200, 0x1F251}, {0x1F300, 0x1F64F},
    {0x1F680, 0x1F6FF}, {0x1F900, 0x1F9FF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

// Combining marks and the zero-width characters, which take no column.
constexpr Range kZeroWidth[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x0610, 0x061A}, {0x064B, 0x065F},
    {0x200B, 0x200F}, {0x20D0, 0x20FF}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F},
};

template <size_t N>
bool in_ranges(const Range (&ranges)[N], char32_t c) {
  size_t low = 0, high = N;
  while (low < high) {
    const size_t middle = (low + high) / 2;
    if (c < ranges[middle].first) {
      high = middle;
    } else if (c > ranges[middle].last) {
      low = middle + 1;
    } else {
      return true;
    }
  }
  return false;
}

int width_of(char32_t c) {
  if (c < 0x300) return 1;
  if (in_ranges(kZeroWidth, c)) return 0;
  return in_ranges(kWide, c) ? 2 : 1;
}

// The length of the valid sequence at the start of text and its value in
// *c, or 0 when the first byte starts none.
size_t decode(std::string_view text, char32_t* c) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) {
    *c = lead;
    return 1;
  }
  size_t length;
  char32_t value, minimum;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    value = value << 6 | (byte(i) & 0x3F);
  }
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  *c = value;
  return length;
}

}  // namespace

Utf8Character first_character(std::string_view utf8) {
  char32_t c = 0;
  const size_t length = decode(utf8, &c);
  if (length == 0) return Utf8Character{0xFFFD, 1, 1};
  return Utf8Character{c, length, width_of(c)};
}

bool is_bidi_control(char32_t c) {
  return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

void append_clean_utf8(std::string& out, std::string_view bytes, BidiControls bidi) {
  while (!bytes.empty()) {
    char32_t c = 0;
    const size_t length = decode(bytes, &c);
    if (length == 0) {
      out.append(kReplacement);
      bytes.remove_prefix(1);
      continue;
    }
    if (c < 0x20 || c == 0x7F) {
      append_cp437_glyphs(out, bytes.substr(0, 1));
    } else if ((c >= 0x80 && c < 0xA0) || (bidi == BidiControls::replaced && is_bidi_control(c))) {
      out.append(kReplacement);
    } else {
      out.append(bytes.substr(0, length));
    }
    bytes.remove_prefix(length);
  }
}

int display_width(std::string_view utf8) {
  int width = 0;
  while (!utf8.empty()) {
    char32_t c = 0;
    const size_t length = decode(utf8, &c);
    if (length == 0) {  // not clean: counted as the U+FFFD it would be
      ++width;
      utf8.remove_prefix(1);
      continue;
    }
    width += width_of(c);
    utf8.remove_prefix(length);
  }
  return width;
}

void append_in_columns(std::string& out, std::string_view utf8, int columns) {
  int used = 0;
  while (!utf8.empty()) {
    char32_t c = 0;
    size_t length = decode(utf8, &c);
    int width = 1;
    if (length == 0) {
      length = 1;
      if (used + width > columns) break;
      out.append(kReplacement);
    } else {
      width = width_of(c);
      if (used + width > columns) break;
      out.append(utf8.substr(0, length));
    }
    used += width;
    utf8.remove_prefix(length);
  }
  if (used < columns) out.append(static_cast<size_t>(columns - used), ' ');
}

}  // namespace brental
