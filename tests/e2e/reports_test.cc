// The hour graphs and the top lists of the built program, read back from
// the log file and from the screen text, against expectations worked out
// here from the packet's own messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/sandbox.h"
#include "support/test_text.h"

namespace brental::testing {
namespace {

const std::string kSeparator(75, '-');

// A header field as the tallies see it: cut to its 25 columns, trailing
// blanks gone, commas made blanks, leading blanks and tabs gone; a subject
// loses one leading "Re:" first.
std::string prepared_name(std::string field, bool subject) {
  if (field.size() > 25) field.resize(25);
  if (subject && field.size() >= 3 && (field[0] == 'R' || field[0] == 'r') &&
      (field[1] == 'E' || field[1] == 'e') && field[2] == ':') {
    field.erase(0, 3);
  }
  while (!field.empty() && field.back() == ' ') field.pop_back();
  std::replace(field.begin(), field.end(), ',', ' ');
  const size_t start = field.find_first_not_of(" \t");
  return start == std::string::npos ? "" : field.substr(start);
}

bool same_ignoring_ascii_case(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

struct Tally {
  std::string name;  // as first seen
  int64_t count = 0;
};

void add_name(std::vector<Tally>& table, const std::string& name) {
  for (Tally& entry : table) {
    if (same_ignoring_ascii_case(entry.name, name)) {
      ++entry.count;
      return;
    }
  }
  table.push_back({name, 1});
}

// What the reports should show for one packet, from its messages.
struct Expected {
  int64_t message_total = 0;
  int64_t hour_counts[24] = {};
  std::vector<Tally> senders, subjects, receivers;

  explicit Expected(const tools::PacketSpec& spec) {
    for (const tools::ConferenceSpec& conference : spec.conferences) {
      for (const tools::MessageSpec& m : conference.messages) {
        ++message_total;
        // The first two characters of the time, read as a number.
        const int hour = std::atoi(m.time.substr(0, 2).c_str());
        if (hour >= 0 && hour <= 23) ++hour_counts[hour];
        add_name(senders, prepared_name(m.from, false));
        add_name(subjects, prepared_name(m.subject, true));
        add_name(receivers, prepared_name(m.to, false));
      }
    }
    for (auto* table : {&senders, &subjects, &receivers}) {
      std::stable_sort(table->begin(), table->end(), [](const Tally& a, const Tally& b) {
        return a.count != b.count ? a.count > b.count : a.name < b.name;
      });
    }
  }

  int64_t max_hour_count() const { return *std::max_element(hour_counts, hour_counts + 24); }
  int64_t share(int64_t count) const { return count * 100 / message_total; }

  std::vector<std::string> hour_graph() const {
    std::vector<std::string> lines = {"Write Graph :", kSeparator};
    for (int h = 0; h < 24; ++h) {
      const int64_t count = hour_counts[h];
      lines.push_back(printf_string("%02d-%02dh %3lld,%3lld%% :", h, (h + 1) % 24,
                                    static_cast<long long>(count),
                                    static_cast<long long>(share(count))) +
                      std::string(static_cast<size_t>(count * 60 / max_hour_count()), '*'));
    }
    lines.push_back("");  // the closing prompt's line end
    return lines;
  }

  std::vector<std::string> compressed_graph() const {
    std::vector<std::string> lines = {"Compressed Write Graph :", kSeparator};
    for (int h = 0; h < 24; h += 2) {
      const int64_t a = hour_counts[h] * 70 / max_hour_count();
      const int64_t b = hour_counts[h + 1] * 70 / max_hour_count();
      lines.push_back(printf_string("%02d-%02dh : ", h, (h + 2) % 24) +
                      repeated("\u2588", std::min(a, b)) +
                      repeated(a > b ? "\u2580" : "\u2584", std::max(a, b) - std::min(a, b)));
    }
    lines.push_back("");
    return lines;
  }

  std::vector<std::string> six_hour_graph() const {
    std::vector<std::string> lines = {"6-hour Write Graph :", kSeparator};
    int64_t sums[4] = {};
    for (int h = 0; h < 24; ++h) sums[h / 6] += hour_counts[h];
    const int64_t largest = *std::max_element(sums, sums + 4);
    for (int block = 0; block < 4; ++block) {
      lines.push_back(printf_string("%02d-%02dh %4lld,%3lld%% :", block * 6, block * 6 + 6,
                                    static_cast<long long>(sums[block]),
                                    static_cast<long long>(share(sums[block]))) +
                      std::string(static_cast<size_t>(sums[block] * 60 / largest), '*'));
    }
    lines.push_back(kSeparator);
    lines.push_back(printf_string("Total: %lld messages", static_cast<long long>(message_total)));
    lines.push_back("");
    return lines;
  }

  // The log's lines of a top list; the last is the total line, which the
  // screen follows with the key prompt.
  std::vector<std::string> top_list(const std::vector<Tally>& table, const std::string& heading,
                                    const std::string& noun) const {
    std::vector<std::string> lines = {heading};
    const int64_t largest = table.front().count;
    for (const Tally& entry : table) {
      // The name takes 25 columns, one per code page 437 byte.
      lines.push_back(utf8_of_cp437(printf_string("%-25s %3lld  %2lld%% : ", entry.name.c_str(),
                                                  static_cast<long long>(entry.count),
                                                  static_cast<long long>(share(entry.count)))) +
                      std::string(static_cast<size_t>(entry.count * 40 / largest), '*'));
    }
    lines.push_back(printf_string("[Total: %zu %s]      ", table.size(), noun.c_str()));
    return lines;
  }
  std::vector<std::string> top_senders() const {
    return top_list(senders, "Top mail senders (in descending order):", "persons");
  }
  std::vector<std::string> top_subjects() const {
    return top_list(subjects, "Top subjects (in descending order):", "subjects");
  }
  std::vector<std::string> top_receivers() const {
    return top_list(receivers, "Top receivers (in descending order):", "persons");
  }

  // Whether the compressed graph has lines where the even hour is longer
  // and lines where the odd one is.
  bool both_halves_longer_somewhere() const {
    bool even_longer = false, odd_longer = false;
    for (int h = 0; h < 24; h += 2) {
      const int64_t a = hour_counts[h] * 70 / max_hour_count();
      const int64_t b = hour_counts[h + 1] * 70 / max_hour_count();
      even_longer |= a > b;
      odd_longer |= b > a;
    }
    return even_longer && odd_longer;
  }
};

// The packet header that opens the log, from CONTROL.DAT's lines.
std::vector<std::string> packet_header(const tools::PacketSpec& spec) {
  const std::string separator = repeated("\u2500", 78);
  return {"",
          separator,
          "BBS name     : " + spec.bbs_name + " ",
          "City & state : " + spec.city + " ",
          "Phone number : " + spec.phone + " ",
          "Sysop        : " + spec.sysop + " ",
          "Time & date  : " + spec.date_time + " ",
          "User name    : " + spec.user + " ",
          separator};
}

// Keys for a top list of n entries: the report's key, one for each paging
// prompt (before entries 17, 41, 65, ...) and one for the closing prompt.
std::string top_list_keys(char report, size_t n) {
  std::string keys(1, report);
  for (size_t i = 1; i <= n; ++i) {
    if (i % 24 == 17) keys += 'x';
  }
  return keys + 'x';
}

void append(std::vector<std::string>& to, const std::vector<std::string>& lines) {
  to.insert(to.end(), lines.begin(), lines.end());
}

// Reports the first line that differs, with its neighbours.
void expect_same_lines(const std::vector<std::string>& actual,
                       const std::vector<std::string>& expected, const std::string& what) {
  const size_t common = std::min(actual.size(), expected.size());
  for (size_t i = 0; i < common; ++i) {
    if (actual[i] != expected[i]) {
      ADD_FAILURE() << what << ": line " << i + 1 << " differs\n  actual:   [" << actual[i]
                    << "]\n  expected: [" << expected[i] << "]";
      return;
    }
  }
  EXPECT_EQ(actual.size(), expected.size())
      << what << ": "
      << (actual.size() > expected.size() ? "extra line [" + actual[common]
                                          : "missing line [" + expected[common])
      << "]";
}

// The screen shows a report's lines as the log holds them, followed by the
// closing prompt: on a line of its own after a graph, after the total line
// of a list.
std::string as_screen_block(std::vector<std::string> lines, bool list) {
  if (list) {
    lines.back() += "Press any key...";
  } else {
    lines.back() = "Press any key...";
  }
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

void run_all_reports(const tools::PacketSpec& spec, const std::string& comment) {
  SCOPED_TRACE(comment);
  const Expected expected(spec);
  Sandbox sandbox;
  sandbox.make_packet(spec, "MYBBS.QWK");
  const std::string keys = "1x2x3x" + top_list_keys('4', expected.senders.size()) +
                           top_list_keys('5', expected.subjects.size()) +
                           top_list_keys('6', expected.receivers.size()) +
                           top_list_keys('4', expected.senders.size()) + "1x";
  const RunResult run = sandbox.run({"MYBBS.QWK", "!LOG"}, keys);
  ASSERT_EQ(run.status, 0) << run.out << run.err;

  const std::vector<std::string> log = lines_of(sandbox.read_file("LOG"));
  const std::vector<std::string> header = packet_header(spec);
  ASSERT_GE(log.size(), header.size()) << sandbox.read_file("LOG");
  expect_same_lines(std::vector<std::string>(log.begin(), log.begin() + header.size()), header,
                    "packet header");

  std::vector<std::string> reports;
  append(reports, expected.hour_graph());
  append(reports, expected.compressed_graph());
  append(reports, expected.six_hour_graph());
  append(reports, expected.top_senders());
  append(reports, expected.top_subjects());
  append(reports, expected.top_receivers());
  append(reports, expected.top_senders());  // shown again: the same lines
  append(reports, expected.hour_graph());
  expect_same_lines(std::vector<std::string>(log.begin() + header.size(), log.end()), reports,
                    "reports in the log");
  EXPECT_EQ(sandbox.read_file("LOG").back(), '\n');

  // On the screen each report stands as in the log, with its prompt; the
  // paging prompts are erased by the entries printed over them.
  EXPECT_NE(run.out.find(as_screen_block(expected.hour_graph(), false)), std::string::npos)
      << run.out;
  // The screen draws the cells of both hours as two-colour upper halves.
  std::vector<std::string> compressed_on_screen = expected.compressed_graph();
  for (std::string& line : compressed_on_screen) {
    for (size_t at = line.find("\u2588"); at != std::string::npos; at = line.find("\u2588", at)) {
      line.replace(at, std::string("\u2588").size(), "\u2580");
    }
  }
  EXPECT_NE(run.out.find(as_screen_block(compressed_on_screen, false)), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find(as_screen_block(expected.six_hour_graph(), false)), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find(as_screen_block(expected.top_senders(), true)), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find(as_screen_block(expected.top_subjects(), true)), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find(as_screen_block(expected.top_receivers(), true)), std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.find("Press any key to continue..."), std::string::npos) << run.out;
  // Nine menus: after every report and at the start; the last key, the end
  // of input, quits.
  size_t menus = 0;
  for (size_t at = run.out.find("Logging is on.\n"); at != std::string::npos;
       at = run.out.find("Logging is on.\n", at + 1)) {
    ++menus;
  }
  EXPECT_EQ(menus, 9u);
}

TEST(Reports, GeneratedPacketInTheLog) {
  tools::GeneratorOptions options;
  options.seed = 20260704;
  options.messages = 700;
  options.conferences = 3;
  options.senders = 30;    // paged once
  options.subjects = 50;   // paged twice
  options.receivers = 18;  // not paged
  const tools::PacketSpec spec = tools::generate_packet(options);
  const Expected expected(spec);
  ASSERT_TRUE(expected.both_halves_longer_somewhere());
  ASSERT_GT(expected.subjects.size(), 41u);
  run_all_reports(spec, "generated packet");
}

// A small packet made by hand: hours with zero counts, equal half bars,
// either half longer, a time that counts no hour and one that reads as 7,
// and names that tie, differ only in case, carry a reply prefix, a tilde,
// an accented letter or a control byte.
tools::PacketSpec hand_made_packet() {
  struct Row {
    const char* time;
    const char* from;
    const char* to;
    const char* subject;
  } rows[] = {
      {"00:05", "Zoe", "All", "Re: Hello"},
      {"00:10", "adam", "All", "RE:Hello"},
      {"00:20", "Bob", "Zoe", "hello"},
      {"01:00", "bob", "Bob", "Parts, wanted"},
      {"03:00", "Zoe", "all", "News"},
      {"03:30", "Carol", "Bob", "News"},
      {"04:00", "Dave", "All", "Re: Re: Hello"},
      {"04:59", "Eve", "All", "Meeting"},
      {"05:00", "Eve", "Dave", "Meeting"},
      {"05:01", "ADAM", "Eve", "Meeting"},
      {"7:30", "Frank", "All", "Late"},  // reads as hour 7
      {"09:00", "Gina", "All", "News"},
      {"09:10", "Gina", "Frank", "Parts, wanted"},
      {"09:20", "Hal", "All", "Parts  wanted"},
      {"09:30", "Ivy", "Gina", "Time"},
      {"09:40", "Ivy", "All", "Time"},
      {"23:59", "Jon", "All", "Late"},
      {"24:00", "Kim", "All", "Nowhere"},                // counts in the total only
      {"09:50", "M\x81ller", "Esc\x1bName", "~Tilde~"},  // a tilde is no markup here
      {"10:00", "M\x9Aller", "All", "~Tilde~"},          // accented letters keep their case
      {"10:10", "", "All", "Re: Hello"},                 // the empty name
      {"10:20", "Mzz", "All", "News"},                   // sorts before M\x81: bytes are unsigned
  };
  tools::PacketSpec spec;
  spec.bbs_name = "Hand Made BBS";
  tools::ConferenceSpec main_board, second;
  main_board.number = 0;
  main_board.name = "Main Board";
  second.number = 7;
  second.name = "Second";
  int i = 0;
  for (const Row& row : rows) {
    (i++ % 3 == 2 ? second : main_board)
        .messages.push_back(message("03-14-26", row.time, row.from, row.to, row.subject));
  }
  spec.conferences = {main_board, second};
  return spec;
}

TEST(Reports, HandMadePacketInTheLog) {
  const tools::PacketSpec spec = hand_made_packet();
  const Expected expected(spec);
  ASSERT_TRUE(expected.both_halves_longer_somewhere());
  ASSERT_EQ(expected.message_total, 22);
  ASSERT_EQ(expected.max_hour_count(), 6);
  run_all_reports(spec, "hand-made packet");
}

}  // namespace
}  // namespace brental::testing
