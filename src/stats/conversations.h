// Conversations: who starts threads, who is answered, the longest threads,
// and how much each writer writes.
//
// Every counted message is kept as its number's 7 bytes as the header has
// them, its writer, subject and day, the last three in 16 bits each while
// they fit (13 bytes a message), and each message whose reference field is
// not blank beside, with that field's 8 bytes (12 bytes). The numbers are
// read only when the figures are asked for, a run that shows none reads
// none; a reference that then reads as none (0, or no number) makes no
// reply. The replies are matched to
// their parents only when the figures are asked for, since a parent may be
// counted after its reply (a later conference's index order, a later
// packet). A reply's parent is the first counted message of the same BBS
// and conference whose number is its reference, when that number is
// smaller than the reply's own: chains only ever go down, so no loop can
// form, whatever the headers claim.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "packet/message_header.h"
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
  // The header's number field (its bytes 1-7, with 8 bytes readable).
  const char* number_field = nullptr;
  // The header's reference field (its bytes 108-115).
  const char* reference_field = nullptr;
  int32_t writer = 0;   // its entry in the senders table
  int32_t subject = 0;  // its entry in the subjects table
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
  // Requires: start_conference was called. Inline, in the counting loop
  // of every message.
  [[gnu::always_inline]] void count(const ConversationMessage& message) {
    const auto post = static_cast<uint32_t>(posts_.size());
    if (post == 0) first_day_ = message.day_number;
    posts_.push(
        message.number_field, static_cast<uint32_t>(message.writer),
        static_cast<uint32_t>(message.subject),
        static_cast<uint32_t>(message.day_number) - static_cast<uint32_t>(first_day_) + kDayOffset);
    if (std::memcmp(message.reference_field, kBlankReference, kReferenceWidth) != 0) {
      Reply* reply = replies_.add();
      reply->post = post;
      std::memcpy(reply->reference, message.reference_field, kReferenceWidth);
    }
    const auto writer = static_cast<size_t>(message.writer);
    if (writer >= writers_.size()) grow_writers(writer);
    WriterTotals& totals = writers_[writer];
    ++totals.messages;
    if (message.blocks > 1) totals.bytes += kBlockBytes * static_cast<int64_t>(message.blocks - 1);
  }

  // Requires: the tables the writers and subjects were counted in.
  ConversationFigures figures(const NameTable& senders, const NameTable& subjects) const;

 private:
  // Items in blocks that never move: growing never copies what is kept,
  // and a push costs a store and a compare.
  template <typename T>
  class Blocks {
   public:
    void push_back(const T& item) { *add() = item; }
    // Room for one more item, to be written in place.
    T* add() {
      if (next_ == end_) add_block();
      ++size_;
      return next_++;
    }
    const T& operator[](size_t index) const { return blocks_[index >> kShift][index & kMask]; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    void release() { *this = Blocks(); }

   private:
    static constexpr unsigned kShift = 10;
    static constexpr size_t kMask = (size_t{1} << kShift) - 1;
    void add_block() {
      blocks_.push_back(std::make_unique<T[]>(kMask + 1));
      next_ = blocks_.back().get();
      end_ = next_ + kMask + 1;
    }
    std::vector<std::unique_ptr<T[]>> blocks_;
    T* next_ = nullptr;  // where the next item goes, in the last block
    T* end_ = nullptr;
    size_t size_ = 0;
  };
  static constexpr size_t kNumberWidth = MessageHeader::kNumberWidth;
  // A post: its number's field, and its writer, subject and day, the day
  // as its distance from the first day counted, offset so that the days
  // around it fit in 16 bits.
  struct Post {
    char number[kNumberWidth];
    uint32_t writer, subject, day;
  };
  // Every post, the three small fields in 16 bits each while every one
  // fits, in 32 once one does not.
  class Posts {
   public:
    // Written in place, field by field: a whole post built first and
    // copied would be read back in other widths than it was written.
    void push(const char* number_field, uint32_t writer, uint32_t subject, uint32_t day) {
      if (!wide_used_ && (writer | subject | day) <= UINT16_MAX) {
        Narrow* narrow = narrow_.add();
        std::memcpy(narrow->number, number_field, kNumberWidth);
        narrow->writer = static_cast<uint16_t>(writer);
        narrow->subject = static_cast<uint16_t>(subject);
        narrow->day = static_cast<uint16_t>(day);
      } else {
        Post post{{}, writer, subject, day};
        std::memcpy(post.number, number_field, kNumberWidth);
        push_wide(post);
      }
    }
    Post operator[](size_t index) const {
      if (wide_used_) return wide_[index];
      const Narrow& narrow = narrow_[index];
      Post post{{}, narrow.writer, narrow.subject, narrow.day};
      std::memcpy(post.number, narrow.number, kNumberWidth);
      return post;
    }
    // The post's message number, read from its field.
    uint32_t number(size_t index) const {
      // The field and at least one byte after it, as the reading wants.
      char field[kNumberWidth + 1] = {};
      std::memcpy(field, wide_used_ ? wide_[index].number : narrow_[index].number, kNumberWidth);
      return message_number_of_field(field);
    }
    size_t size() const { return wide_used_ ? wide_.size() : narrow_.size(); }

   private:
    // Packed: 13 bytes, not 14, for every message a run counts.
    struct [[gnu::packed]] Narrow {
      char number[kNumberWidth];
      uint16_t writer, subject, day;
    };
    static_assert(sizeof(Narrow) == 13);
    void push_wide(const Post& post);
    Blocks<Narrow> narrow_;
    Blocks<Post> wide_;
    bool wide_used_ = false;  // every post is in wide_
  };
  static constexpr size_t kReferenceWidth = MessageHeader::kReferenceWidth;
  static constexpr char kBlankReference[kReferenceWidth + 1] = "        ";
  // A message whose reference field is not blank: a reply where the field
  // reads as a number.
  struct Reply {
    uint32_t post;
    char reference[kReferenceWidth];
  };
  // The messages of one conference of one packet, one after the other.
  struct Run {
    uint32_t first;  // its first post
    uint32_t group;  // its BBS and conference
  };
  struct WriterTotals {
    int32_t messages = 0;  // the replies among them are counted from replies_
    int64_t bytes = 0;
  };

  int32_t day_of(uint32_t post) const {
    return static_cast<int32_t>(posts_[post].day - kDayOffset + static_cast<uint32_t>(first_day_));
  }
  int32_t writer_of(uint32_t post) const { return static_cast<int32_t>(posts_[post].writer); }
  // The first counted post with this number in the runs of one group, or
  // none; numbers: each post's; orders: each run's posts by number, where
  // they are not in that order already.
  std::optional<uint32_t> find(const std::vector<uint32_t>& group_runs, uint32_t number,
                               const std::vector<uint32_t>& numbers,
                               const std::vector<std::vector<uint32_t>>& orders) const;

  static constexpr uint32_t kDayOffset = 0x8000;
  static constexpr int64_t kBlockBytes = 128;
  // Room in writers_ for this senders table entry.
  void grow_writers(size_t writer);

  Posts posts_;
  Blocks<Reply> replies_;
  int32_t first_day_ = 0;
  std::vector<Run> runs_;
  std::map<std::pair<std::string, int32_t>, uint32_t> groups_;
  std::vector<int32_t> group_conference_;
  std::vector<WriterTotals> writers_;  // by senders table entry
  std::string bbs_id_;
  uint32_t group_ = 0;
};

}  // namespace brental
