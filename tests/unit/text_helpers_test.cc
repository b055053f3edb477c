/*
 * Pins down the exact results of small text functions: trimming line ends, names and reply
 * prefixes, copying fixed-width fields, filling placeholders, reading numbers, and splitting
 * fields and paths. Most tests run a table of inputs through one function, and the inputs sit at
 * the edges, such as empty text, repeated separators or a missing terminator. The functions are
 * tested independently, with no shared state, so the tests can run in any order.
 */
#include "util/text_helpers.h"

#include <gtest/gtest.h>

namespace brental {
namespace {

TEST(Chomp, RemovesOneLineFeedOnly) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"", ""},
      {"abc\n", "abc"},
      {"abc\r\n", "abc\r"},  // the carriage return stays
      {"abc\n\n", "abc\n"},  // one line feed only
      {"abc", "abc"},
  };
  for (auto& c : cases) {
    std::string text = c.in;
    EXPECT_EQ(chomp(text), c.out) << "input: " << c.in;
  }
}

// The results depend on the order of the steps. In "name  \n\n" the line feeds go first and then
// the blanks, leaving "name"; in "name\n  " the text does not end in a line feed at that point, so
// only the blanks go. Commas and quotes turn into blanks after the trailing blanks were cut but
// before the leading ones are, which is why "Smith," keeps a blank and ",Smith" does not.
TEST(NormalizeName, StepsInTheirOrder) {
  struct Case {
    std::string in;
    bool blank_quotes;
    std::string out;
  } cases[] = {
      {"", false, ""},
      {"     ", false, ""},
      {"\t\t", false, ""},  // leading tabs go
      {"  John Smith  ", false, "John Smith"},
      {"Smith, John", false, "Smith  John"},  // comma becomes a blank
      {"Smith,", false, "Smith "},            // trailing comma: a blank that stays
      {",Smith", false, "Smith"},             // leading comma: removed as a blank
      {"name\t", false, "name\t"},            // a trailing tab stays
      {"name\n  ", false, "name\n"},          // line feed before blanks stays
      {"name  \n\n", false, "name"},          // line feeds, then blanks
      {"a   b", false, "a   b"},              // inner runs stay
      {"\"Quoted\"", false, "\"Quoted\""},
      {"\"Quoted\"", true, "Quoted "},  // only the leading blank goes
  };
  for (auto& c : cases) {
    std::string text = c.in;
    EXPECT_EQ(normalize_name(text, c.blank_quotes), c.out)
        << "input: [" << c.in << "] blank_quotes " << c.blank_quotes;
  }
}

TEST(CopyField, FixedWidthWithoutTerminator) {
  const char header[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
  EXPECT_EQ(copy_field(header, 0), "");
  EXPECT_EQ(copy_field(header, 25), "ABCDEFGHIJKLMNOPQRSTUVWXY");
  // There is no terminator after 'd', so the width of 5 is the only bound when no zero byte comes
  // earlier.
  const char with_zero[] = {'a', 'b', '\0', 'c', 'd'};
  EXPECT_EQ(copy_field(with_zero, 5), "ab");  // ends early at a zero byte
}

TEST(SubstitutePlaceholder, FirstOccurrenceOnly) {
  std::string text = "x [A] y [A]";
  // The result tells whether the placeholder was found; if it was not, the text stays as it is.
  EXPECT_TRUE(substitute_placeholder(text, "[A]", "value"));
  EXPECT_EQ(text, "x value y [A]");
  EXPECT_FALSE(substitute_placeholder(text, "[B]", "v"));
  EXPECT_EQ(text, "x value y [A]");
  std::string removed = "a[A]b";
  substitute_placeholder(removed, "[A]", "");
  EXPECT_EQ(removed, "ab");
  std::string percent = "[A]";
  // The value is inserted literally, and a percent sign in it is not taken as a format.
  substitute_placeholder(percent, "[A]", "100%s");
  EXPECT_EQ(percent, "100%s");
}

// The prefix must stand at the very start, colon included. Only one is removed, and the blank
// after it stays.
TEST(StripReplyPrefix, OnePrefixAnyCase) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"Re: Hello", " Hello"},
      {"RE:Hello", "Hello"},
      {"rE:x", "x"},
      {"Re:Re: x", "Re: x"},
      {"Re", "Re"},
      {"Re Hello", "Re Hello"},
      {" Re: x", " Re: x"},
      {"", ""},
  };
  for (auto& c : cases) {
    std::string text = c.in;
    EXPECT_EQ(strip_reply_prefix(text), c.out) << "input: " << c.in;
  }
}

TEST(ParseLeadingInt, ReadsAsAtoiDoes) {
  struct Case {
    std::string in;
    int32_t out;
  } cases[] = {
      {"12", 12}, {"  7", 7}, {"-5", -5}, {"+3x", 3},       {"7:", 7},        {"", 0},
      {"  ", 0},  {"ab", 0},  {"0", 0},   {"\t 42abc", 42}, {"65541", 65541},  // 16-bit callers
                                                                               // keep the low bits:
                                                                               // 5
  };
  for (auto& c : cases) EXPECT_EQ(parse_leading_int(c.in), c.out) << "input: " << c.in;
  // 65541 is 65536 + 5, so the low 16 bits are 5.
  EXPECT_EQ(static_cast<int16_t>(parse_leading_int("65541")), 5);
}

TEST(SplitFields, RunsOfSeparatorsCountAsOne) {
  std::string_view fields[3];
  // The limit of 3 is reached before "x", which is dropped, and the result counts the fields
  // stored.
  ASSERT_EQ(split_fields("--12--31-99-x", "-", fields, 3), 3);
  EXPECT_EQ(fields[0], "12");
  EXPECT_EQ(fields[1], "31");
  EXPECT_EQ(fields[2], "99");
  // Each character of the separator text separates on its own; "-/" is not looked for as a unit.
  EXPECT_EQ(split_fields("94/5-3", "-/", fields, 3), 3);
  EXPECT_EQ(fields[1], "5");
  EXPECT_EQ(split_fields("---", "-", fields, 3), 0);
  EXPECT_EQ(split_fields("12-31", "-", fields, 3), 2);
}

// The directory keeps its slash and the extension its dot, so the three parts joined give the path
// again. The last dot decides: "a.b.c" has the name "a.b".
TEST(SplitPath, DirectoryNameExtension) {
  const PathParts parts = split_path("mail/in/MYBBS.QWK");
  EXPECT_EQ(parts.directory, "mail/in/");
  EXPECT_EQ(parts.name, "MYBBS");
  EXPECT_EQ(parts.extension, ".QWK");
  EXPECT_EQ(split_path("NOEXT").extension, "");
  EXPECT_EQ(split_path("a.b.c").name, "a.b");
}

}  // namespace
}  // namespace brental
