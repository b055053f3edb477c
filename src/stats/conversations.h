// Conversations: who starts threads, who is answered, the longest threads,
// and how much each writer writes.
//
// Every counted message is kept as 20 bytes (its number, reference, writer,
// subject and day); the replies are matched to their parents only when the
// figures are asked for, since a parent may be counted after its reply (a
// later conference's index order, a later packet). A reply's parent is the
// first counted message of the same BBS and conference whose number is its
// reference, when that number is smaller than the reply's own: chains only
// ever go down, so no loop can form, whatever the headers claim.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "stats/name_table.h"

namespace brental {

// One writer's part, the name as the senders table shows it.
struct WriterConversations {
  std::string name;
  int32_t messages = 0, originals = 0, replies = 0;
  int32_t replies_received = 0;  // replies to this writer's messages, own ones included
  int64_t bytes = 0;             // 128 bytes for each block after the header
};

// A thread of two or more messages: its root and every message below it.
struct ThreadFigures {
  int32_t conference = 0;  // the root's
  std::string subject;     // the root's, as the subjects table shows it
  int32_t messages = 0;
  int32_t writers = 0;  // distinct
  int32_t first_day = 0, last_day = 0;
};

struct ConversationFigures {
  int64_t originals = 0, replies = 0;
  int64_t answered_in_run = 0;  // replies whose parent was counted in the run
  // By messages, then name (byte by byte).
  std::vector<WriterConversations> writers;
  // Every thread of two or more messages, by messages, then the first day.
  std::vector<ThreadFigures> threads;
};

// One counted message, as the accounting hands it over.
struct ConversationMessage {
  uint32_t number = 0;     // 0: none
  uint32_t reference = 0;  // 0: none
  int32_t writer = 0;      // its entry in the senders table
  int32_t subject = 0;     // its entry in the subjects table
  int32_t day_number = 0;
  uint64_t blocks = 0;  // the header's block count; 0 and 1 are no text
};

class Conversations {
 public:
  // The BBS ID of the packet counted next (CONTROL.DAT's fifth line after
  // the comma, as the date store folds it).
  void start_packet(std::string_view bbs_id);
  // The conference counted next.
  void start_conference(int32_t number);
  // Requires: start_conference was called.
  void count(const ConversationMessage& message);

  // Requires: the tables the writers and subjects were counted in.
  ConversationFigures figures(const NameTable& senders, const NameTable& subjects) const;

 private:
  struct Post {
    uint32_t number, reference;
    int32_t writer, subject, day_number;
  };
  // The messages of one conference of one packet, one after the other.
  struct Run {
    uint32_t first;  // its first post
    uint32_t group;  // its BBS and conference
  };
  struct WriterTotals {
    int32_t messages = 0, originals = 0, replies = 0;
    int64_t bytes = 0;
  };

  // Blocks of posts, so that a long run never copies them all to grow.
  std::deque<Post> posts_;
  std::vector<Run> runs_;
  std::map<std::pair<std::string, int32_t>, uint32_t> groups_;
  std::vector<int32_t> group_conference_;
  std::vector<WriterTotals> writers_;  // by senders table entry
  std::string bbs_id_;
  uint32_t group_ = 0;
};

}  // namespace brental
