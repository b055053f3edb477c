// Conversations end to end: a packet made with the shape of a real one
// (1,880 messages, 1,112 replies, 1,052 of them answering a message of the
// packet, 173 threads of two or more, the longest 90), read through the
// external archiver and the built-in reader, with and without index files:
// menu entry B in the log and the JSON document's "conversations" the same
// every way, and the figures as the packet was made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/json_value.h"
#include "support/sandbox.h"
#include "support/test_text.h"

namespace brental::testing {
namespace {

// Threads laid out one after the other, each message answering the one
// halfway up its thread (a tree, not only a chain), numbered upwards from
// 1000 in each of three conferences; a reply without a parent answers a
// number below 1000, which no message has.
tools::PacketPlan real_shape(bool index_files) {
  std::vector<int> thread_sizes = {90};
  thread_sizes.insert(thread_sizes.end(), 103, 7);
  thread_sizes.insert(thread_sizes.end(), 69, 6);
  thread_sizes.insert(thread_sizes.end(), 655, 1);
  tools::PacketPlan plan;
  plan.registration = "0,REALSHAPE";
  std::vector<tools::ConferencePlan> conferences;
  for (int c = 1; c <= 3; ++c) {
    conferences.push_back(conference_of(c, "Area " + std::to_string(c), {}));
    conferences.back().write_index = index_files;
  }
  std::vector<int> next_number(3, 1000);
  int orphan_roots = 0, written = 0;
  for (size_t t = 0; t < thread_sizes.size(); ++t) {
    const size_t c = t % 3;
    std::vector<int> numbers;
    for (int k = 0; k < thread_sizes[t]; ++k) {
      const int number = next_number[c]++;
      const int day = 1 + (static_cast<int>(t) + k) % 28;
      tools::MessagePlan m = numbered_message(
          std::to_string(number), "Writer " + std::to_string(written * 7 % 40), "All",
          (k == 0 ? "" : "Re: ") + std::string("Topic ") + std::to_string(t),
          printf_string("03-%02d-26", day));
      m.text_blocks = written % 4;
      if (k > 0) {
        m.reference = std::to_string(numbers[static_cast<size_t>((k - 1) / 2)]);
      } else if (t % 9 == 4 && orphan_roots < 60) {
        // 20 thread roots and 40 single messages answer what the packet lacks.
        ++orphan_roots;
        m.reference = std::to_string(number % 997 + 1);
      }
      numbers.push_back(number);
      conferences[c].messages.push_back(m);
      ++written;
    }
  }
  plan.conferences = conferences;
  return plan;
}

struct Reading {
  RunResult run;
  std::string log;
  JsonValue json;
  std::string conversations;  // the JSON document's, as written
};

Reading read(const tools::PacketPlan& plan, const std::string& first_line) {
  Sandbox sandbox;
  sandbox.write_config(first_line + "\n[MSG-NUM]\nno\n");
  sandbox.make_packet(plan, "REAL.QWK");
  // B, then a key at each of its pauses; the input's end closes it.
  Reading reading{sandbox.run({"--json", "R.JSON", "REAL.QWK", "!R.LOG"}, "B        "), "", {}, ""};
  reading.log = sandbox.read_file("R.LOG");
  const std::string json = sandbox.read_file("R.JSON");
  reading.json = parse_json(json);
  const size_t start = json.find("\"conversations\"");
  reading.conversations = json.substr(start, json.find("\"count_it_mode\"") - start);
  return reading;
}

TEST(Conversations, ARealPacketsShapeEveryWay) {
  const Reading external = read(real_shape(true), "unzip -o -qq [ARCHNAME] -d [TOPATH]");
  ASSERT_EQ(external.run.status, 0) << external.run.out << external.run.err;
  const JsonValue& figures = external.json["conversations"];
  EXPECT_EQ(external.json["messages_counted"].integer(), 1880);
  EXPECT_EQ(figures["originals"].integer(), 768);
  EXPECT_EQ(figures["replies"].integer(), 1112);
  EXPECT_EQ(figures["answered_in_run"].integer(), 1052);
  const JsonValue& threads = figures["threads"];
  ASSERT_EQ(threads.array.size(), 173u);
  EXPECT_EQ(threads[0]["messages"].integer(), 90);
  EXPECT_EQ(threads[0]["subject"].string, "Topic 0");
  EXPECT_EQ(threads[0]["conference"].integer(), 1);
  EXPECT_EQ(threads[0]["first_day"].string, "2026-03-01");
  EXPECT_EQ(threads[0]["last_day"].string, "2026-03-28");
  EXPECT_EQ(threads[172]["messages"].integer(), 6);
  // The writers' columns add up to the whole.
  long long messages = 0, received = 0;
  for (const JsonValue& writer : figures["writers"].array) {
    EXPECT_EQ(writer["messages"].integer(),
              writer["originals"].integer() + writer["replies"].integer());
    messages += writer["messages"].integer();
    received += writer["replies_received"].integer();
  }
  EXPECT_EQ(messages, 1880);
  EXPECT_EQ(received, 1052);
  EXPECT_EQ(figures["writers"].array.size(), 40u);
  // The report in the log: the same numbers, every line within 80 columns.
  EXPECT_NE(external.log.find("[Total: 768 originals, 1112 replies, 1052 answering a message of "
                              "the run]"),
            std::string::npos)
      << external.log;
  EXPECT_NE(external.log.find("The longest threads (173 of two or more messages):\n"
                              "Messages Writers Days                    Subject\n"
                              "      90      40 2026-03-01 - 2026-03-28 Topic 0\n"),
            std::string::npos)
      << external.log;
  const std::string report = external.log.substr(external.log.find("Conversations:"));
  for (const std::string& line : lines_of(report)) EXPECT_LE(line.size(), 79u) << line;

  for (const auto& [what, reading] :
       {std::pair{"built-in", read(real_shape(true), "built-in")},
        std::pair{"no index files", read(real_shape(false), "unzip -o -qq [ARCHNAME] -d [TOPATH]")},
        std::pair{"built-in, no index files", read(real_shape(false), "built-in")}}) {
    SCOPED_TRACE(what);
    EXPECT_EQ(reading.run.status, 0) << reading.run.out;
    EXPECT_EQ(reading.log, external.log);
    EXPECT_EQ(reading.conversations, external.conversations);
  }
}

}  // namespace
}  // namespace brental::testing
