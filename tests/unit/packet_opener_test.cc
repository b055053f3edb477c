// The archiver's argument vector: the words of the configuration line, the
// placeholders filled in, the packet's path always one argument.
#include "packet/packet_opener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brental {
namespace {

// rest as the lookup leaves it: its leading blank included.
ArchiverCommand unzip_with(const std::string& rest) {
  return {"/usr/bin/unzip", rest};
}

std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += "<" + word + ">";
  return text;
}

TEST(ArchiverArguments, WordsAndPlaceholders) {
  using Words = std::vector<std::string>;
  const std::string unzip = "/usr/bin/unzip";
  struct Case {
    std::string rest, packet;
    Words expected;
  } cases[] = {
      // The usual template.
      {" -o -qq [ARCHNAME] -d [TOPATH]",
       "MYBBS.QWK",
       {unzip, "-o", "-qq", "MYBBS.QWK", "-d", "TEMPDIR.QWK/"}},
      // Runs of blanks separate like one; none at the ends gives an empty word.
      {"   -o    -qq   [ARCHNAME]  -d    [TOPATH]   ",
       "MYBBS.QWK",
       {unzip, "-o", "-qq", "MYBBS.QWK", "-d", "TEMPDIR.QWK/"}},
      // A tab is part of a word.
      {" -o\t-qq [ARCHNAME]", "MYBBS.QWK", {unzip, "-o\t-qq", "MYBBS.QWK"}},
      {" [ARCHNAME]\t[TOPATH]", "MYBBS.QWK", {unzip, "MYBBS.QWK\tTEMPDIR.QWK/"}},
      // Only the first occurrence of each placeholder is filled in.
      {" [ARCHNAME] [ARCHNAME] -d [TOPATH] [TOPATH]",
       "MYBBS.QWK",
       {unzip, "MYBBS.QWK", "[ARCHNAME]", "-d", "TEMPDIR.QWK/", "[TOPATH]"}},
      {" x[ARCHNAME]y[ARCHNAME]", "MYBBS.QWK", {unzip, "xMYBBS.QWKy[ARCHNAME]"}},
      // Placeholders inside a word.
      {" -d[TOPATH] [TOPATH]x", "P.QWK", {unzip, "-dTEMPDIR.QWK/", "[TOPATH]x"}},
      {" [TOPATH][ARCHNAME]", "P.QWK", {unzip, "TEMPDIR.QWK/P.QWK"}},
      // A path with blanks stays one argument.
      {" -o [ARCHNAME] -d [TOPATH]",
       "my packets/MY  BBS .QWK",
       {unzip, "-o", "my packets/MY  BBS .QWK", "-d", "TEMPDIR.QWK/"}},
      {" -o [ARCHNAME] -d [TOPATH]", " lead.qwk", {unzip, "-o", " lead.qwk", "-d", "TEMPDIR.QWK/"}},
      // A path starting with '-' cannot be read as an option.
      {" -o [ARCHNAME] -d [TOPATH]", "-x.qwk", {unzip, "-o", "./-x.qwk", "-d", "TEMPDIR.QWK/"}},
      {" [ARCHNAME]", "-dir/-x.qwk", {unzip, "./-dir/-x.qwk"}},
      {" [ARCHNAME]", "/abs/-x.qwk", {unzip, "/abs/-x.qwk"}},
      {" [ARCHNAME]", "dir/-x.qwk", {unzip, "dir/-x.qwk"}},
      // A path that holds a placeholder's name is used as it is.
      {" -o [ARCHNAME] -d [TOPATH]",
       "[TOPATH].QWK",
       {unzip, "-o", "[TOPATH].QWK", "-d", "TEMPDIR.QWK/"}},
      {" -d [TOPATH] [ARCHNAME]",
       "a[TOPATH]b.QWK",
       {unzip, "-d", "TEMPDIR.QWK/", "a[TOPATH]b.QWK"}},
      {" [ARCHNAME] [ARCHNAME]", "[ARCHNAME].QWK", {unzip, "[ARCHNAME].QWK", "[ARCHNAME]"}},
      {" [ARCHNAME]", "[TOPATH]", {unzip, "[TOPATH]"}},
      // Without placeholders the words go as written.
      {" -l", "MYBBS.QWK", {unzip, "-l"}},
      {" ", "MYBBS.QWK", {unzip}},
      {"", "MYBBS.QWK", {unzip}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(archiver_arguments(unzip_with(c.rest), c.packet, "TEMPDIR.QWK"), c.expected)
        << "rest: [" << c.rest << "] packet: [" << c.packet
        << "]\ngot: " << joined(archiver_arguments(unzip_with(c.rest), c.packet, "TEMPDIR.QWK"));
  }
}

TEST(ArchiverArguments, AtMostFortyWords) {
  auto rest_of = [](int words, const std::string& tail) {
    std::string rest;
    for (int i = 1; i <= words; ++i) rest += " w" + std::to_string(i);
    return rest + tail;
  };
  struct Case {
    int words;         // plain words before the tail
    std::string tail;  // appended after them
    size_t size;       // expected vector size, argv[0] included
    std::string last;  // expected last word
  } cases[] = {
      {39, "", 40, "w39"},  // exactly 40 in all: all kept
      {40, "", 40, "w39"},  // one too many: the 40th plain word goes
      {60, "", 40, "w39"},
      {38, " [ARCHNAME]", 40, "P.QWK"},          // the placeholder is the 40th word
      {39, " [ARCHNAME]", 40, "w39"},            // the placeholder is dropped with its word
      {38, "    [ARCHNAME]     ", 40, "P.QWK"},  // blanks make no words
  };
  for (const Case& c : cases) {
    const std::string rest = rest_of(c.words, c.tail);
    const std::vector<std::string> words =
        archiver_arguments(unzip_with(rest), "P.QWK", "TEMPDIR.QWK");
    ASSERT_EQ(words.size(), c.size) << "rest: " << rest << "\ngot: " << joined(words);
    EXPECT_EQ(words.front(), "/usr/bin/unzip");
    EXPECT_EQ(words.back(), c.last) << "rest: " << rest;
    for (const std::string& word : words) EXPECT_FALSE(word.empty()) << rest;
  }
  // A first word held back by the cap never fills in its placeholder.
  const std::vector<std::string> words =
      archiver_arguments(unzip_with(rest_of(45, " [ARCHNAME]")), "P.QWK", "TEMPDIR.QWK");
  for (const std::string& word : words) EXPECT_NE(word, "P.QWK");
}

}  // namespace
}  // namespace brental
