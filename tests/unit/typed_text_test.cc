// Typed text made into code page 437, and the line editor of the search
// prompt.
#include "util/typed_text.h"

#include <gtest/gtest.h>

#include "util/line_editor.h"

namespace brental {
namespace {

TEST(SearchTextOf, EachEncoding) {
  struct Case {
    const char* what;
    std::string typed;
    TypedEncoding encoding;
    std::string cp437;
    bool fits;
    std::string typed_utf8;
  } cases[] = {
      {"UTF-8 terminal", "M\u00FCller Hans", TypedEncoding::utf8, "M\x81ller Hans", true,
       "M\u00FCller Hans"},
      {"letters CP437 holds", "Gr\u00F3f \u00D6d\u00F6n", TypedEncoding::utf8,
       "Gr\xA2"
       "f \x99"
       "d\x94n",
       true, "Gr\u00F3f \u00D6d\u00F6n"},
      {"a letter it lacks", "\u0141ukasz", TypedEncoding::utf8, "?ukasz", false, "\u0141ukasz"},
      {"a glyph of a control byte types back", "\u263A", TypedEncoding::utf8, "\x01", true,
       "\u263A"},
      {"ASCII is ASCII", "alice", TypedEncoding::stream, "alice", true, "alice"},
      {"a pipe with UTF-8", "M\u00FCller", TypedEncoding::stream, "M\x81ller", true, "M\u00FCller"},
      {"a pipe with CP437 bytes", "M\x81ller", TypedEncoding::stream, "M\x81ller", true,
       "M\u00FCller"},
      {"ISO 8859-1 terminal", "M\xFCller", TypedEncoding::latin1, "M\x81ller", true, "M\u00FCller"},
      // A UTF-8 terminal sends no broken sequence; if one comes, the bytes
      // are code page 437.
      {"broken UTF-8", "M\xC3", TypedEncoding::utf8, "M\xC3", true, "M\u251C"},
  };
  for (const Case& c : cases) {
    const SearchText text = search_text_of(c.typed, c.encoding);
    EXPECT_EQ(text.cp437, c.cp437) << c.what;
    EXPECT_EQ(text.fits_cp437, c.fits) << c.what;
    EXPECT_EQ(text.typed_utf8, c.typed_utf8) << c.what;
  }
}

TEST(DecodeUtf8, RejectsWhatIsNoCharacter) {
  std::u32string out;
  EXPECT_TRUE(decode_utf8("a\u00FC\u20AC\U0001F600", &out));
  EXPECT_EQ(out, (std::u32string{U'a', U'\u00FC', U'\u20AC', U'\U0001F600'}));
  for (const char* bad : {"\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\x80",
                          "\xC3", "\xE2\x82"}) {
    EXPECT_FALSE(decode_utf8(bad, &out)) << bad;
  }
}

// Keys as a terminal sends them, one byte at a time.
struct Typed {
  std::string text;
  std::string echo;
  bool ended = false;
};

Typed type(const std::string& keys, bool utf8 = true) {
  LineEditor editor(utf8, EditingKeys{0x7F, 0x15, 0x04});
  Typed typed;
  for (char key : keys) {
    if (editor.take(static_cast<unsigned char>(key), typed.echo)) {
      typed.ended = true;
      break;
    }
  }
  typed.text = editor.text();
  return typed;
}

TEST(LineEditor, KeysAndTheirEcho) {
  struct Case {
    const char* what;
    std::string keys;
    bool utf8;
    std::string text;
    std::string echo;
    bool ended;
  } cases[] = {
      {"Enter ends", "abc\r", true, "abc", "abc\r\n", true},
      {"Backspace takes a whole character", "M\u00FC\x7F", true, "M", "M\u00FC\b \b", false},
      {"a wide character takes two columns back", "\u6F22\x7F", true, "", "\u6F22\b\b  \b\b",
       false},
      {"Ctrl-H erases too", "ab\x08", true, "a", "ab\b \b", false},
      {"Backspace at the start does nothing",
       "\x7F"
       "a",
       true, "a", "a", false},
      {"Ctrl-D after text ends it at once",
       "ab\x04"
       "cd",
       true, "ab", "ab\r\n", true},
      {"Ctrl-D at the start: an empty text", "\x04", true, "", "\r\n", true},
      {"Ctrl-U erases the text",
       "ab\x15"
       "c",
       true, "c", "ab\b \b\b \bc", false},
      {"other control keys are no text",
       "a\x01\t\x07"
       "b",
       true, "ab", "ab", false},
      {"the lowest lead byte starts a character", "\u00A35", true, "\u00A35", "\u00A35", false},
      {"a C1 control is dropped",
       "a\xC2\x9B"
       "b",
       true, "ab", "ab", false},
      {"a broken character is dropped",
       "a\xC3"
       "b",
       true, "ab", "ab", false},
      {"a stray continuation byte is dropped",
       "a\x80"
       "b",
       true, "ab", "ab", false},
      {"a byte terminal erases bytes", "M\xFC\x7F", false, "M", "M\xFC\b \b", false},
  };
  for (const Case& c : cases) {
    const Typed typed = type(c.keys, c.utf8);
    EXPECT_EQ(typed.text, c.text) << c.what;
    EXPECT_EQ(typed.echo, c.echo) << c.what;
    EXPECT_EQ(typed.ended, c.ended) << c.what;
  }
}

}  // namespace
}  // namespace brental
