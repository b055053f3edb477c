// The /C option in-process: its forms and the question about a packet
// counted already, on the screen model and a store in a temporary
// directory.
#include "driver/count_it_option.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "dates/date_store.h"
#include "support/screen_model.h"
#include "support/store_dir.h"
#include "support/store_records.h"
#include "support/test_text.h"

namespace brental {
namespace {

namespace fs = std::filesystem;
using testing::day_number_record;
using testing::read_file;
using testing::ScreenModel;
using testing::write_file;

// One packet, MYBBS.QWK, whose store lies beside it.
class CountItOptionTest : public testing::StoreDirTest {
 protected:
  // One /C option with text after "/C", as the command line gives it.
  void open(DateStore& store, Console& console, std::string_view text) {
    apply_count_it_option(store, env_, console, program_dir_, packet_, {packet_}, text);
  }
};

TEST_F(CountItOptionTest, OptionForms) {
  using Range = ConferenceRange;
  const Range all = Range::all(), none = Range::none();
  const struct {
    const char* option;  // the text after "/C"
    bool registered;     // the packet is in the register already
    const char* keys;
    ConferenceRange range;
    bool skip_register;
    const char* shown;  // after the line of counts
  } cases[] = {
      {"", false, "", all, false, ""},
      {"3-7", false, "", Range::between(3, 7), false, "Will count dates for conference #3-7\r\n"},
      // A missing second field reads as 0: no conference fits 5 to 0.
      {"5", false, "", Range::between(5, 0), false, "Will count dates for conference #5-0\r\n"},
      {"5-", false, "", Range::between(5, 0), false, "Will count dates for conference #5-0\r\n"},
      // A leading '-' is skipped, a run of them is one.
      {"-5", false, "", Range::between(5, 0), false, "Will count dates for conference #5-0\r\n"},
      {"--3---7--", false, "", Range::between(3, 7), false,
       "Will count dates for conference #3-7\r\n"},
      // Junk reads as far as it goes, as atoi does.
      {"3x-7y", false, "", Range::between(3, 7), false, "Will count dates for conference #3-7\r\n"},
      {"x-y", false, "", Range::between(0, 0), false, "Will count dates for conference #0-0\r\n"},
      {"3-7-9", false, "", Range::between(3, 7), false, "Will count dates for conference #3-7\r\n"},
      // /COUNT is /C with the text OUNT.
      {"OUNT", false, "", Range::between(0, 0), false, "Will count dates for conference #0-0\r\n"},
      {"!", false, "", none, true, "Date mode on, but I will NOT count any dates (again)...\r\n"},
      // /C! asks nothing, even for a registered packet.
      {"!x", true, "y", none, true, "Date mode on, but I will NOT count any dates (again)...\r\n"},
      {"", true, "y", all, true,
       "Warning!!! This packet has probably been counted already!\r\n"
       "Do you want to count it again? [y/N]\r\n"
       "Ok. It was your choice...\r\n"},
      {"3-7", true, "Y", Range::between(3, 7), true,
       "Warning!!! This packet has probably been counted already!\r\n"
       "Do you want to count it again? [y/N]\r\n"
       "Ok. It was your choice...\r\n"
       "Will count dates for conference #3-7\r\n"},
      // Any other key, and the end of input, refuse; a refused range is no
      // range.
      {"3-7", true, "n", none, true,
       "Warning!!! This packet has probably been counted already!\r\n"
       "Do you want to count it again? [y/N]\r\n"
       "Allright. I will NOT count any dates...\r\n"},
      {"", true, "", none, true,
       "Warning!!! This packet has probably been counted already!\r\n"
       "Do you want to count it again? [y/N]\r\n"
       "Allright. I will NOT count any dates...\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("/C") + c.option + (c.registered ? " registered" : ""));
    fs::remove(store_file(".BR2"));
    if (c.registered) {
      DateStore first;
      open(first, screen_, "");
      write_date_store(first, env_);
    }
    ScreenModel screen(c.keys);
    DateStore store;
    open(store, screen, c.option);
    const std::string counts = c.registered
                                   ? "Reading date datas...0 dates logged already, 1 QWK-s "
                                     "processed so far.\r\n"
                                   : "Reading date datas...0 dates logged already, 0 QWK-s "
                                     "processed so far.\r\n";
    EXPECT_EQ(screen.written, "Opening date data files...\r\n" + store_line() + counts + c.shown);
    EXPECT_EQ(store.counted_conferences, c.range);
    EXPECT_EQ(store.skip_register, c.skip_register);
  }
}

TEST_F(CountItOptionTest, SecondOptionUsesTheStoreAlreadyOpen) {
  write_file(store_file(".BR1"), day_number_record(5, 2449519));
  DateStore store;
  open(store, screen_, "3-7");
  screen_.written.clear();
  open(store, screen_, "!");
  // Only the second option's own line: no second opening, no second table.
  EXPECT_EQ(screen_.written, "Date mode on, but I will NOT count any dates (again)...\r\n");
  EXPECT_EQ(store.day_table(), (std::vector<DayCount>{{5, 2449519}}));
  EXPECT_EQ(store.counted_conferences, ConferenceRange::none());
  // Once none, a later range does not count again.
  screen_.written.clear();
  open(store, screen_, "1-9");
  EXPECT_EQ(screen_.written, "");
  EXPECT_EQ(store.counted_conferences, ConferenceRange::none());
  write_date_store(store, env_);
  EXPECT_EQ(read_file(store_file(".BR1")), day_number_record(5, 2449519));
  EXPECT_EQ(read_file(store_file(".BR2")), "");
}

// Three packets of one store, all counted before, asked about in turn.
TEST_F(CountItOptionTest, SeveralPacketsAnsweredForTheRestOrOneByOne) {
  // A name too long to share the line with the question's text.
  const std::string long_name = "archive/of/years/" + std::string(18, 'L');
  ASSERT_LT(program_dir_.size() + long_name.size(), 70u) << program_dir_;
  fs::create_directories(program_dir_ + "archive/of/years");
  const std::vector<std::string> paths{program_dir_ + "A.QWK", program_dir_ + long_name,
                                       program_dir_ + "C.QWK"};
  for (const std::string& path : paths) write_file(path, "packet bytes of " + path);
  const std::string argument = program_dir_ + "*.QWK";
  {
    DateStore first;
    apply_count_it_option(first, env_, screen_, program_dir_, argument, paths, "");
    write_date_store(first, env_);
  }
  const std::string prompt = "Do you want to count it again? [y/n, a = yes to all, N = no to all]";
  const std::string warning = "Warning!!! This packet has probably been counted already!";
  const struct {
    const char* keys;
    std::vector<bool> counted;
    int asked;  // questions shown
  } cases[] = {
      {"a", {true, true, true}, 1},      // yes to all
      {"nN", {false, false, false}, 2},  // no, then no to all
      {"yna", {true, false, true}, 3},   // one by one, the last answer for the rest too
      {"Nyy", {false, false, false}, 1},
      {"", {false, false, false}, 3},  // the end of input: no to each
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    ScreenModel screen(c.keys);
    DateStore store;
    apply_count_it_option(store, env_, screen, program_dir_, argument, paths, "");
    ASSERT_EQ(store.packets.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(store.packets[i].counted, c.counted[i]) << i;
    // The question is asked only until an answer for all is given.
    EXPECT_EQ(testing::count_of(screen.written, prompt), c.asked) << screen.written;
    EXPECT_EQ(screen.keys_read(), std::min<int>(c.asked, static_cast<int>(strlen(c.keys))));
    // Every line fits the screen: the long name stands on a line of its own.
    size_t start = 0;
    for (size_t end; (end = screen.written.find("\r\n", start)) != std::string::npos;
         start = end + 2) {
      EXPECT_LT(end - start, 80u) << screen.written.substr(start, end - start);
    }
    EXPECT_NE(screen.written.find(warning + "\r\n(" + paths[1] + ")\r\n"), std::string::npos)
        << screen.written;
  }
}

}  // namespace
}  // namespace brental
