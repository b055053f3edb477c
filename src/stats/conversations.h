// Conversations: who starts threads, who is answered, the longest threads,
// and how much each writer writes.
//
// Every counted message is kept as its number, writer, subject and day,
// the last three in 16 bits each while they fit (10 bytes a message), and
// each reply's reference beside; the replies are matched to
// their parents only when the figures are asked for, since a parent may be
// counted after its reply (a later conference's index order, a later
// packet). A reply's parent is the first counted message of the same BBS
// and conference whose number is its reference, when that number is
// smaller than the reply's own: chains only ever go down, so no loop can
// form, whatever the headers claim.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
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
  // A post's writer, subject and day, the day as its distance from the
  // first day counted, offset so that the days around it fit in 16 bits.
  struct PostFields {
    uint32_t writer, subject, day;
  };
  // The fields of every post, kept in 16 bits each while every one fits,
  // in 32 once one does not; in blocks, so that growing never copies what
  // is kept.
  class PostColumns {
   public:
    void push(const PostFields& fields) {
      if (wide_.empty() && (fields.writer | fields.subject | fields.day) <= UINT16_MAX) {
        narrow_.push_back(Narrow{static_cast<uint16_t>(fields.writer),
                                 static_cast<uint16_t>(fields.subject),
                                 static_cast<uint16_t>(fields.day)});
      } else {
        push_wide(fields);
      }
    }
    PostFields operator[](size_t index) const {
      if (!wide_.empty()) return wide_[index];
      const Narrow& narrow = narrow_[index];
      return PostFields{narrow.writer, narrow.subject, narrow.day};
    }

   private:
    struct Narrow {
      uint16_t writer, subject, day;
    };
    void push_wide(const PostFields& fields);
    std::deque<Narrow> narrow_;
    std::deque<PostFields> wide_;
  };
  struct Reply {
    uint32_t post, reference;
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

  int32_t day_of(uint32_t post) const {
    return static_cast<int32_t>(fields_[post].day - kDayOffset + static_cast<uint32_t>(first_day_));
  }
  int32_t writer_of(uint32_t post) const { return static_cast<int32_t>(fields_[post].writer); }
  // The first counted post with this number in the runs of one group, or
  // none; orders: each run's posts by number, where they are not already.
  std::optional<uint32_t> find(const std::vector<uint32_t>& group_runs, uint32_t number,
                               const std::vector<std::vector<uint32_t>>& orders) const;

  static constexpr uint32_t kDayOffset = 0x8000;

  std::deque<uint32_t> numbers_;
  PostColumns fields_;
  std::deque<Reply> replies_;
  int32_t first_day_ = 0;
  std::vector<Run> runs_;
  std::map<std::pair<std::string, int32_t>, uint32_t> groups_;
  std::vector<int32_t> group_conference_;
  std::vector<WriterTotals> writers_;  // by senders table entry
  std::string bbs_id_;
  uint32_t group_ = 0;
};

}  // namespace brental
