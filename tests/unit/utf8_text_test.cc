// Full names on the console: display widths and the cut at a column.
#include "util/utf8_text.h"

#include <gtest/gtest.h>

#include <string>

namespace brental {
namespace {

TEST(Utf8Text, CutAtTheColumnByDisplayWidth) {
  struct Case {
    const char* comment;
    std::string text;
    int width;
    std::string in_six_columns;
  } cases[] = {
      {"ASCII, padded", "Ann", 3, "Ann   "},
      {"ASCII, cut", "Alexandra", 9, "Alexan"},
      {"two-byte letters count one", "Zo\xC3\xAB M\xC3\xBCller", 10, "Zo\xC3\xAB M\xC3\xBC"},
      {"a wide character counts two", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE", 8,
       "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"},
      {"a wide character that does not fit leaves a blank", "abcde\xE6\x97\xA5", 7, "abcde "},
      {"a combining mark takes no column", "e\xCC\x81" "abcdefg", 8, "e\xCC\x81" "abcde"},
      {"the empty name", "", 0, "      "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(display_width(c.text), c.width) << c.comment;
    std::string out;
    append_in_columns(out, c.text, 6);
    EXPECT_EQ(out, c.in_six_columns) << c.comment;
    EXPECT_EQ(display_width(out), 6) << c.comment;
  }
}

}  // namespace
}  // namespace brental
