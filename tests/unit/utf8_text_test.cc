// Full names on the console: display widths and the cut at a column.
#include "util/utf8_text.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_text.h"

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
      {"a combining mark takes no column",
       "e\xCC\x81"
       "abcdefg",
       8,
       "e\xCC\x81"
       "abcde"},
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

TEST(Utf8Text, BidirectionalControlsReplacedUnlessKept) {
  const std::string fffd = "\xEF\xBF\xBD";
  // U+202A-U+202E, then U+2066-U+2069.
  const std::string controls =
      "\xE2\x80\xAA\xE2\x80\xAB\xE2\x80\xAC\xE2\x80\xAD\xE2\x80\xAE"
      "\xE2\x81\xA6\xE2\x81\xA7\xE2\x81\xA8\xE2\x81\xA9";
  struct Case {
    const char* comment;
    std::string bytes;
    std::string shown;  // kept, the bytes stay as they are
  } cases[] = {
      {"an override, whose effect would last to the end of the line",
       "a\xE2\x80\xAE"
       "bc",
       "a" + fffd + "bc"},
      {"every embedding, override and isolate", controls, testing::repeated(fffd, 9)},
      {"the marks (LRM, RLM, ALM) act as a letter would, and stay",
       "\xE2\x80\x8E\xE2\x80\x8F\xD8\x9C", "\xE2\x80\x8E\xE2\x80\x8F\xD8\x9C"},
      {"their neighbours U+2029, U+2065, U+206A stay", "\xE2\x80\xA9\xE2\x81\xA5\xE2\x81\xAA",
       "\xE2\x80\xA9\xE2\x81\xA5\xE2\x81\xAA"},
  };
  for (const Case& c : cases) {
    std::string shown, kept;
    append_clean_utf8(shown, c.bytes);
    append_clean_utf8(kept, c.bytes, BidiControls::kept);
    EXPECT_EQ(shown, c.shown) << c.comment;
    EXPECT_EQ(kept, c.bytes) << c.comment;
    // The replacement takes the control's column.
    EXPECT_EQ(display_width(shown), display_width(c.bytes)) << c.comment;
  }
}

}  // namespace
}  // namespace brental
