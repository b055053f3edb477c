#include "driver/streamed_counting.h"

#include <algorithm>

#include "dates/counted_messages.h"
#include "packet/control_file.h"
#include "packet/message_header.h"
#include "util/fatal_error.h"

namespace brental {
namespace {

// A conference list's every pair, whatever headers the packet has: the
// walk asks for each conference's headers, and gets these.
class AnyHeaders : public PacketHeaders {
 public:
  std::unique_ptr<HeaderSource> open_conference(int /*number*/) override {
    return std::make_unique<NoHeaders>();
  }

 private:
  class NoHeaders : public HeaderSource {
   public:
    bool next(MessageHeader& /*header*/) override { return false; }
    int damaged_records() const override { return 0; }
  };
};

}  // namespace

void StreamedCounting::HeldProgress::count(int32_t headers_read) {
  if (first_ < 0) first_ = headers_read;
  last_ = headers_read;
}

void StreamedCounting::HeldProgress::finish(int damaged) {
  finished_ = true;
  damaged_ = damaged;
}

void StreamedCounting::HeldProgress::replay(ProgressLine& progress) const {
  progress.start(conference_);
  if (first_ >= 0) progress.count(first_);
  if (last_ != first_) progress.count(last_);
  if (shown_) progress.show();
  if (finished_) progress.finish(damaged_);
}

void StreamedCounting::stream_starts(const StoredPacket& early, const HeaderStore& store) {
  control_file_ = early.open_control();
  control_ = std::make_unique<LineReader>(*control_file_, "CONTROL.DAT");
  const PacketHeaderBlock block = read_header_block(*control_);
  // Replies find their parents among the messages of the same BBS only, as
  // the packet loop tells the conversations again after the load.
  statistics_.conversations.start_packet(bbs_id_of(block.registration));
  if (!early.has_index_files) {
    if (guess_walk_) start_walk_guess(store, block.entry_count);
    return;
  }
  early_ = &early;
  headers_ = early.open_headers(store);
  walk_ = std::make_unique<ConferenceWalk>(*control_, block.entry_count, *headers_);
  ended_ = false;
}

void StreamedCounting::start_walk_guess(const HeaderStore& store, int entry_count) {
  AnyHeaders any;
  ConferenceWalk walk(*control_, entry_count, any);
  place_by_key_.assign(size_t{UINT16_MAX} + 1, -1);
  while (walk.next()) {
    int32_t& place = place_by_key_[static_cast<uint16_t>(walk.conference().number)];
    // A conference listed twice is read twice: no order of the headers
    // makes both readings complete in turn.
    if (place >= 0) return;
    place = static_cast<int32_t>(list_.size());
    list_.push_back(walk.conference());
  }
  found_headers_ = found_.open_headers(store);
  ended_ = false;
}

bool StreamedCounting::count(const Conference& conference, HeaderSource& headers) {
  Counted& counted = counted_.emplace_back();
  try {
    count_conference(conference, headers, rules_, statistics_, no_sinks_, counted.progress, nullptr,
                     &memo_);
  } catch (const FatalError&) {
    // Shown, as the rest of the counting, once the packet is read whole.
    counted.failure = std::current_exception();
    ended_ = true;
  }
  return !ended_;
}

bool StreamedCounting::next_ready(uint32_t kept) {
  if (!waiting_) {
    if (!walk_->next()) {
      ended_ = true;
      return false;
    }
    waiting_ = true;
    needed_ = 0;
    // Every slot of the conference's index file is kept when the slot
    // after its largest is; a damaged record names none.
    SlotList::Cursor cursor(*early_->slots_of(walk_->conference().number));
    for (uint32_t slot; cursor.next(slot);) {
      if (slot != StoredPacket::kDamaged) needed_ = std::max(needed_, slot + 1);
    }
  }
  return needed_ <= kept;
}

void StreamedCounting::headers_kept(uint32_t kept, const char* blocks, size_t count) {
  if (ended_) return;
  if (walk_ == nullptr) {
    follow_walk_guess(kept, blocks, count);
    return;
  }
  while (next_ready(kept)) {
    waiting_ = false;
    if (!this->count(walk_->conference(), walk_->headers())) return;
  }
}

void StreamedCounting::follow_walk_guess(uint32_t kept, const char* blocks, size_t count) {
  const uint32_t first = kept - static_cast<uint32_t>(count);
  for (size_t i = 0; i < count; ++i) {
    const uint16_t key = conference_of(blocks + i * kHeaderSize);
    // Messages come in runs of one conference: the last one's list is kept
    // at hand (the map's elements never move).
    if (last_slots_ == nullptr || key != last_key_) {
      last_key_ = key;
      last_slots_ = &found_.slots_by_conference[key];
    }
    last_slots_->push_back(first + static_cast<uint32_t>(i));
    const int32_t place = place_by_key_[key];
    if (place < 0) continue;  // read by no walk
    if (static_cast<size_t>(place) < next_place_) {
      // A conference the guess took as complete has more headers.
      guess_failed_ = true;
      ended_ = true;
      return;
    }
    // Every conference before this one in the list is complete.
    for (; next_place_ < static_cast<size_t>(place); ++next_place_) {
      const Conference& conference = list_[next_place_];
      // As the walk reads it: without headers, a conference is passed over.
      std::unique_ptr<HeaderSource> headers = found_headers_->open_conference(conference.number);
      passed_sizes_.push_back(headers ? found_.slots_of(conference.number)->size() : 0);
      if (headers && !this->count(conference, *headers)) {
        ++next_place_;
        return;
      }
    }
  }
}

bool StreamedCounting::stands(const StoredPacket& loaded) const {
  if (walk_ != nullptr) return true;
  if (guess_failed_) return false;
  for (size_t place = 0; place < passed_sizes_.size(); ++place) {
    const SlotList* slots = loaded.slots_of(list_[place].number);
    if ((slots != nullptr ? slots->size() : 0) != passed_sizes_[place]) return false;
  }
  return true;
}

void StreamedCounting::show_counted(size_t k, ProgressLine& progress) const {
  const Counted& counted = counted_[k];
  counted.progress.replay(progress);
  if (counted.failure) std::rethrow_exception(counted.failure);
}

}  // namespace brental
