// The DOS-style wildcard match of the packet argument.
#include "util/file_search.h"

#include <gtest/gtest.h>

#include <string>

namespace brental {
namespace {

TEST(WildcardMatch, DosStyleWithoutCase) {
  struct Case {
    std::string pattern, name;
    bool match;
  } cases[] = {
      {"*.QWK", "mybbs.qwk", true},
      {"*.qwk", "A.QWK", true},
      {"MY?BS.QWK", "MYBBS.QWK", true},
      {"MY?BS.QWK", "MYBS.QWK", false},
      {"*.*", "NOEXT", true},
      {"*.*", "a.b", true},
      {"NAME.*", "NAME", true},
      {"*.QWK", "QWK", false},
      {"*", "anything", true},
      {"a*b*c", "axxbyyc", true},
      {"a*b*c", "axxbyy", false},
      {"", "x", false},
      // A star that must take the letter the pattern names next.
      {"*S.QWK", "SS.QWK", true},
      {"*.QWK", "A.QWK.QWK", true},
      {"M*BBS*.QWK", "MYBBS.QWK", true},
      {"MYBBS.QW?", "MYBBS.QW", false},
  };
  for (auto& c : cases) {
    EXPECT_EQ(wildcard_match(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
  }
}

}  // namespace
}  // namespace brental
