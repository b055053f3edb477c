// Conversations over crafted headers, counted as the program counts them:
// each conference through the accounting, each packet under its BBS ID.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "reports/report_model.h"
#include "stats/accounting.h"
#include "stats/conversations.h"
#include "support/silent_outputs.h"
#include "tools/packet_records.h"

namespace brental {
namespace {

// One header of a case: its packet's BBS ID, conference and fields.
struct Post {
  const char* bbs;
  int conference;
  const char* number;
  const char* reference;
  const char* from;
  const char* date = "01-05-26";
  const char* blocks = "1";  // the header's block count field, as written
};

class ListSource : public HeaderSource {
 public:
  explicit ListSource(std::vector<MessageHeader> headers) : headers_(std::move(headers)) {}
  bool next(MessageHeader& header) override {
    if (next_ == headers_.size()) return false;
    header = headers_[next_++];
    return true;
  }
  int damaged_records() const override { return 0; }

 private:
  std::vector<MessageHeader> headers_;
  size_t next_ = 0;
};

MessageHeader header_of(const Post& post) {
  tools::MessagePlan plan;
  plan.number = post.number;
  plan.reference = post.reference;
  plan.from = post.from;
  plan.to = "All";
  plan.subject = std::string("Re: Topic of ") + post.from;
  plan.date = post.date;
  plan.time = "10:00";
  MessageHeader header;
  tools::fill_header(plan, post.conference, header.bytes);
  tools::put_field(header.bytes + MessageHeader::kBlocks, MessageHeader::kBlocksWidth, post.blocks);
  return header;
}

// Counts the posts as packets: a new packet where the BBS ID changes or
// the conference goes down, a new conference where it changes.
Statistics counted(const std::vector<Post>& posts, const char* cutoff) {
  CountingRules rules;
  if (cutoff != nullptr) rules.cutoff_date = CalendarDate(YearMonthDay{2026, 1, 4});
  Statistics statistics;
  testing::NoSink sink;
  testing::NoProgress progress;
  for (size_t i = 0; i < posts.size();) {
    if (i == 0 || std::strcmp(posts[i].bbs, posts[i - 1].bbs) != 0 ||
        posts[i].conference < posts[i - 1].conference) {
      statistics.conversations.start_packet(posts[i].bbs);
    }
    std::vector<MessageHeader> headers;
    size_t end = i;
    for (; end < posts.size() && std::strcmp(posts[end].bbs, posts[i].bbs) == 0 &&
           posts[end].conference == posts[i].conference;
         ++end) {
      headers.push_back(header_of(posts[end]));
    }
    ListSource source(std::move(headers));
    count_conference(Conference{posts[i].conference, "Area"}, source, rules, statistics, sink,
                     progress);
    i = end;
  }
  return statistics;
}

// "o1 r1 a0 | Alice 1 1 0 0 0 | ..." then each thread; the numbers in the
// order of the console's columns.
std::string described(const ConversationFigures& figures) {
  std::string text = "o" + std::to_string(figures.originals) + " r" +
                     std::to_string(figures.replies) + " a" +
                     std::to_string(figures.answered_in_run);
  for (const WriterConversations& w : figures.writers) {
    text += " | " + w.name + " " + std::to_string(w.messages) + " " + std::to_string(w.originals) +
            " " + std::to_string(w.replies) + " " + std::to_string(w.replies_received) + " " +
            std::to_string(w.bytes);
  }
  for (const ThreadFigures& t : figures.threads) {
    text += " | thread c" + std::to_string(t.conference) + " '" + t.subject + "' " +
            std::to_string(t.messages) + "m " + std::to_string(t.writers) + "w " +
            iso_date(t.first_day) + ".." + iso_date(t.last_day);
  }
  return text;
}

TEST(Conversations, CraftedHeaders) {
  const struct Case {
    const char* what;
    std::vector<Post> posts;
    const char* cutoff;  // the /S day 2026-01-04, when set
    const char* figures;
  } cases[] = {
      {"a reply to a missing parent: a reply, no thread",
       {{"X", 1, "1", "", "Alice"}, {"X", 1, "3", "2", "Bob"}},
       nullptr,
       "o1 r1 a0 | Alice 1 1 0 0 0 | Bob 1 0 1 0 0"},
      {"a reply to a missing number in a conference out of order: no parent",
       {{"X", 1, "5", "", "Alice"}, {"X", 1, "3", "", "Bob"}, {"X", 1, "6", "4", "Carl"}},
       nullptr,
       "o2 r1 a0 | Alice 1 1 0 0 0 | Bob 1 1 0 0 0 | Carl 1 0 1 0 0"},
      {"a self-reference answers nothing",
       {{"X", 1, "5", "5", "Alice"}},
       nullptr,
       "o0 r1 a0 | Alice 1 0 1 0 0"},
      {"a reference to a later number answers nothing, so no loop",
       {{"X", 1, "2", "3", "Alice"}, {"X", 1, "3", "2", "Bob"}},
       nullptr,
       "o0 r2 a1 | Alice 1 0 1 1 0 | Bob 1 0 1 0 0 | thread c1 'Topic of Alice' 2m 2w "
       "2026-01-05..2026-01-05"},
      {"a parent listed after its reply, as an index file may list them",
       {{"X", 1, "5", "3", "Bob"}, {"X", 1, "3", "", "Alice"}, {"X", 1, "4", "", "Carl"}},
       nullptr,
       "o2 r1 a1 | Alice 1 1 0 1 0 | Bob 1 0 1 0 0 | Carl 1 1 0 0 0 | thread c1 'Topic of Alice' "
       "2m 2w 2026-01-05..2026-01-05"},
      {"equal numbers in two conferences: the reply's own conference",
       {{"X", 1, "1", "", "Alice"}, {"X", 2, "1", "", "Bob"}, {"X", 2, "2", "1", "Carl"}},
       nullptr,
       "o2 r1 a1 | Alice 1 1 0 0 0 | Bob 1 1 0 1 0 | Carl 1 0 1 0 0 | thread c2 'Topic of Bob' "
       "2m 2w 2026-01-05..2026-01-05"},
      {"two BBS IDs with the same numbers: the reply's own BBS",
       {{"X", 1, "1", "", "Alice"}, {"Y", 1, "1", "", "Bob"}, {"Y", 1, "2", "1", "Carl"}},
       nullptr,
       "o2 r1 a1 | Alice 1 1 0 0 0 | Bob 1 1 0 1 0 | Carl 1 0 1 0 0 | thread c1 'Topic of Bob' "
       "2m 2w 2026-01-05..2026-01-05"},
      {"a reply in a second packet of the same BBS; a parent counted twice: the first",
       {{"X", 1, "1", "", "Alice", "01-05-26"},
        {"X", 0, "9", "", "Dora"},  // conference 0 after 1: the second packet
        {"X", 1, "1", "", "Bob", "01-06-26"},
        {"X", 1, "2", "1", "Carl", "01-09-26"}},
       nullptr,
       "o3 r1 a1 | Alice 1 1 0 1 0 | Bob 1 1 0 0 0 | Carl 1 0 1 0 0 | Dora 1 1 0 0 0 | thread c1 "
       "'Topic of Alice' 2m 2w 2026-01-05..2026-01-09"},
      {"a parent before the /S cut-off is not counted, so not found",
       {{"X", 1, "1", "", "Alice", "01-03-26"}, {"X", 1, "2", "1", "Bob", "01-04-26"}},
       "yes",
       "o0 r1 a0 | Bob 1 0 1 0 0"},
      {"block counts 0, 1 and 99: no text, no text, 98 blocks of it",
       {{"X", 1, "1", "", "Alice", "01-05-26", "0"},
        {"X", 1, "2", "", "Alice", "01-05-26", "1"},
        {"X", 1, "3", "", "Alice", "01-05-26", "99"}},
       nullptr,
       "o3 r0 a0 | Alice 3 3 0 0 12544"},
      {"a chain and a branch: one thread, its days, an answer to oneself",
       {{"X", 1, "1", "", "Alice", "01-05-26"},
        {"X", 1, "2", "1", "Bob", "01-07-26"},
        {"X", 1, "3", "2", "Alice", "01-06-26"},
        {"X", 1, "4", "3", "Alice", "01-08-26"},
        {"X", 1, "5", "", "Carl"},
        {"X", 1, "6", "5", "Carl"}},
       nullptr,
       "o2 r4 a4 | Alice 3 1 2 2 0 | Carl 2 1 1 1 0 | Bob 1 0 1 1 0 | thread c1 'Topic of Alice' "
       "4m 2w 2026-01-05..2026-01-08 | thread c1 'Topic of Carl' 2m 1w 2026-01-05..2026-01-05"},
      {"days more than 32767 apart, past what 16 bits hold: kept whole",
       {{"X", 1, "1", "", "Alice", "01-05-26"}, {"X", 1, "2", "1", "Bob", "1-5-1200"}},
       nullptr,
       "o1 r1 a1 | Alice 1 1 0 1 0 | Bob 1 0 1 0 0 | thread c1 'Topic of Alice' 2m 2w "
       "1200-01-05..2026-01-05"},
      {"damaged numbers: letters, 99999999, a number no header can have",
       {{"X", 1, "12a", "", "Alice"},
        {"X", 1, "7", "1x", "Bob"},
        {"X", 1, "9999999", "99999999", "Carl"},
        {"X", 1, "8", "12a", "Dora"}},
       nullptr,
       "o3 r1 a0 | Alice 1 1 0 0 0 | Bob 1 1 0 0 0 | Carl 1 0 1 0 0 | Dora 1 1 0 0 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Statistics statistics = counted(c.posts, c.cutoff);
    EXPECT_EQ(described(statistics.conversations.figures(statistics.senders, statistics.subjects)),
              c.figures);
  }
}

// Every message claiming to answer message 1, in one conference: one
// thread, found without a second look at any message.
TEST(Conversations, EveryMessageAnsweringOne) {
  std::vector<Post> posts;
  std::vector<std::string> numbers;
  const int count = 20000;
  numbers.reserve(count);
  for (int i = 1; i <= count; ++i) numbers.push_back(std::to_string(i));
  for (int i = 0; i < count; ++i) {
    posts.push_back(Post{"X", 1, numbers[static_cast<size_t>(i)].c_str(), i == 0 ? "" : "1",
                         i % 2 == 0 ? "Alice" : "Bob"});
  }
  const Statistics statistics = counted(posts, nullptr);
  const ConversationFigures figures =
      statistics.conversations.figures(statistics.senders, statistics.subjects);
  EXPECT_EQ(figures.answered_in_run, count - 1);
  ASSERT_EQ(figures.threads.size(), 1u);
  EXPECT_EQ(figures.threads[0].messages, count);
  EXPECT_EQ(figures.threads[0].writers, 2);
  EXPECT_EQ(figures.writers[0].replies_received, count - 1);
}

}  // namespace
}  // namespace brental
