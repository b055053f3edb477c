// Tests of the name tables: how the header's names are cut and tidied before
// they are counted, the case rule of the comparison, the order of entries,
// the top-list order and the tables' capacities.
#include "stats/name_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "packet/message_header.h"
#include "stats/accounting.h"
#include "stats/statistics.h"
#include "tools/packet_builder.h"

namespace brental {
namespace {

// A header with the three name fields as given (blank padded, cut to 25).
MessageHeader header_with(const std::string& from, const std::string& to,
                          const std::string& subject) {
  tools::MessagePlan plan;
  plan.date = "06-15-94";
  plan.time = "10:00";
  plan.from = from;
  plan.to = to;
  plan.subject = subject;
  const std::string bytes = tools::build_header(plan, 0);
  MessageHeader header{};
  std::memcpy(header.bytes, bytes.data(), kHeaderSize);
  return header;
}

// Writes raw bytes into a 25-character field, blank padded.
void put_raw_field(MessageHeader& header, size_t offset, const std::string& bytes) {
  std::memset(header.bytes + offset, ' ', MessageHeader::kNameWidth);
  std::memcpy(header.bytes + offset, bytes.data(),
              std::min(bytes.size(), MessageHeader::kNameWidth));
}

void tally(Statistics& statistics, const MessageHeader& header, bool blank_quotes = false) {
  std::string work;
  tally_names(statistics, header, blank_quotes, work);
}

struct Entry {
  int32_t count;
  std::string name;
  friend bool operator==(const Entry&, const Entry&) = default;
};

std::vector<Entry> entries_of(const std::vector<NameTally>& entries) {
  std::vector<Entry> out;
  for (const NameTally& entry : entries) out.push_back({entry.count, entry.name});
  return out;
}

std::vector<Entry> entries_of(const NameTable& table) {
  return entries_of(table.entries());
}

std::string describe(const std::vector<Entry>& entries) {
  std::string text;
  for (const Entry& entry : entries) {
    text += "(" + std::to_string(entry.count) + ", [" + entry.name + "]) ";
  }
  return text;
}

TEST(TallyNames, SubjectsAreCutStrippedAndTidied) {
  struct Case {
    std::vector<std::string> subjects;  // one message each
    std::vector<Entry> expected;
  } cases[] = {
      // One prefix with its blank, one without, a different case: one subject,
      // named as the first one after its prefix and blank went.
      {{"Re: Hello", "RE:Hello", "hello"}, {{3, "Hello"}}},
      // Only the first prefix goes.
      {{"Re: Re: Hello", "Hello"}, {{1, "Re: Hello"}, {1, "Hello"}}},
      // A blank before the prefix keeps it (the blank itself is tidied away).
      {{" Re: x", "x"}, {{1, "Re: x"}, {1, "x"}}},
      // A prefix without its colon is no prefix.
      {{"Re Hello", "Hello"}, {{1, "Re Hello"}, {1, "Hello"}}},
      // The prefix alone leaves the empty subject.
      {{"Re:", "rE:   ", ""}, {{3, ""}}},
      // A comma turns into a blank; a trailing one stays as a blank.
      {{"Smith, John", "Smith,"}, {{1, "Smith  John"}, {1, "Smith "}}},
      // The prefix is taken off after the field was cut to 25 characters.
      {{"Re: 123456789012345678901xyz", "123456789012345678901"}, {{2, "123456789012345678901"}}},
  };
  for (const Case& c : cases) {
    Statistics statistics;
    for (const std::string& subject : c.subjects) {
      tally(statistics, header_with("Someone", "All", subject));
    }
    EXPECT_EQ(entries_of(statistics.subjects), c.expected)
        << "subjects: " << describe(entries_of(statistics.subjects));
  }
}

TEST(TallyNames, PeopleAreCutAndTidied) {
  struct Case {
    std::vector<std::string> froms;  // raw field bytes, one message each
    std::vector<Entry> expected;
  } cases[] = {
      // A field of blanks is the empty name, counted like any other.
      {{std::string(25, ' '), std::string(25, ' ')}, {{2, ""}}},
      {{"Smith, John"}, {{1, "Smith  John"}}},
      // ASCII letters fold; the spelling seen first is kept.
      {{"bob", "BOB", "Bob"}, {{3, "bob"}}},
      // Accented letters must match exactly: e-acute and E-acute differ.
      {{"Ren\x82", "REN\x90", "ren\x82"}, {{2, "Ren\x82"}, {1, "REN\x90"}}},
      // A zero byte ends the field early.
      {{std::string("Bob\0xyz", 7), "Bob"}, {{2, "Bob"}}},
      // Leading tabs and blanks go, a trailing tab stays.
      {{"\t  Bob", "Bob\t"}, {{1, "Bob"}, {1, "Bob\t"}}},
      // Every byte of the 25 counts: names differing in the 25th differ.
      {{"ABCDEFGHIJKLMNOPQRSTUVWXY", "abcdefghijklmnopqrstuvwxz"},
       {{1, "ABCDEFGHIJKLMNOPQRSTUVWXY"}, {1, "abcdefghijklmnopqrstuvwxz"}}},
      // "Re:" is stripped from subjects only.
      {{"Re: Bob", "Bob"}, {{1, "Re: Bob"}, {1, "Bob"}}},
  };
  for (const Case& c : cases) {
    Statistics senders_run, receivers_run;
    for (const std::string& name : c.froms) {
      MessageHeader header = header_with("", "", "Subject");
      put_raw_field(header, MessageHeader::kFrom, name);
      tally(senders_run, header);
      MessageHeader to_header = header_with("", "", "Subject");
      put_raw_field(to_header, MessageHeader::kTo, name);
      tally(receivers_run, to_header);
    }
    EXPECT_EQ(entries_of(senders_run.senders), c.expected)
        << "senders: " << describe(entries_of(senders_run.senders));
    EXPECT_EQ(entries_of(receivers_run.receivers), c.expected)
        << "receivers: " << describe(entries_of(receivers_run.receivers));
  }
}

TEST(TallyNames, AFullFieldEndsAtItsTwentyFifthCharacter) {
  // Fields lie back to back (To, From, Subject): a full field is followed
  // directly by the next one, which must not become part of the name.
  Statistics statistics;
  const std::string to(25, 'T'), from(25, 'F'), subject(25, 'S');
  tally(statistics, header_with(from, to, subject));
  tally(statistics, header_with(from, to, subject + "x"));  // cut by the field width
  MessageHeader other = header_with(from, to, "Other");
  tally(statistics, other);
  EXPECT_EQ(entries_of(statistics.receivers), (std::vector<Entry>{{3, to}}));
  EXPECT_EQ(entries_of(statistics.senders), (std::vector<Entry>{{3, from}}));
  EXPECT_EQ(entries_of(statistics.subjects), (std::vector<Entry>{{2, subject}, {1, "Other"}}));
}

TEST(TallyNames, EachFieldGoesToItsOwnTable) {
  Statistics statistics;
  tally(statistics, header_with("Alice", "Bob", "Lunch"));
  tally(statistics, header_with("Bob", "Alice", "Re: Lunch"));
  tally(statistics, header_with("Carl", "Alice", "Dinner"));
  EXPECT_EQ(entries_of(statistics.senders),
            (std::vector<Entry>{{1, "Alice"}, {1, "Bob"}, {1, "Carl"}}));
  EXPECT_EQ(entries_of(statistics.receivers), (std::vector<Entry>{{1, "Bob"}, {2, "Alice"}}));
  EXPECT_EQ(entries_of(statistics.subjects), (std::vector<Entry>{{2, "Lunch"}, {1, "Dinner"}}));
}

TEST(TallyNames, QuotesBecomeBlanksOnlyWhenConfigured) {
  Statistics off, on;
  const MessageHeader header = header_with("\"Bob\"", "All", "\"Hi\" there");
  tally(off, header, false);
  tally(on, header, true);
  EXPECT_EQ(entries_of(off.senders), (std::vector<Entry>{{1, "\"Bob\""}}));
  EXPECT_EQ(entries_of(on.senders), (std::vector<Entry>{{1, "Bob "}}));
  EXPECT_EQ(entries_of(on.subjects), (std::vector<Entry>{{1, "Hi  there"}}));
}

TEST(NameTable, KeepsTheOrderOfFirstAppearance) {
  NameTable table(799);
  for (const char* name : {"carl", "alice", "bob", "ALICE", "Carl", "dave", "alice"}) {
    table.tally_name(name);
  }
  EXPECT_EQ(entries_of(table),
            (std::vector<Entry>{{2, "carl"}, {3, "alice"}, {1, "bob"}, {1, "dave"}}));
}

// Fields counted under the numbers a header source gives them count as the
// same fields counted by their bytes; a number of another numbering (the
// next packet of the run) stands for another field.
TEST(TallyNames, NumberedFieldsCountAsTheirBytes) {
  const MessageHeader a = header_with("Alice", "Bob", "Hello"),
                      b = header_with("Carol", "Dave", "Re: Lunch"),
                      c = header_with("alice", "All", "Hello");
  auto numbered = [](uint64_t numbering, uint32_t from, uint32_t to, uint32_t subject) {
    return NameFieldNumbers{{numbering, to}, {numbering, from}, {numbering, subject}};
  };
  Statistics by_bytes, by_number;
  std::string work;
  const struct {
    const MessageHeader& header;
    NameFieldNumbers numbers;
  } messages[] = {
      {a, numbered(1, 0, 1, 2)},
      {a, numbered(1, 0, 1, 2)},
      {c, numbered(1, 3, 4, 2)},
      // The next packet: the same numbers, other names.
      {b, numbered(2, 0, 1, 2)},
      {b, numbered(2, 0, 1, 2)},
      {a, numbered(2, 5, 6, 7)},
      {b, NameFieldNumbers{}},
  };
  for (const auto& m : messages) {
    tally_names(by_bytes, m.header, false, work);
    tally_names(by_number, m.header, false, work, m.numbers);
  }
  const std::pair<const NameTable&, const NameTable&> tables[] = {
      {by_number.senders, by_bytes.senders},
      {by_number.subjects, by_bytes.subjects},
      {by_number.receivers, by_bytes.receivers}};
  for (const auto& [got, wanted] : tables) {
    EXPECT_EQ(entries_of(got), entries_of(wanted))
        << describe(entries_of(got)) << "\nwanted " << describe(entries_of(wanted));
  }
}

// With --no-limits a table grows past the room it starts with: every name
// counted before is still found under its own entry, in any case.
TEST(NameTable, FindsEveryNameAfterItsIndexGrows) {
  NameTable table(10);
  const int names = 300;
  for (int i = 0; i < names; ++i) table.tally_name("name " + std::to_string(i));
  for (int i = 0; i < names; ++i) table.tally_name("NAME " + std::to_string(i));
  ASSERT_EQ(table.size(), names);
  for (int i = 0; i < names; ++i) {
    EXPECT_EQ(table.entries()[static_cast<size_t>(i)].name, "name " + std::to_string(i));
    EXPECT_EQ(table.entries()[static_cast<size_t>(i)].count, 2) << i;
  }
}

TEST(CompareTallies, LargerCountFirstThenBytes) {
  struct Case {
    NameTally a, b;
    int expected;
  } cases[] = {
      {{5, "bob"}, {7, "carl"}, 1},  // smaller count sorts later
      {{7, "carl"}, {5, "bob"}, -1},
      {{5, "Alice"}, {5, "bob"}, -1},  // capitals before small letters
      {{5, "bob"}, {5, "Alice"}, 1},
      {{5, "bob"}, {5, "bob"}, 0},
      {{5, "bob"}, {5, "BOB"}, 1},  // case counts here
      {{3, "z"}, {3, "\x82"}, -1},  // bytes compare unsigned
      {{3, "ab"}, {3, "abc"}, -1},  // a prefix sorts first
      {{3, ""}, {3, "a"}, -1},
      {{1000, "x"}, {999, "y"}, -1},
  };
  for (const Case& c : cases) {
    const int result = compare_tallies(c.a, c.b);
    const int sign = (result > 0) - (result < 0);
    EXPECT_EQ(sign, c.expected) << "(" << c.a.count << ", " << c.a.name << ") vs (" << c.b.count
                                << ", " << c.b.name << ")";
  }
}

TEST(NameTable, RankedForTheTopLists) {
  NameTable table(799);
  for (int i = 0; i < 5; ++i) table.tally_name("bob");
  for (int i = 0; i < 5; ++i) table.tally_name("Alice");
  for (int i = 0; i < 7; ++i) table.tally_name("carl");
  EXPECT_EQ(entries_of(ranked(table)), (std::vector<Entry>{{7, "carl"}, {5, "Alice"}, {5, "bob"}}));
  // The table keeps the order of first appearance and goes on counting.
  EXPECT_EQ(entries_of(table), (std::vector<Entry>{{5, "bob"}, {5, "Alice"}, {7, "carl"}}));
  table.tally_name("BOB");
  table.tally_name("new");
  EXPECT_EQ(entries_of(ranked(table)),
            (std::vector<Entry>{{7, "carl"}, {6, "bob"}, {5, "Alice"}, {1, "new"}}));
}

TEST(NameTable, HoldsOneNameBeyondItsCapacity) {
  struct Case {
    const char* table;
    NameTable names;
    int capacity;
  } cases[] = {
      {"senders", SenderTable(), 799},
      {"subjects", SubjectTable(), 1499},
      {"receivers", ReceiverTable(), 799},
  };
  for (Case& c : cases) {
    char name[32];
    for (int i = 1; i <= c.capacity; ++i) {
      std::snprintf(name, sizeof name, "Name %04d", i);
      c.names.tally_name(name);
      c.names.tally_name(name);  // a name seen again adds no entry
    }
    EXPECT_EQ(c.names.size(), c.capacity) << c.table;
    EXPECT_FALSE(c.names.over_capacity()) << c.table;
    c.names.tally_name("NAME 0001");
    EXPECT_FALSE(c.names.over_capacity()) << c.table;
    c.names.tally_name("One more");
    EXPECT_EQ(c.names.size(), c.capacity + 1) << c.table;
    EXPECT_TRUE(c.names.over_capacity()) << c.table;
    EXPECT_EQ(c.names.entries().back().name, "One more") << c.table;
    EXPECT_EQ(c.names.entries().front().count, 3) << c.table;
  }
}

// The straightforward table the index must agree with: a linear search
// that folds the ASCII letters only.
class LinearTable {
 public:
  void tally_name(const std::string& name) {
    for (Entry& entry : entries_) {
      if (same_name(entry.name, name)) {
        ++entry.count;
        return;
      }
    }
    entries_.push_back({1, name});
  }
  void sort() {
    std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
      if (a.count != b.count) return a.count > b.count;
      return std::lexicographical_compare(
          a.name.begin(), a.name.end(), b.name.begin(), b.name.end(), [](char x, char y) {
            return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
          });
    });
  }
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  static bool same_name(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
      const auto fx = (x >= 'a' && x <= 'z') ? x - 32 : x;
      const auto fy = (y >= 'a' && y <= 'z') ? y - 32 : y;
      if (fx != fy) return false;
    }
    return true;
  }
  std::vector<Entry> entries_;
};

TEST(NameTable, AgreesWithALinearSearch) {
  std::mt19937 random(20240601);
  // Letters whose case folds, accented letters whose case must not fold,
  // and bytes next to the ASCII letters ('@', '[', '`', '{').
  const std::string alphabet = "abAB\x82\x90\x81\x9a@[`{ 0";
  std::vector<std::string> base_names;
  for (int i = 0; i < 2500; ++i) {
    const size_t length = random() % 6;
    std::string name;
    for (size_t k = 0; k < length; ++k) name += alphabet[random() % alphabet.size()];
    base_names.push_back(name);
  }
  const auto variant = [&](std::string name) {
    for (char& c : name) {
      if (random() % 2 == 0) {
        if (c >= 'a' && c <= 'z')
          c = static_cast<char>(c - 32);
        else if (c >= 'A' && c <= 'Z')
          c = static_cast<char>(c + 32);
      }
    }
    return name;
  };

  // A table of the program's own size never grows its index; a small one
  // does, as with --no-limits, so the rebuilt index is checked too.
  for (const int capacity : {1 << 20, 8}) {
    NameTable table(capacity);
    LinearTable reference;
    for (int round = 0; round < 2; ++round) {
      for (int i = 0; i < 20000; ++i) {
        const std::string name = variant(base_names[random() % base_names.size()]);
        table.tally_name(name);
        reference.tally_name(name);
      }
      ASSERT_EQ(entries_of(table), reference.entries()) << capacity << " round " << round;
      LinearTable sorted = reference;
      sorted.sort();
      ASSERT_EQ(entries_of(ranked(table)), sorted.entries())
          << capacity << " round " << round << " ranked";
    }
  }
}

}  // namespace
}  // namespace brental
