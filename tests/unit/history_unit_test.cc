// The two searches in-process, on packet files written into a scratch
// directory of the test's own and a screen model: colours of the match
// lines, where they pause, the progress counter, the empty query, files
// gone from the scratch directory once the packet is in memory, and text
// shown as it stands.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "packet/packet_files.h"
#include "platform/env_posix.h"
#include "reports/history.h"
#include "support/sandbox.h"
#include "support/screen_model.h"
#include "support/test_text.h"
#include "tools/packet_builder.h"
#include "tools/temp_dir.h"
#include "util/fatal_error.h"

namespace brental {
namespace {

using testing::conference_of;
using testing::numbered_message;
using testing::ScreenModel;
using testing::StringFile;

// A screen that also keeps every text written to it, and what the log held
// whenever a key was awaited.
class RecordingScreen : public ScreenModel {
 public:
  explicit RecordingScreen(const std::string* log) : log_(log) {}
  void write(std::string_view text) override {
    if (!text.empty()) writes.push_back(Write{column(), std::string(text)});
    ScreenModel::write(text);
  }
  int read_key() override {
    log_at_keys.push_back(*log_);
    return ScreenModel::read_key();
  }

  struct Write {
    int column;  // 0-based, where the text began
    std::string text;
  };
  std::vector<Write> writes;
  std::vector<std::string> log_at_keys;

 private:
  const std::string* log_;
};

// n messages from Alice to the list, numbered from 1.
std::vector<tools::MessagePlan> from_alice(int n) {
  std::vector<tools::MessagePlan> messages;
  for (int i = 1; i <= n; ++i)
    messages.push_back(numbered_message(std::to_string(i), "Alice", "All", "Hi"));
  return messages;
}

class HistoryTest : public ::testing::Test {
 protected:
  // Writes the packet's files into the scratch directory and finds them.
  void unpack(const tools::PacketPlan& plan) {
    std::string error;
    ASSERT_TRUE(tools::write_packet_files(plan, scratch_dir_, &error)) << error;
    files_.scan(env_, scratch_dir_);
  }

  // The packet loaded from the scratch directory, as the external reader has it.
  SearchInput search_input() {
    const PacketFiles files(env_, files_, ScratchCleanup::remove);
    return SearchInput{{SearchedPacket{"MYBBS.QWK", files.stored_packet()}}, false};
  }
  void subject_history(const std::string& query) {
    show_subject_history(pager_, search_input(), search_text_of(query, TypedEncoding::stream));
  }
  void person_history(const std::string& query) {
    show_person_history(pager_, search_input(), search_text_of(query, TypedEncoding::stream));
  }

  // The attributes of the cells [from, to) of a row, as one value when they
  // agree, -1 when they do not.
  int attribute_of(int row, int from, int to) {
    const int first = screen_.cell(row, from).attribute;
    for (int c = from; c < to; ++c) {
      if (screen_.cell(row, c).attribute != first) return -1;
    }
    return first;
  }

  tools::TempDir temp_;
  std::string scratch_dir_ = temp_.path() + "/TEMPDIR.QWK";
  PosixEnv env_;
  ScratchFiles files_;
  std::string log_;
  RecordingScreen screen_{&log_};
  Printer printer_{screen_};
  Pager pager_{printer_};

  void SetUp() override { printer_.set_log_file(std::make_unique<StringFile>(&log_)); }
};

TEST_F(HistoryTest, PersonMatchLinesInTheirColours) {
  tools::PacketPlan plan;
  plan.conferences = {conference_of(0, "Main Board",
                                    {numbered_message("1", "Alice", "Alice", "Note to self"),
                                     numbered_message("2", "Bob", "alice", "Hello"),
                                     numbered_message("3", "Carol", "Dan", "Hello"),
                                     numbered_message("   4   ", "  ALICE", "Bob", "Re: Hello")})};
  unpack(plan);
  person_history(", aLiCe  ");

  EXPECT_EQ(log_,
            "\n"
            "History of aLiCe :\n"
            "From                      To                        - Date     Time  \n" +
                testing::utf8_of_cp437(std::string(76, '\xC4')) +
                "\n"
                "Alice                     Alice                     - 03-14-26 10:00 (#1)\n"
                "Bob                       alice                     - 03-14-26 10:00 (#2)\n"
                "  ALICE                   Bob                       - 03-14-26 10:00 (#4)\n"
                "\n");
  // The heading: the query in yellow; the rest, and the column header, in 7.
  EXPECT_EQ(screen_.text(1), "History of aLiCe :");
  EXPECT_EQ(attribute_of(1, 0, 11), 7);
  EXPECT_EQ(attribute_of(1, 11, 16), 14);
  EXPECT_EQ(attribute_of(1, 16, 18), 7);
  EXPECT_EQ(attribute_of(2, 0, 71), 7);
  EXPECT_EQ(attribute_of(3, 0, 76), 7);
  // Match lines in green, the matched name in light green: From when both
  // match, so a message to oneself is listed once.
  struct Line {
    int row;
    int light_from, light_to;  // columns in light green
  } lines[] = {{4, 0, 25}, {5, 26, 51}, {6, 0, 25}};
  for (const Line& line : lines) {
    SCOPED_TRACE(screen_.text(line.row));
    EXPECT_EQ(attribute_of(line.row, 0, line.light_from), line.light_from == 0 ? 10 : 2);
    EXPECT_EQ(attribute_of(line.row, line.light_from, line.light_to), 10);
    EXPECT_EQ(attribute_of(line.row, line.light_to, 73), 2);
  }
  // The count of the letters found (screen only), then the closing prompt,
  // both in 7.
  EXPECT_EQ(screen_.text(7), "3 letters found.");
  EXPECT_EQ(attribute_of(7, 0, 16), 7);
  EXPECT_EQ(screen_.text(8), "Press any key...");
  EXPECT_EQ(attribute_of(8, 0, 16), 7);
  EXPECT_EQ(screen_.log_at_keys.size(), 1u);
  EXPECT_EQ(screen_.attribute(), 7);
}

TEST_F(HistoryTest, SubjectMatchLinesArePlain) {
  tools::PacketPlan plan;
  plan.conferences = {conference_of(0, "Main Board",
                                    {numbered_message("1", "Alice", "Bob", "Re: Parts"),
                                     numbered_message("2", "Bob", "Alice", "Other")})};
  unpack(plan);
  screen_.set_colour(12);
  subject_history("parts");
  EXPECT_EQ(screen_.text(1), "History of subject 'parts' :");
  EXPECT_EQ(attribute_of(1, 0, 20), 7);
  EXPECT_EQ(attribute_of(1, 20, 25), 14);
  EXPECT_EQ(screen_.text(4),
            "Alice                     Bob                       - 03-14-26 10:00 (#1)");
  EXPECT_EQ(attribute_of(4, 0, 74), 7);
  EXPECT_EQ(screen_.text(5), "1 letter found.");
  EXPECT_EQ(screen_.text(6), "Press any key...");
}

TEST_F(HistoryTest, PausesAfterTwentyMatchesOfOneConference) {
  tools::PacketPlan plan;
  std::vector<tools::MessagePlan> mixed = from_alice(45);
  mixed.insert(mixed.begin() + 10,
               numbered_message("1", "Bob", "Carol", "Hi"));  // no match in between
  plan.conferences = {conference_of(0, "Forty-five", mixed),
                      conference_of(1, "Nineteen", from_alice(19)),
                      conference_of(2, "Nineteen more", from_alice(19)),
                      conference_of(3, "Twenty", from_alice(20))};
  unpack(plan);
  person_history("alice");

  // The key waits: after the 20th and 40th match of the first conference,
  // none in the two of 19, after the 20th of the last, then the close.
  const size_t header_lines = 4;
  std::vector<size_t> matches_at_keys;
  for (const std::string& log : screen_.log_at_keys) {
    matches_at_keys.push_back(static_cast<size_t>(testing::count_of(log, "\n")) - header_lines);
  }
  EXPECT_EQ(matches_at_keys, (std::vector<size_t>{20, 40, 45 + 19 + 19 + 20, 45 + 19 + 19 + 20}));
  // Every prompt was erased by what came after it.
  EXPECT_EQ(screen_.all_text().find("Press any key to continue..."), std::string::npos);
  EXPECT_EQ(testing::count_of(log_, "Alice "), 45 + 19 + 19 + 20);
}

// On a terminal of 10 rows the pauses come wherever 9 rows are full (the
// heading's 4 lines first), not after every 20 matches; Escape at the
// second leaves the search, its close logged.
TEST_F(HistoryTest, OnAShortScreenThePausesComeWhereItIsFull) {
  tools::PacketPlan plan;
  plan.conferences = {conference_of(0, "Forty-five", from_alice(45))};
  unpack(plan);
  screen_.set_screen_size(10, 80);
  person_history("alice");
  const size_t header_lines = 4;
  std::vector<size_t> matches_at_keys;
  for (const std::string& log : screen_.log_at_keys) {
    matches_at_keys.push_back(static_cast<size_t>(testing::count_of(log, "\n")) - header_lines);
  }
  EXPECT_EQ(matches_at_keys, (std::vector<size_t>{5, 14, 23, 32, 41, 45}));

  log_.clear();
  screen_.log_at_keys.clear();
  screen_.add_keys("x\x1b");
  person_history("alice");
  EXPECT_EQ(screen_.log_at_keys.size(), 2u);
  // 4 and 9: the first search's closing line end took a row too.
  EXPECT_EQ(testing::count_of(log_, "Alice "), 13);
  EXPECT_EQ(log_.substr(log_.size() - 3), ")\n\n") << log_;
}

TEST_F(HistoryTest, ProgressCounterOfEachSearchStartsAtOne) {
  tools::PacketPlan plan;
  plan.conferences = {conference_of(12, "MAIN", from_alice(3)),
                      conference_of(13, "Other", {numbered_message("1", "Bob", "Alice", "Hi")})};
  unpack(plan);
  for (int search = 0; search < 2; ++search) {
    SCOPED_TRACE(search);
    screen_.writes.clear();
    search == 0 ? person_history("nobody") : subject_history("hi");
    // The same line as the accounting's, and a counter of the search's own
    // headers that goes on across the conferences. It stands right after
    // the dots: column 36 for conference 12 named MAIN, 37 for 13 "Other".
    // The first count of each conference is drawn at once; those in between
    // only when time has passed, since the screen ends the same.
    std::vector<std::string> progress;
    for (const RecordingScreen::Write& piece : screen_.writes) {
      if (piece.text.rfind("Processing", 0) == 0 || piece.text[0] == '#') {
        progress.push_back(std::to_string(piece.column + 1) + " " + piece.text);
      }
    }
    EXPECT_EQ(testing::joined(progress), testing::joined({"1 Processing conference #", "36 #1",
                                                          "1 Processing conference #", "37 #4"}));
  }
  EXPECT_EQ(log_.find("Processing"), std::string::npos) << log_;
}

TEST_F(HistoryTest, QueriesLongerThanAFieldMatchNothing) {
  const std::string name_25 = "ABCDEFGHIJKLMNOPQRSTUVWXY";
  tools::PacketPlan plan;
  // The packet stores only the first 25 characters of the longer name.
  plan.conferences = {
      conference_of(0, "Main Board", {numbered_message("1", name_25 + "Z", "All", name_25 + "Z")})};
  unpack(plan);
  struct Case {
    std::string query;
    size_t matches;
  } cases[] = {
      {name_25, 1},
      {name_25 + "Z", 0},
      {std::string(300, 'Q'), 0},  // longer than any line buffer: read and shown whole
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query.size());
    log_.clear();
    person_history(c.query);
    subject_history(c.query);
    EXPECT_EQ(static_cast<size_t>(testing::count_of(log_, "(#1)")), 2 * c.matches) << log_;
    EXPECT_NE(log_.find("History of " + c.query + " :\n"), std::string::npos) << log_;
  }
}

TEST_F(HistoryTest, EmptyQueryReadsNothingAndPrintsNothing) {
  tools::PacketPlan plan;
  plan.conferences = {conference_of(0, "Main Board", from_alice(1))};
  unpack(plan);
  for (const char* query : {"", "   ", " ,\t, ", "\t\t", ",,,"}) {
    EXPECT_NO_THROW(subject_history(query)) << "[" << query << "]";
    EXPECT_NO_THROW(person_history(query)) << "[" << query << "]";
  }
  EXPECT_TRUE(screen_.writes.empty());
  EXPECT_EQ(log_, "");
  EXPECT_EQ(screen_.keys_read(), 0);
}

// The search reads the packet the run kept in memory: the scratch files
// gone since it was loaded change nothing.
TEST_F(HistoryTest, PacketFilesGoneSinceTheLoadAreNotMissed) {
  for (const char* gone : {"MESSAGES.DAT", "CONTROL.DAT", "000.NDX"}) {
    SCOPED_TRACE(gone);
    tools::PacketPlan plan;
    plan.conferences = {conference_of(0, "Main Board", from_alice(1))};
    unpack(plan);
    const SearchInput input = search_input();
    std::filesystem::remove(scratch_dir_ + "/" + gone);
    log_.clear();
    show_person_history(pager_, input, search_text_of("alice", TypedEncoding::stream));
    EXPECT_EQ(testing::count_of(log_, "Alice                     All "), 1) << log_;
  }
}

TEST_F(HistoryTest, QueryAndHeaderTextShownAsItStands) {
  tools::PacketPlan plan;
  plan.conferences = {
      conference_of(0, "Main Board",
                    {numbered_message("1", "~Tom~", "50%s %n", "Hi"),
                     numbered_message("2", "Ann", "~Tom~", "~x~ 100% \x1b[31m\x81")})};
  unpack(plan);
  person_history("~tom~");
  subject_history("~X~ 100% \x1b[31m\x81");

  const std::vector<std::string> rows = {
      "",
      "History of ~tom~ :",
      "From                      To                        - Date     Time",
      std::string(76, '\xC4'),
      "~Tom~                     50%s %n                   - 03-14-26 10:00 (#1)",
      "Ann                       ~Tom~                     - 03-14-26 10:00 (#2)",
      "2 letters found.",
      "Press any key...",
      "",
      "History of subject '~X~ 100% \x1b[31m\x81' :",
      "From                      To                        - Date     Time",
      std::string(76, '\xC4'),
      "Ann                       ~Tom~                     - 03-14-26 10:00 (#2)",
      "1 letter found.",
      "Press any key...",
  };
  for (size_t r = 0; r < rows.size(); ++r) {
    EXPECT_EQ(screen_.text(static_cast<int>(r)), rows[r]) << "row " << r;
  }
  // The tildes are names, not colour switches: light green covers the
  // whole matched name and nothing else.
  EXPECT_EQ(attribute_of(4, 0, 25), 10);
  EXPECT_EQ(attribute_of(4, 25, 73), 2);
  EXPECT_EQ(attribute_of(5, 26, 51), 10);
  EXPECT_EQ(attribute_of(1, 11, 16), 14);
  EXPECT_EQ(attribute_of(9, 20, 35), 14);
  EXPECT_EQ(attribute_of(9, 35, 37), 7);
  // The log has the same text, control bytes as their glyphs.
  EXPECT_NE(log_.find("History of subject '~X~ 100% \u2190[31m\u00FC' :\n"), std::string::npos)
      << log_;
  EXPECT_NE(log_.find("~Tom~                     50%s %n"), std::string::npos) << log_;
}

}  // namespace
}  // namespace brental
