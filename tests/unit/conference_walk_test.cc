// The conference walk that the accounting and both searches share, on small
// control texts and a fake header source: which pairs are conferences, the
// pair read beyond the declared count, the "0" rule, and conferences whose
// headers cannot be had.
#include "packet/conference_walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/mem_env.h"
#include "support/test_text.h"
#include "util/line_reader.h"

namespace brental {
namespace {

using testing::joined;

// Headers whose first byte tells the conference they came from.
class FakeSource : public HeaderSource {
 public:
  FakeSource(int number, int count) : number_(number), left_(count) {}
  bool next(MessageHeader& header) override {
    if (left_ == 0) return false;
    --left_;
    std::memset(header.bytes, ' ', sizeof header.bytes);
    header.bytes[0] = static_cast<char>(number_);
    return true;
  }
  int damaged_records() const override { return 0; }

 private:
  int number_;
  int left_;
};

// A packet whose index files are the conferences in counts (number to
// number of headers); every other number has none. It notes what is asked.
class FakeHeaders : public PacketHeaders {
 public:
  explicit FakeHeaders(std::map<int, int> counts) : counts_(std::move(counts)) {}
  std::unique_ptr<HeaderSource> open_conference(int number) override {
    asked.push_back(number);
    const auto it = counts_.find(number);
    if (it == counts_.end()) return nullptr;
    return std::make_unique<FakeSource>(number, it->second);
  }
  std::vector<int> asked;

 private:
  std::map<int, int> counts_;
};

// What one walk met: "number name: headers" per conference.
std::vector<std::string> walk_over(const std::string& list, int entry_count, FakeHeaders& headers) {
  testing::MemEnv env;
  env.add_file("CONTROL.DAT", list);
  const std::unique_ptr<SequentialFile> file = env.sequential("CONTROL.DAT");
  LineReader control(*file, "CONTROL.DAT");
  ConferenceWalk walk(control, entry_count, headers);
  std::vector<std::string> met;
  while (walk.next()) {
    int read = 0;
    MessageHeader header;
    while (walk.headers().next(header)) {
      EXPECT_EQ(header.bytes[0], static_cast<char>(walk.conference().number));
      ++read;
    }
    met.push_back(std::to_string(walk.conference().number) + " " + walk.conference().name + ": " +
                  std::to_string(read));
  }
  EXPECT_FALSE(walk.next()) << "a finished walk stays finished";
  return met;
}

// Lines with the CR LF of a DOS control file.
std::string dos_lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

TEST(ConferenceWalk, WhichPairsAreConferences) {
  struct Case {
    const char* what;
    std::string list;  // from line 12 on
    int entry_count;   // line 11 plus 1
    std::map<int, int> index_files;
    std::vector<std::string> met;
    std::vector<int> asked;  // the index files looked for, in order
  } cases[] = {
      // Two conferences, three pairs: the third is "HELLO"/"NEWS", whose 0
      // comes from a line that does not begin with the digit 0.
      {"the extra pair after a standard list names nothing",
       dos_lines({"0", "Main Board", "7", "Seven", "HELLO", "NEWS", "GOODBYE"}),
       2,
       {{0, 2}, {7, 3}},
       {"0 Main Board: 2", "7 Seven: 3"},
       {0, 7}},
      // The extra pair begins with a digit: conference 7 is read again.
      {"the extra pair read as a conference",
       dos_lines({"0", "Main Board", "7", "Seven", "7", "Seven again", "0", "Not reached"}),
       2,
       {{0, 1}, {7, 2}},
       {"0 Main Board: 1", "7 Seven: 2", "7 Seven again: 2"},
       {0, 7, 7}},
      // A blank before 0 names no conference; a blank before 7 is 7; "00"
      // begins with the digit 0.
      {"0, blank 0, blank 7 and 00",
       dos_lines({" 0", "Blank zero", "0", "Zero", " 7", "Blank seven", "00", "Double zero"}),
       4,
       {{0, 1}, {7, 1}},
       {"0 Zero: 1", "7 Blank seven: 1", "0 Double zero: 1"},
       {0, 7, 0}},
      // Conference 4 has no index file: passed over without a word, and
      // the walk goes on with 5.
      {"a missing index file is passed over",
       dos_lines({"3", "Three", "4", "Four", "5", "Five", "HELLO", "NEWS"}),
       3,
       {{3, 1}, {5, 2}},
       {"3 Three: 1", "5 Five: 2"},
       {3, 4, 5}},
      // Line 11 held 0: one conference and one pair more.
      {"one conference",
       dos_lines({"12", "Twelve", "12", "Twelve again"}),
       1,
       {{12, 1}},
       {"12 Twelve: 1", "12 Twelve again: 1"},
       {12, 12}},
      // More pairs declared than the file holds: the walk ends quietly; a
      // number line at the very end has an empty name.
      {"the file ends early",
       dos_lines({"0", "Main Board", "7"}),
       9,
       {{0, 1}, {7, 1}},
       {"0 Main Board: 1", "7 : 1"},
       {0, 7}},
      // A count of 0 (line 11 held -1) still reads one pair.
      {"no conferences declared",
       dos_lines({"0", "Main Board", "7", "Seven"}),
       0,
       {{0, 1}, {7, 1}},
       {"0 Main Board: 1"},
       {0}},
      // Lines of a Unix file, without carriage returns, read the same.
      {"line feeds alone",
       "0\nMain Board\n7\nSeven\nHELLO\n",
       2,
       {{0, 1}, {7, 1}},
       {"0 Main Board: 1", "7 Seven: 1"},
       {0, 7}},
      {"an empty list", "", 3, {{0, 1}}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeHeaders headers(c.index_files);
    EXPECT_EQ(joined(walk_over(c.list, c.entry_count, headers)), joined(c.met)) << c.list;
    EXPECT_EQ(headers.asked, c.asked) << c.list;
  }
}

// A list of names without numbers: its first line holds no digit, so each
// line is the name of the next conference from 0 on, as many as declared.
TEST(ConferenceWalk, NamesWithoutNumbers) {
  const std::string name_38 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijkl";
  struct Case {
    const char* what;
    std::string list;  // from line 12 on
    int entry_count;
    std::map<int, int> index_files;
    std::vector<std::string> met;
    std::vector<int> asked;
    const char* unnumbered;  // the first line as the walk reports it, or null
  } cases[] = {
      {"one conference, the line after the list not read",
       dos_lines({"Main Board", "WELCOME", "NEWS"}),
       1,
       {{0, 2}},
       {"0 Main Board: 2"},
       {0},
       "Main Board"},
      {"three names for 0, 1 and 2",
       dos_lines({"Main Board", "Second", "Third", "HELLO"}),
       3,
       {{0, 1}, {1, 2}, {2, 1}},
       {"0 Main Board: 1", "1 Second: 2", "2 Third: 1"},
       {0, 1, 2},
       "Main Board"},
      // Only the first line decides: a later name with a digit is a name.
      {"a later name with a digit",
       "Main Board\nArea 51\n",
       2,
       {{0, 1}, {1, 1}},
       {"0 Main Board: 1", "1 Area 51: 1"},
       {0, 1},
       "Main Board"},
      {"a long first name is cut to 38 characters",
       dos_lines({name_38 + "and more", "Second"}),
       2,
       {{0, 1}, {1, 1}},
       {"0 " + name_38 + ": 1", "1 Second: 1"},
       {0, 1},
       "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijkland more"},
      {"the file ends before the declared names",
       dos_lines({"Main Board"}),
       3,
       {{0, 1}},
       {"0 Main Board: 1"},
       {0},
       "Main Board"},
      // A number first, or a blank line: the standard reading, no warning.
      {"a standard list",
       dos_lines({"0", "Main Board", "HELLO", "NEWS"}),
       1,
       {{0, 1}},
       {"0 Main Board: 1"},
       {0},
       nullptr},
      {"a blank first line",
       dos_lines({" ", "Main Board", "0", "Zero"}),
       1,
       {{0, 1}},
       {"0 Zero: 1"},
       {0},
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeHeaders headers(c.index_files);
    testing::MemEnv env;
    env.add_file("CONTROL.DAT", c.list);
    const std::unique_ptr<SequentialFile> file = env.sequential("CONTROL.DAT");
    LineReader control(*file, "CONTROL.DAT");
    const ConferenceWalk walk(control, c.entry_count, headers);
    ASSERT_EQ(walk.unnumbered_list().has_value(), c.unnumbered != nullptr) << c.list;
    if (c.unnumbered) {
      EXPECT_EQ(walk.unnumbered_list()->line_number, 12);
      EXPECT_EQ(walk.unnumbered_list()->text, c.unnumbered);
    }
    EXPECT_EQ(joined(walk_over(c.list, c.entry_count, headers)), joined(c.met)) << c.list;
    EXPECT_EQ(headers.asked, c.asked) << c.list;
  }
}

TEST(ConferenceWalk, NamesAreCutTo38Characters) {
  const std::string name_38 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijkl";
  // The rest of a longer name line is dropped with it ("6 and more" is
  // never read as a number line), so the pairs after it stay in step.
  FakeHeaders headers({{0, 1}, {5, 1}, {6, 1}});
  EXPECT_EQ(joined(walk_over(dos_lines({"0", name_38 + "6 and more", "5", "Five", "6", "Six"}), 3,
                             headers)),
            joined({"0 " + name_38 + ": 1", "5 Five: 1", "6 Six: 1"}));
}

}  // namespace
}  // namespace brental
